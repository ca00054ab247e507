#pragma once
// The machine around the program: the start-up check of the Firebird
// client library, the start-with-session entry, and opening files, web
// addresses, mail and outside programs. Outside programs are started with
// an argument list (dev::programBaslat), never through a shell.
#include <QString>

// The start-up gate: true when the Firebird client library in use is of
// the 3.0 line. Otherwise shows "Uyumsuz firebird sürümü" with the version
// found and the one needed (caption "Bilgi", no icon), opens the install
// notes "FIREBIRD2_1KURULUM.TXT" of the program folder and returns false:
// the program must stop. Never throws.
bool FirebirdSurumKontrol();
// The same for a given version text (the client library's own text is
// what FirebirdSurumKontrol checks).
bool FirebirdSurumKontrol(const QString& Surum);
// True for a client version text of the 3.0 line, in the library's form
// "<platform>-<kind>3.0.<release>.<build>", e.g. "LI-V3.0.11.33703 Firebird 3.0".
bool FirebirdSurumuUygun(const QString& Surum);

// The install notes' file name in the program folder.
extern const char* const KurulumNotuDosyasi;

// Opens an existing file with its associated program. A missing file gives
// the information box Dosya + " dosyası bulunamadı..." and the hint of the
// kind (1 where to get the program, 2 check the path, 3 call the dealer);
// any other kind shows nothing.
void DosyaCalistir(int Tur, const QString& Dosya);
// Starts the program Dosya with Parametre as its one argument (none when
// empty); a file that is not a program, or an address, is opened with its
// associated program. No result.
void DosyaParametreyleAc(const QString& Dosya, const QString& Parametre);
// The same; true when the program or the opener was started.
bool ProgramCalistir(const QString& Dosya, const QString& Parametre);
// Opens a file or a web address with the desktop's opener.
void ShellAc(const QString& Hedef);
// Opens a new mail to Adres in the desktop's mail program.
void EPostaAc(const QString& Adres);
// Ekle: writes the session autostart entry named Ad that starts the program
// Yol (for the program folder in use); otherwise deletes it. Silent when
// the entry cannot be written or deleted.
void OtomatikCalistir(const QString& Yol, const QString& Ad, bool Ekle);
