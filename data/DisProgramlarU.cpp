#include "data/DisProgramlarU.h"

#include "data/Genel.h"
#include "platform/db/Database.h"
#include "platform/devices/ProgramBaslatici.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/sys/XdgAutostart.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>
#include <QRegularExpression>

const char* const KurulumNotuDosyasi = "FIREBIRD2_1KURULUM.TXT";

namespace {

const QString kSatirSonu = QStringLiteral("\r\n");

// The hint under "dosyası bulunamadı..." for each kind of helper file.
QString ipucu(int Tur) {
    switch (Tur) {
    case 1:
        return QStringLiteral("Bu programı internet sitemizdeki Araçlar bölümünden veya") + kSatirSonu +
               QStringLiteral("Mordaven CD sindeki MV_ARAC klasöründen kurabilirsiniz...");
    case 2: return QStringLiteral("Yolun doğruluğunu kontrol edip yeniden deneyiniz..");
    case 3: return QStringLiteral("Yetkili satıcınızla irtibat kurunuz...");
    default: return {};
    }
}

} // namespace

bool FirebirdSurumuUygun(const QString& Surum) {
    // Platform (two letters), "-", the kind of build (one letter: V
    // release, T test, ...), four numbers, and usually the product's name
    // and line: "LI-V6.3.11.33637 Firebird 3.0". The 3.0 line numbers its
    // builds either 3.0.x or, in the old engine's numbering, 6.3.x; the
    // product's line decides when it is there, the numbers otherwise.
    static const QRegularExpression kalip(QStringLiteral(
        "^[A-Z]{2}-[A-Z](\\d+)\\.(\\d+)\\.\\d+\\.\\d+(?: Firebird (\\d+)\\.(\\d+)(?: .*)?)?$"));
    const QRegularExpressionMatch m = kalip.match(Surum);
    if (!m.hasMatch())
        return false;
    if (m.hasCaptured(3))
        return m.captured(3) == QLatin1String("3") && m.captured(4) == QLatin1String("0");
    return m.captured(1) == QLatin1String("3") && m.captured(2) == QLatin1String("0");
}

bool FirebirdSurumKontrol(const QString& Surum) {
    if (FirebirdSurumuUygun(Surum))
        return true;
    try {
        ui::Messages::ask(QStringLiteral("Bilgi"),
                          QStringLiteral("Uyumsuz firebird sürümü : ") + kSatirSonu + QStringLiteral("Kullanılan Sürüm : ") +
                              Surum + kSatirSonu + QStringLiteral("Gerekli Sürüm : 3.0.x.xxxx"),
                          ui::Messages::Buttons::Ok, ui::Messages::Icon::None, ui::Messages::Answer::Ok);
        ShellAc(sys::ProgramFolders::resolve(sys::ProgramFolders::programDir(),
                                             QString::fromLatin1(KurulumNotuDosyasi)));
    } catch (...) {
        // the gate only answers; the program stops either way
    }
    return false;
}

bool FirebirdSurumKontrol() {
    QString surum;
    try {
        surum = db::Database::clientVersion();
    } catch (...) {
        // an unreadable version fails the gate like a wrong one
    }
    return FirebirdSurumKontrol(surum);
}

void DosyaCalistir(int Tur, const QString& Dosya) {
    if (!Dosya.isEmpty() && QFileInfo::exists(Dosya)) {
        ShellAc(Dosya);
        return;
    }
    const QString ek = ipucu(Tur);
    if (ek.isEmpty())
        return;
    BilgiMesaji(Dosya + QStringLiteral(" dosyası bulunamadı...") + kSatirSonu + ek);
}

bool ProgramCalistir(const QString& Dosya, const QString& Parametre) {
    const QString program = dev::calistirilabilirYol(Dosya);
    if (program.isEmpty())
        return dev::masaustuAc(Dosya);
    QStringList argumanlar;
    if (!Parametre.isEmpty())
        argumanlar << Parametre;
    return dev::programBaslat(program, argumanlar);
}

void DosyaParametreyleAc(const QString& Dosya, const QString& Parametre) {
    ProgramCalistir(Dosya, Parametre);
}

void ShellAc(const QString& Hedef) {
    dev::masaustuAc(Hedef);
}

void EPostaAc(const QString& Adres) {
    dev::epostaAc(Adres);
}

void OtomatikCalistir(const QString& Yol, const QString& Ad, bool Ekle) {
    if (!Ekle) {
        sys::XdgAutostart::remove(Ad);
        return;
    }
    // The session starts the program without this process's environment:
    // a program folder chosen by VANDREL_HOME goes into the entry.
    QStringList komut;
    const QString klasor = qEnvironmentVariable("VANDREL_HOME");
    if (!klasor.isEmpty())
        komut << QStringLiteral("env") << QStringLiteral("VANDREL_HOME=") + QFileInfo(klasor).absoluteFilePath();
    komut << Yol;
    sys::XdgAutostart::write(Ad, komut);
}
