#pragma once
// The main window of Vandrel2: start-up sequence, program clock, activity
// log, application exception handler and the window-level handlers.
#include "data/Genel.h"
#include "data/MvKPassWordU.h"

#include <QDateTime>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QToolButton;
class TGirisRelay;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;
namespace db {
class DataSetBase;
}

// Program clock (ProgramZamani, ProgramTarihi, ProgramSaati in data/Genel.h)
// and its state.
extern std::uint32_t SonTikSayisi;  // tick count at the last clock update
extern int DakikaSayaci;            // ms towards the next per-minute log line

// Start-up flags.
extern bool AcilisBekliyor;
extern bool GeriYuklemeModu;

inline constexpr char UreticiAdi[] = "Mordaven";
inline constexpr char ProgramAdi[] = "Vandrel";
inline constexpr char SurumMetni[] = "s2.01.01.01";
inline constexpr char UygulamaBasligi[] = "Mordaven Vandrel";

// Login values (replaced at every accepted login).
extern QString GirisSifresi;   // kept in memory only, for the relay and the staff check
extern QString SunucuAdresi;
extern QString SunucuPortu;
extern bool CevapGeldi;

class TAnaF;
extern TAnaF* AnaF;

class TAnaF : public QMainWindow {
    Q_OBJECT

public:
    explicit TAnaF(QWidget* parent = nullptr);
    ~TAnaF() override;

    // Controls
    QLineEdit* EditPlaka = nullptr;
    QLabel* SaatText = nullptr;
    QWidget* DebugPanel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 4> StatusBar1Paneller{};
    QTimer* TimerSAAT = nullptr;
    QAction* Kapat = nullptr;
    QAction* Debug = nullptr;

    // Login component and the login's result
    TMvKPassword MvKPassword1;
    QToolButton* JvCaptionButton1 = nullptr;
    TGirisRelay* GirisRelay = nullptr;

    // Main menu: top-level menus and their items, found by name.
    QMenu* AnaMenu(const QString& ad) const;
    QAction* MenuOgesi(const QString& ad) const;

    // Command-line arguments after the program name.
    QStringList Argumanlar;

    // Connects the main database at start-up; false when there is no
    // connection. Without a function the data module's connection state is
    // taken.
    std::function<bool()> VeritabaniBaglan;
    // The database server's current time; no value when there is no
    // connection. Defaults to VeriModuluSunucuZamani.
    std::function<std::optional<QDateTime>()> SunucuZamaniAl;
    // The data module's server time; no value without a connected data module.
    static std::optional<QDateTime> VeriModuluSunucuZamani();
    // Login dialog: whether it is open, and showing it again.
    std::function<bool()> GirisEkraniAcik;
    std::function<void()> GirisEkraniniGoster;

    void FormActivate();
    void WMAcilis();
    void TimerSAATTimer();
    void SaatDegistiMesaji();
    void ZamanLogYaz(const QString& satir);
    // The activity-log file of the current program date.
    QString ZamanLogDosyasi() const;
    void KapatExecute();
    void DebugExecute();
    void AppEventsException(const std::exception& e);
    void FormClose();
    // True when the key was taken for the plate box.
    bool FormKeyPress(QObject* alici, QKeyEvent* tus);

    // Fee of one stay for the tariff TarifeKodu (mainwindow/UcretHesaplaU.h):
    // DataSet holds GIRISTARIHI and GIRISSAATI, or nullptr for the open
    // impound card's record or the current vehicle inside.
    long double UcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu);
    // Elapsed time from entry to exit in units of Birim seconds.
    long double SureHesapla(int Birim, const QDate& GirisTarihi, const QDate& CikisTarihi,
                            const QTime& GirisSaati, const QTime& CikisSaati);
    // The one-time tariff migration at the end of the start-up sequence.
    void TarifeSistemiGuncelle();

    // Login flow
    void MvKPassword1Ok(TKPasswordVarsayilan& Ayarlar);
    void MvKPassword1Cancel();
    void OturumuKapatClick();
    void MenuDurumAyarla();
    // The connection name of the main database for the login in progress.
    QString AnaVeritabaniAdi() const;

    // The login relay between workstations: the server side starts and
    // stops with the login, the client side asks the server workstation
    // (it sets CevapGeldi when done); the staff check of the server.
    std::function<void(quint16)> GirisRelayBaslat;
    std::function<void()> GirisRelayDurdur;
    std::function<void()> GirisRelayIste;
    std::function<void(const QString&, const QString&, QString&, QString&, QString&, QString&, QString&, QString&)>
        PersonelKontrolu;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MenuleriOlustur();
    void BasligiAyarla();
    void SaatiBaslat();
    void ZamanDegisikligiKontrol();
    void VeritabaniniKapat(bool zorla);
    static QString TarihSaatMetni(const QDateTime& t);

    bool acilisBasladi_ = false;
    bool saatBasladi_ = false;
    bool kapanisYazildi_ = false;
    bool saatIsleniyor_ = false;
    // Wall clock and tick count at the last check for a change of the
    // system time.
    qint64 duvarMs_ = 0;
    std::uint32_t duvarTik_ = 0;
    std::function<void(const std::exception&)> oncekiHataIsleyici_;
};
