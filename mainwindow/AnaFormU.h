#pragma once
// The main window of Vandrel2: start-up sequence, program clock, activity
// log, application exception handler and the window-level handlers.
#include "data/D_GenelU.h"
#include "data/MVIBYedek.h"
#include "data/Genel.h"
#include "data/MvKPassWordU.h"
#include "data/MvStorage.h"
#include "data/OturumU.h"
#include "mainwindow/AnaFormKancaU.h"
#include "records/KayitPenceresiU.h"
#include "vehicleflow/AracIslemU.h"
#include "lanes/PtsKenarU.h"
#include "platform/devices/SeriPort.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <exception>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QAbstractButton;
class QPainter;
class QToolBar;
class TImageList;
class TMVRXDBGrid;
class TMVFBUtil;
class TRxPopupMenu;
class TSpeedBar;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class TGirisRelay;
class EssExceptionClass;
class TMvAraclar;
class TAraclarMenuItem;
class TMvCalc;
class TMvHaber;
class TMvNot;
class TMVAbout;
class TAracIslem;
class TAnaFAracArayuzu;
class TAnaFOdemeArayuzu;
class TBariyerRoleleri;
class TPtsBaglanti;
class TPtsIslem;
class TPtsArayuzu;
class TF_PtsKenardaF;
class TPlakaResim;
class QTableWidget;
class QCheckBox;
class QSpinBox;
struct TClientPacket;
class QPushButton;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;
class QUdpSocket;
class TKartSunucusu;
class QHostAddress;
class TMvNotify;
namespace db {
class DataSetBase;
class Statement;
}
namespace cihaz {
struct TBariyerKomutu;
}

// Program clock (ProgramZamani, ProgramTarihi, ProgramSaati, SonTikSayisi
// in data/Genel.h) and its state.
extern int DakikaSayaci;            // ms towards the next per-minute log line

// Start-up flags.
extern bool AcilisBekliyor;
extern bool GeriYuklemeModu;

// The program's name, the login values, the vehicle flow state and the
// settings stores are the session's (data/OturumU.h); the modes the menu
// commands hand to the windows they open are the record forms'
// (records/FormAciciU.h).

class TAnaF;
class TMvRapor;
extern TAnaF* AnaF;

// The window is also what the record forms know of it (TKayitPenceresi:
// records/KayitPenceresiU.h); it puts itself in KayitPenceresi, RaporServisi
// and FormAcici while it exists.
class TAnaF : public QMainWindow, public TKayitPenceresi {
    Q_OBJECT

public:
    explicit TAnaF(QWidget* parent = nullptr);
    ~TAnaF() override;

    // Controls
    QLineEdit* EditPlaka = nullptr;
    QLabel* SaatText = nullptr;
    QWidget* DebugPanel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 8> StatusBar1Paneller{};
    QTimer* TimerSAAT = nullptr;
    QAction* Kapat = nullptr;
    QAction* Debug = nullptr;

    // Station settings ("vandrelayar.Ini") and barrier settings
    // ("bariyer.ini") of this workstation: the session's, which the window
    // loads when it opens.
    TMvStorage& FsAyar = ProgramOturumu().FsAyar;
    TMvStorage& FsAyarBariyer = ProgramOturumu().FsAyarBariyer;
    static bool DepoAcik(const TMvStorage& Depo, const QString& Anahtar) { return TOturum::DepoAcik(Depo, Anahtar); }
    bool AyarAcik(const QString& Anahtar) const { return ProgramOturumu().AyarAcik(Anahtar); }
    int AyarSayi(const QString& Anahtar, int Varsayilan = 0) const {
        return ProgramOturumu().AyarSayi(Anahtar, Varsayilan);
    }
    static QVariant ParkAyari(const char* Alan) { return TOturum::ParkAyari(Alan); }
    static int ParkAyariSayi(const char* Alan) { return TOturum::ParkAyariSayi(Alan); }

    // Entry panel between the plate-recognition entry and exit panels.
    QWidget* PanelTop = nullptr;
    QWidget* PanGIRIS = nullptr;
    QWidget* PanPlakaGir = nullptr;
    QWidget* panCIKIS = nullptr;
    QLineEdit* EditPlakaPtsCikis = nullptr;
    QLabel* Label3D1 = nullptr;
    QLabel* LabelUYARI = nullptr;
    QGroupBox* RadioGroupGiris = nullptr;
    QButtonGroup* RadioGroupGirisDugmeleri = nullptr;
    int GirisNedeni() const;
    void GirisNedeniSec(int Indeks);
    QPlainTextEdit* MemoACIKLA = nullptr;
    QLabel* LabelTANIM1 = nullptr;
    QLabel* LabelTANIM2 = nullptr;
    QLineEdit* EditTANIM1 = nullptr;
    QLineEdit* EditTANIM2 = nullptr;
    QComboBox* ComboUCRET = nullptr;
    QStringList UcretKodlari;  // tariff keys, parallel to ComboUCRET's items
    // Key of the selected fee type; 0 when none is selected.
    double SeciliUcretKodu() const override;
    // Selects the fee type with the given key; false when it is not listed.
    bool UcretTuruSec(double Kod) override;
    QWidget* PanelAbone = nullptr;
    QLabel* LabelAdi = nullptr;
    QLabel* LabelSoyadi = nullptr;
    QLabel* LabelIsyeri = nullptr;
    QLabel* LabelKalan = nullptr;
    QLabel* PanelPesinCikisBilgi = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TimerOTOGIRIS = nullptr;
    // Coalesces the occupancy refreshes of a burst of keys in the plate box.
    QTimer* TimerDoluluk = nullptr;
    // Every few seconds the occupancy display follows the movements of the
    // other workstations; every minute the shared transactions get their
    // hard commit when the last one is old enough. Both wait for a quiet
    // moment (SessizAn); both start with the deferred start-up.
    QTimer* TimerDolulukYenile = nullptr;
    QTimer* TimerSessizAn = nullptr;
    // Occupancy display.
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* sLabelFX1 = nullptr;
    // The barrier controller's packet splitter: a sender of the plate box's
    // Enter (entry loop); its Tag holds the lane.
    TComDataPacket* ComDataPacketPts = nullptr;
    int ComDataPacketPtsTag = 0;

    // The current subscriber record (last subscriber check).
    TAboneInfoRec AboneBilgi;

    // The barrier relays of the parallel port (VANDREL_PARALEL_PORT,
    // default /dev/parport0), with the pulse times of "bariyer.ini".
    TBariyerRoleleri* Bariyer = nullptr;
    // The entry and exit engine; this window fills its requests from the
    // entry panel and carries out what it asks of the screen.
    TAracIslem* AracIslem = nullptr;

    // --- Manual entry and exit ---
    // Enter in the plate box: a request to the engine with the panel's
    // values (exit when the plate is inside, else entry). Any other key
    // refreshes the occupancy display. Key 13 is consumed (set to 0). A call
    // that arrives while another entry or exit waits on a question runs
    // after it.
    void EditPlakaKeyPress(QObject* Sender, QChar& Key);
    // Ctrl+Enter.
    void PlakaPressExecute();
    // The request the panel's controls make, for a start of kind Tur.
    TAracIstegi AracIstegi(TAracIstekTuru Tur = TAracIstekTuru::Plaka) const;
    bool HrkLocate(const QString& Alan, const QString& Deger);
    bool HareketSorgula(const QString& Alan, const QString& Deger) override;
    bool AboneGirisSorgula(const QString& Alan, const QString& Deger);
    static bool PlakaKontrol(const QString& Plaka);
    bool PlakaListeKontrol(const QString& Metin);
    // Loads "plakalar.txt" of the program folder when it exists.
    void PlakaListesiYukle();
    void MusteriEkraniGuncelle();
    void GirisPaneliTemizle() override;
    // Selects the first fee type, unless the timed tariff change holds it.
    void IlkUcretTuruSec();
    void ComboUCRETEnter();
    void Label3D1DblClick();
    void LabelTANIM1DblClick();
    void LabelTANIM2DblClick();
    void Timer1Timer();
    void PanelTopResize();
    // Runs Islem now, or after the entry or exit in progress when one is.
    void AracIslemi(std::function<void()> Islem);
    bool AracIslemiSuruyor() const;

    // --- Subscriber check ---
    // -1 none, 0 ended, 1 not active, 2 valid, 3 valid but not today.
    int AboneKontrol(const QString& Anahtar, double& KalanGun, bool Kartla = false) override;
    void AbonePaneliGoster(double KalanGun) override;
    void AboneBilgiTemizle();

    // --- Tickets, receipts and occupancy ---
    void FisYazdir(db::DataSetBase& DataSet, const QString& Tur) override;
    // Designed ticket or receipt: false when no layout resulted (the caller
    // ends there).
    bool TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn, db::DataSetBase& DataSet) override;
    void GirisSCROLL();
    void TimerOTOGIRISTimer();
    void DolulukGuncelle() override;
    void DolulukRenkleriAyarla() override;
    // Nothing is under way: no entry or exit, no modal window, no nested
    // event loop.
    bool SessizAn() const;
    // The occupancy count again, shown (and sent to the displays) only when
    // it changed.
    void TimerDolulukYenileTimer();
    // Ends the shared transactions (TD_Genel::SessizAndaIslemleriBitir)
    // when their last hard commit is older than kIslemBitirmeAraligiMs.
    void TimerSessizAnTimer();
    static constexpr std::uint32_t kIslemBitirmeAraligiMs = 5 * 60 * 1000;
    // Opens the customer screen on its monitor when the station uses one.
    void EkranlariAc() override;
    // Prepaid mode from the car-park settings.
    void PesinCalismaAyarla() override;

    // --- Barriers and displays ---
    // 0 releases every relay, 1 pulses the entry relay, 2 the exit relay.
    void BariyerSinyali(int Tur) override;
    void TimerBariyerTimer();
    void GirisBariyeriAc(int Serit);
    void CikisBariyeriAc();
    // Sends an open-barrier command to the box or the controller it names.
    void BariyerKomutuGonder(const cihaz::TBariyerKomutu& Komut);
    void PtsCikisTemizle();
    void MusteriLedYaz(const QString& Metin);
    void MusteriLedVarsayilan();

    // What the window asks of the report component, the lane devices, the
    // record forms' windows and the login (mainwindow/AnaFormKancaU.h).
    TRaporKancalari Raporlar;
    TCihazKancalari Cihazlar;
    TFormKancalari Formlar;
    TBaglantiKancalari Baglanti;

    // --- Serial devices, further screens and the barrier log panel ---
    // (mainwindow/AnaFormCihazU.cpp)
    // The barrier and loop controller, the customer LED and the capacity LED,
    // each with its settings file in the program folder ("ptscomport.ini",
    // "musterileddisplaycomport.ini", "leddisplaycomport.ini").
    TSeriPort* ComPortPts = nullptr;
    TSeriPort* ComPortMusteriLedDisplay = nullptr;
    TSeriPort* ComPortLedDisplay = nullptr;
    // Loop and barrier numbers of entry lane 1, entry lane 2 and the exit
    // (in box mode the barrier numbers are the camera ids).
    int GirisLoopId = 0, Giris2LoopId = 0, CikisLoopId = 0;
    int GirisBariyerId = 0, Giris2BariyerId = 0, CikisBariyerId = 0;
    // The controller's port is open (also set in box mode); the customer
    // LED's port is open. The capacity LED's state is Cihazlar.KapasiteLedAcik().
    bool PtsPortAcik = false;
    bool MusteriLedAcik = false;
    // Shows the default lines on the customer LED 10 s after a fee.
    QTimer* MusteriLedDisplayTemizleTimer = nullptr;
    // Points the box's device slots (Cihazlar.Kutu*, KameraKomutu) at a
    // running plate link.
    void PtsCihazlariniBagla(TPtsBaglanti& Baglanti);
    // Each opener first closes what it opened before; a device that fails
    // shows its one information box and stays off.
    void PtsComAc() override;
    void MusteriLedAc() override;
    void KapasiteLedAc() override;
    void GorunumAyarla() override;
    void ComDataPacketPtsPacket(const QString& Paket);
    void GirisKamerasiTetikle(int Serit);
    void CikisKamerasiTetikle();
    void MusteriLedDisplayTemizleTimerTimer();
    // The barrier log panel: the operator opens a barrier by hand and
    // writes the reason (BARIYERLOG).
    QWidget* PanelBariyerLog = nullptr;
    QPlainTextEdit* MemoBariyerLog = nullptr;
    QPushButton* sBtnTamam = nullptr;
    QPushButton* sBtnVazgec = nullptr;
    int BariyerLogTuru = 0;   // 1 entry, 2 exit while the panel is shown
    void GiriBariyeriniA1Click();
    void kBariyeriniA1Click();
    void BariyerLogPaneliGoster(int Tur);
    void sBtnTamamClick();
    void sBtnVazgecClick();

    // Login component and the login's result
    TMvKPassword MvKPassword1;
    QToolButton* JvCaptionButton1 = nullptr;
    TGirisRelay* GirisRelay = nullptr;

    // Main menu: top-level menus and their items, found by name.
    QMenu* AnaMenu(const QString& ad) const;
    QAction* MenuOgesi(const QString& ad) const override;

    // --- Menus, tool bar, grid menu and print drop-down ---
    // Opens the window registered under a class name (Formlar.Acicilar).
    void FormAc(const QString& FormAdi) override;
    // A menu item's Tag (-1 keeps it and its menu off the tool bar), its
    // hint (the caption of its tool-bar button) and its picture in
    // ImageListMenu (-1 none).
    static int MenuTag(const QAction* Oge);
    static QString MenuIpucu(const QAction* Oge);
    static int MenuResim(const QAction* Oge);
    TImageList* ImageListMenu = nullptr;
    // Pictures that FormAyar hands to the windows' headers.
    QPixmap ImageBaslik1, ImageBaslik2, ImagePRG;
    // A window's decoration when it shows: the main window's caption, the
    // header pictures, and in "ImageTOP" the program picture (ImajNo -1) or
    // picture ImajNo of ImajListesi (of ImageListMenu when none).
    void FormAyar(QWidget* Form, TImageList* ImajListesi, int ImajNo) override;

    // Tool bar of large buttons made from the visible menu items, with its
    // layout in "Speedbar.ini" of the settings folder.
    TSpeedBar* SpeedBar1 = nullptr;
    QToolBar* SpeedBar1Alani = nullptr;   // holds SpeedBar1 on its side of the window
    QMenu* SpeedBarPopup = nullptr;       // "Düzenle"
    static QString SpeedBarDosyasi();
    void SpeedBarAktar();
    void SpeedBar1DblClick();
    void AraubuunuDzenle1Click();
    void SpeedBar1Customize();
    void AraubuunuOrjinalHalineGetir1Click();

    // Menu commands.
    void ifreAyarlar2Click();
    void kYapanTmAraKaytlarnSil1Click();
    void ekSMSGnder1Click();
    void opluSMSletimRaporu1Click();
    void KalanKontrBilgisiniAl1Click();
    void SMSHesab1Click();
    void opluSMSGnder1Click();
    void SmsProgramYokMesaji();
    // Starts the SMS sender of the program folder with Parametre (its words
    // as separate arguments); the missing-sender message when it is absent.
    void SmsProgramiCalistir(const QString& Parametre) override;
    void rtibat1Click();
    void Yardim1Click();
    void WebSitesi1Click();
    // The maker's web site: VANDREL_WEB_SITESI, else the built-in address.
    static QString WebSitesiAdresi();

    // The small tools of the window (mainwindow/AnaFormAraclarU.cpp): the
    // tools menu, desktop notes, calculator, about box, version check and
    // news notice. AraclariKur makes them and binds their menu items.
    TMvAraclar* MvAraclar1 = nullptr;
    TMvNot* MvNot1 = nullptr;
    TMvCalc* MvCalc1 = nullptr;
    TMvHaber* MvHaber1 = nullptr;
    TMVAbout* MVAbout = nullptr;
    void AraclariKur();
    void MvAraclar1SbtClick(TAraclarMenuItem* Sender);
    void MvAraclar1TnmClick(TAraclarMenuItem* Sender);
    void Hakkinda1Click();
    void ProgramSrmnKontrolEt1Click();
    void MordaventanHaberler1Click();

    // Grid menu: the context menu of the data grids (TMVRXDBGrid). A grid's
    // owner calls GridMenusuBagla once; the handlers work on the grid the
    // menu was last opened on, and do nothing for any other control.
    TRxPopupMenu* PopupMenu1 = nullptr;
    QPointer<QWidget> GridMenusuGridi;
    void GridMenusuBagla(QWidget* Grid) override;
    void GridMenusuAc(QWidget* Grid, const QPoint& GlobalNokta);
    // What a list window takes from the main window: its grid's menu (also
    // on its "Tablo" button), its print drop-down on "Yazdır", and the user's
    // grid layout saved after a customisation.
    void ListeBagla(TMVRXDBGrid* Grid, QAbstractButton* Yazdir, QAbstractButton* Tablo) override;
    void PopupMenu1DrawMargin(QPainter& Canvas, const QRect& Rect);
    // IniDizini() + the grid's form name + ".ini" (the user's layout) or
    // "_o.ini" (the designed layout).
    static QString GridYerlesimDosyasi(const QWidget* Grid, bool Orjinal);
    void abloyerleiminikaydet1Click();
    void Kaytltabloyerleiminiykle1Click();
    void Orjinaltabloyerleiniykle1Click();
    void ExceleAktar2Click();
    void HTMLyeAktar2Click();
    void zelletir1Click();
    void amEkran1Click();
    void AlanAktar1Click();
    // Called by the list windows when they show: keeps the designed layout,
    // then loads the user's.
    void RaporGridSakla(QWidget* Grid) override;
    // After a grid's customise dialog: keeps the user's layout.
    void RaporGridKaydet(QWidget* Grid);
    // The lines of the field catalogue of the grid's dataset.
    static QStringList AlanListesi(const QWidget* Grid, const QString& Grup, const QString& GrupGorunen,
                                   const QString& VeriSeti, const QString& VeriSetiGorunen);

    // Print drop-down: hangs under a print button of a window's tool bar.
    // OzelRaporAc shows it for the bar at a point (the button's bottom left
    // corner); OzelRaporBagla makes a button open it that way.
    QMenu* PopupOzelRapor = nullptr;
    QPointer<QWidget> OzelRaporCubugu;
    QPoint OzelRaporNoktasi;
    void OzelRaporAc(QWidget* AracCubugu, const QPoint& GlobalNokta) override;
    void OzelRaporBagla(QAbstractButton* Buton) override;
    // The document under the drop-down: the bar's form name + "_" + the
    // button's name; empty without a bar.
    QString BelgeAnahtari() const;
    // The default layout's file name of a document key (letter case
    // ignored); empty for a key not listed.
    static QString RaporAyari(const QString& Anahtar);
    void Yazdir1Click(QAction* Sender);
    void asarla1Click();
    void MenuItem1Click();
    // The report component of the whole run: every ticket, receipt and list
    // prints through it. RaporBileseniniKur gives it the window's events and
    // the layout runner and points the report slots (Raporlar) at it.
    TMvRapor* MvRapor = nullptr;
    void RaporBileseniniKur();
    // The dataset behind a data name of a layout; none when unresolved.
    db::DataSetBase* MvRaporGetDataSet(const QString& DataStr);
    void MvRaporGetPrinterCopies(int& Copies);
    void MvRaporGetPrinterIndex(int& PrnIndex);

    // Command-line arguments after the program name.
    QStringList Argumanlar;

    // The data module's server time; no value without a connected data
    // module (Baglanti.SunucuZamaniAl by default).
    static std::optional<QDateTime> VeriModuluSunucuZamani();

    void FormActivate();
    void WMAcilis();
    void TimerSAATTimer();
    // The program clock and its display moved on to the tick count (the
    // first part of a tick; also runs while a box of a tick is open).
    void SaatIlerlet();
    // A balloon hint at a control, titled with the program's name.
    void MesajBilgiVandrel(const QString& Mesaj, QWidget* Kontrol);
    // A click on the clock.
    void SaatTextMouseUp();
    // The timed tariff change of the settings row, applied at each tick.
    void ZamanliTarife();
    void SaatDegistiMesaji();
    void ZamanLogYaz(const QString& satir);
    // The activity-log file of the current program date.
    QString ZamanLogDosyasi() const;
    void KapatExecute();
    // "Programı kapatmak istediğinizden emin misiniz?", Cancel by default so
    // that a stray Enter keeps the program open; true on OK.
    bool KapatmaOnayi();
    void DebugExecute();
    void AppEventsException(const std::exception& e);
    // True while the main database is lost and being reconnected.
    bool VeritabaniKoptuMu() const { return vtKoptu_; }
    // --- Error log ---
    // "err.txt" of the program folder: installed in front of
    // AppEventsException when the window is created, switched off when it
    // closes.
    std::unique_ptr<EssExceptionClass> EssException;
    void FormClose();
    // True when the key was taken for the plate box.
    bool FormKeyPress(QObject* alici, QKeyEvent* tus);

    // Fee of one stay for the tariff TarifeKodu (vehicleflow/UcretHesaplaU.h):
    // DataSet holds GIRISTARIHI and GIRISSAATI, or nullptr for the open
    // impound card's record or the current vehicle inside.
    long double UcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu) override;
    // Elapsed time from entry to exit in units of Birim seconds.
    long double SureHesapla(int Birim, const QDate& GirisTarihi, const QDate& CikisTarihi,
                            const QTime& GirisSaati, const QTime& CikisSaati);
    // The one-time tariff migration at the end of the start-up sequence.
    void TarifeSistemiGuncelle();

    // Login flow
    void MvKPassword1Ok(TKPasswordVarsayilan& Ayarlar);
    void MvKPassword1Cancel();
    // The server workstation makes or refreshes the database user of the
    // client workstations and hands it to the relay.
    void IstemciVtKullanicisiHazirla();
    void OturumuKapatClick() override;
    // Opens again those of `Acik` (datasets open before a log-out) that
    // still exist and are closed.
    void AcikKalanlariYenidenAc(const std::vector<db::DataSet*>& Acik);
    void MenuDurumAyarla();
    // The connection name of the main database for the login in progress.
    QString AnaVeritabaniAdi() const;

    // --- Backups ---
    // The backup component (database files "*.FDB").
    TMVIBYedek* MVIBYedek1 = nullptr;
    // The backup settings: source = the data folder, target = YEDEKDIZIN,
    // information folder = the data folder + "BACKUPINF", the services'
    // user and password, the window caption.
    void YedekAyarla() override;
    // The automatic backup at start-up, when it is due (OTOYEDEK,
    // YEDEKTURU and the marker "Yedek.VKD"); the marker is rewritten only
    // after a backup that succeeded.
    void YedekKontrol();
    // Whether the automatic backup is due on `Bugun` with the marker file
    // and the interval setting; creates a missing marker.
    bool YedekZamaniGeldi(const QDate& Bugun);
    static QString YedekIsaretDosyasi();
    void YedeklemeClick() override;
    // The restore window between disconnecting and reconnecting the
    // databases; on the workstation that holds the database only.
    void GeriYukleClick();
    // A database file of the earlier on-disk structure: the administrator
    // on the server workstation is offered the restore window (no
    // connection needed).
    void EskiVeritabaniGeriYuklemeOner();
    // Makes the backup component and ties the backup items of the main menu
    // ("Yedekleme1", "GeriYukle") to their handlers; makes the maintenance
    // component and hands the data module its check after every connect.
    void YedekleriHazirla();
    // The maintenance component: the on-disk structure check after every
    // connect of the main database, and the maintenance cycle.
    TMVFBUtil* MVFBUtil1 = nullptr;
    // The database needs maintenance: on a client workstation the user is
    // told to log in as the administrator; on the server workstation the
    // maintenance cycle runs over the data folder. Either way the login in
    // progress ends silently, or the session is logged out.
    void MVFBUtil1ODSClient();
    void MVFBUtil1ODSServer();

    // --- Plate recognition: entry and exit workflow (AnaFormPtsU.cpp) ---
    // The plate link (made by PtsAyarla), the workflow engine, and the
    // monthly picture databases (made after the login).
    TPtsBaglanti* PtsBaglanti = nullptr;
    std::unique_ptr<TPtsIslem> PtsIslem;
    std::unique_ptr<TPlakaResim> PlakaResim;
    // Entry panel ("PTS GİRİŞ"): picture, plate box, pending list,
    // automatic confirmation.
    QLabel* ImagePtsGiris = nullptr;
    QLineEdit* EditPlakaPtsGiris = nullptr;
    QTableWidget* GridPtsGiris = nullptr;
    QCheckBox* CheckBoxOtomatikOnay = nullptr;
    QSpinBox* EditOtomatikOnaySure = nullptr;
    QTimer* TimerOtomatikGiris = nullptr;
    // Exit panel ("PTS ÇIKIŞ"): picture, information strip, actions, queue.
    QLabel* ImagePtsCikis = nullptr;
    QLabel* LabelPtsUyari = nullptr;
    QWidget* PanelPtsBilgi = nullptr;
    QLabel* LabelPtsAbone = nullptr;
    QLabel* LabelPtsSure = nullptr;
    QLabel* LabelPtsUcret = nullptr;
    QWidget* PanelPtsCikisIslem = nullptr;   // "Direkt Çıkış (F8)", "Normal Çıkış (F9)"
    QWidget* PanelPtsUcretAl = nullptr;      // "Ücret Al", "İptal Et"
    QAbstractButton* ButtonPtsDirektCikis = nullptr;
    QAbstractButton* ButtonPtsCikisYap = nullptr;
    QTableWidget* GridPtsCikis = nullptr;    // "Çıkışta bekleyenler"
    QAbstractButton* ButtonPtsKenarda = nullptr;  // "Kenara Ayrılanlar"
    QTimer* CikisTemizleTimer = nullptr;
    QTimer* TimerPtsResimTemizle = nullptr;  // sweeps old reading pictures
    QAction* PtsKontrol = nullptr;
    QAction* PtsGirisOnayla = nullptr;
    QAction* PtsDirektCikis = nullptr;
    QAction* PtsCikisYap = nullptr;
    int FPtsGirisKodu = 0;
    QDateTime FPtsGirisZamani;
    QByteArray PtsCikisResmi;  // JPEG of the exit on screen
    // (Re)starts plate recognition from the station settings.
    void PtsAyarla() override;
    void WMPtsGiris(int Serit, const TClientPacket& Paket);
    // WParam 0: a reading; 1: the next queued exit.
    void WMPtsCikis(int WParam, const TClientPacket& Paket);
    void PtsGirisGoster();
    void PtsCikisIslem(const QString& Plaka);
    void CikisTemizleTimerTimer();
    void PtsOtomatikGirisTimerAyar();
    void TimerOtomatikGirisTimer();
    // A row of the lane held by another connection is waited for this long
    // (ms) before its reading is left to the operator.
    std::int64_t PtsTutulmaEnCokMs = 120000;
    // Carries out the pending entries whose rows were held, once free (the
    // timer TimerPtsTutulan calls it every second while some wait).
    void PtsTutulanlariDene();
    void PtsGirisOnaylaExecute(bool Otomatik = false);
    void PtsGirisDuzenleExecute();
    void PtsKontrolExecute();
    void PtsDirektCikisExecute();
    void PtsCikisYapExecute();
    void ButtonPtsUcretAlClick();
    void Button5Click();
    void EditPlakaPtsGirisKeyPress();
    void EditPlakaPtsCikisKeyPress();
    // The debug panel's "Gir" and "Çık": a drawn picture handed over as a
    // reading of the entry or exit camera.
    void PtsTestOkumasi(bool Giris, const QString& Plaka);
    // --- Readings set aside (AnaFormKenarU.cpp) ---
    // The store of the plate readings set aside, in the TEMP folder.
    TPtsKenar PtsKenarDeposu() const;
    // Keeps a reading set aside that no journal file of the link holds any
    // more (an exit from the exit queue, a repeated reading) and tells the
    // operator.
    void PtsKenaraKaydet(TPtsKenarKaydi Kayit, const TClientPacket& Okuma);
    // The notice of a reading set aside. The first one shows its text;
    // those that follow while it is on screen share that one pop-up, which
    // counts them. A click opens the list.
    void PtsKenarBildir(const QString& Metin);
    // "Kenara Ayrılan Okumalar" (panels' button and context menu, the
    // notice, the menu): opened once, brought to the front after that.
    void PtsKenardakileriAc();
    QPointer<TF_PtsKenardaF> PtsKenardaF;
    // Hands a reading set aside back to its lane as a new reading of that
    // lane; false, with a message, when the lane cannot take it now.
    bool PtsKenardanYenidenIsle(const TPtsKenarKaydi& Kayit, const TClientPacket& Okuma);
    // --- Subscriber cards and notifications ---
    // The notifications of the window: subscriber warnings and card messages.
    TMvNotify* MvNotify1 = nullptr;
    // Card datagrams of the card-reader agent ("CIHAZID=..;KARTID=.."),
    // read on a thread of their own into a bounded queue; what the queue
    // drops is told in the error log.
    TKartSunucusu* UDPServerOzelOkuyucu = nullptr;
    // The passes of the subscription expiry warnings.
    QTimer* AboneUYARI = nullptr;
    // Set by a click on a notification, taken by WMBildirimKomutu.
    QString FBildirimKomutu;
    // Fills the current subscriber record from a row of the subscriber query.
    void AboneBilgiDoldur(const QString& Anahtar, const db::Statement& Satir);
    bool AboneKartBul(const QString& KartId, QString& Plaka);
    // Entry or exit by a subscriber card, as a request to the engine.
    void AboneKartIslem(const QString& KartId, bool Giris);
    // One datagram of the card server, from the host Gonderen.
    void UDPServerOzelOkuyucuUDPRead(const QByteArray& Veri, const QHostAddress& Gonderen);
    // Card readings kept while the database was lost, carried out now.
    void bekleyenKartlariIsle();
    // (Re)opens the card server as the station's settings say, closing it
    // first; false when its port could not be opened (the message is shown).
    bool OzelOkuyucuAc() override;
    // The settings the card server runs with: listening address
    // (OZELOKUYUCUDINLEMEADRESI, empty = all) and the reader hosts whose
    // datagrams are taken (OZELOKUYUCUIZINLIADRESLER, empty = every host).
    QHostAddress OzelOkuyucuDinlemeAdresi;
    QList<QHostAddress> OzelOkuyucuIzinliAdresler;
    // A warning pass over the subscriptions that end soon or have ended.
    void AboneUYARITimer();
    // Starts the warning passes (the first one at once) or stops them.
    void AboneUyariBaslat(bool Etkin);
    // The entry or exit notification of the current subscriber.
    void AboneHareketBildir(bool Giris);
    void MvNotify1MvNotifyClick(QObject* Sender, const QString& ClickID);
    void WMBildirimKomutu();
    // The debug panel's card test buttons ("Abone Kart Girişi", "Abone
    // Kart Çıkışı") under Panel, added to its layout when it has one.
    void AboneKartTestDugmeleriEkle(QWidget* Panel);
    void AboneKartTestClick(bool Giris);
    // Makes the notifications, the card server and the warning timer.
    void AboneKartlariHazirla();

    // --- The rest of what the record forms know of the window
    // (TKayitPenceresi; mainwindow/AnaFormKayitU.cpp) ---
    TRaporKancalari& RaporKancalari() override { return Raporlar; }
    QMenu* GridMenusu() const override;
    void GridMenusuHedefi(QWidget* Grid) override { GridMenusuGridi = Grid; }
    TFormKancalari& FormKancalari() override { return Formlar; }
    bool FormKayitli(const QString& FormAdi) const override { return Formlar.Acicilar.count(FormAdi) > 0; }
    int MenuResmi(const QString& OgeAdi) const override { return MenuResim(MenuOgesi(OgeAdi)); }
    QWidget* Pencere() override { return this; }
    QString GirilenPlaka() const override;
    void PlakaKutusuTemizle() override;
    void PlakaIleIslemYap(const QString& Plaka) override;
    QStringList UcretTuruAdlari() const override;
    QStringList UcretTuruKodlari() const override { return UcretKodlari; }
    void UcretTuruIndeksiSec(int Indeks) override;
    std::optional<QString> TanimBasligi(int No) const override;
    void DurumMesajiTemizle() override;
    TAracIslem* AracMotoru() override { return AracIslem; }
    TPlakaResim* PlakaResimleri() override { return PlakaResim.get(); }
    TMvKPassword& GirisBileseni() override { return MvKPassword1; }
    void GirisRelayiDurdur() override;
    void KesintiOnariciKoy(std::function<void()> Onarici) override { Baglanti.KesintiOnar = std::move(Onarici); }
    TMVIBYedek* YedekBileseni() override { return MVIBYedek1; }
    TMvCalc* HesapMakinesi() override { return MvCalc1; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MenuleriOlustur();
    void MenuKomutlariniBagla();
    TMVRXDBGrid* gridMenusuHedefi() const;
    void BasligiAyarla();
    void SaatiBaslat();
    void ZamanDegisikligiKontrol();
    void VeritabaniniKapat(bool zorla);
    static QString TarihSaatMetni(const QDateTime& t);

    bool acilisBasladi_ = false;
    bool saatBasladi_ = false;
    bool kapanisYazildi_ = false;
    bool kapatmaOnaylandi_ = false;
    bool saatIsleniyor_ = false;
    // Wall clock and tick count at the last check for a change of the
    // system time.
    qint64 duvarMs_ = 0;
    std::uint32_t duvarTik_ = 0;
    std::function<void(const std::exception&)> oncekiHataIsleyici_;

    void GirisPaneliniOlustur(QWidget* Ust);
    void CihazlariOlustur();
    void AyarDepolariniTanimla() { ProgramOturumu().AyarlariYukle(); }
    friend class TAnaFAracArayuzu;
    friend class TAnaFOdemeArayuzu;
    friend class TAnaFPtsArayuzu;
    void KapanisAdimlari();
    void UyariGoster(const QString& Metin);
    std::unique_ptr<TAnaFAracArayuzu> aracArayuzu_;
    // The payment screen's way to the window (OdemeArayuzu while it exists).
    std::unique_ptr<TAnaFOdemeArayuzu> odemeArayuzu_;
    void PtsPanelleriniOlustur();
    void ptsKapat();
    void ptsCikisGoster(const QString& Plaka, const QByteArray& Jpeg);
    // Whether the error E of a reading's handling is the main database
    // gone (the reading waits for it) rather than a fault of this reading.
    bool ptsVeritabaniKaybi(const std::exception& E) const;
    // A reading that could not be carried out for another reason: it is
    // written to the error log, the operator is told by a notification,
    // the link keeps it in its set-aside folder, and the lane goes on.
    // Bagli: the reading is the one the link is handing over (its journal
    // file is moved); otherwise, or when the link hands none over now,
    // Okuma, of lane Serit, is written to the store.
    void ptsOkumaKenaraAyir(const QString& Plaka, const std::exception& E, bool Bagli,
                            const TClientPacket& Okuma = TClientPacket{}, int Serit = -1);
    // The same for a reading set aside for a reason of its own (Kod, a
    // TPtsKenarNedeni): the notification says "<plate> : Bildirim", the
    // list Neden (empty: Bildirim).
    void ptsOkumaKenaraAyir(const QString& Plaka, const QString& Bildirim, int Kod, const QString& Ayrinti, bool Bagli,
                            const TClientPacket& Okuma, int Serit, const QString& Neden = QString());
    // A pending entry set aside (its plate is inside already).
    void ptsGirisKenaraAyrildi(double Kod, const QString& Plaka, const QString& Neden,
                               int NedenKodu = PtsKenarTekrarGiris);
    // A repeated exit reading of the exit on screen, or the exit on screen
    // whose car is gone from the gate (Neden), set aside.
    void ptsTekrarCikisKaydet(const QString& Plaka, const QString& Neden = QString());
    // An exit reading (plate, picture, when it was read) set aside for Neden.
    void ptsCikisOkumasiKenaraKaydet(const QString& Plaka, const QByteArray& Jpeg, const QDateTime& Zaman,
                                     const QString& Neden);
    // What the operator is told of an error of the unattended flow: a row
    // held past the wait in the program's own words, else its message.
    static QString ptsHataMetni(const std::exception& E);
    // Keeps the plate of the exit on screen in the station settings: at
    // once for a shown exit, on the next turn of the event loop for a
    // cleared one (a next exit shown meanwhile makes that write needless).
    void ptsSonPlakaKaydet(const QString& Plaka, bool Hemen);
    bool ptsSonPlakaBekliyor_ = false;
    void ptsGirisListesiDoldur();
    // The pending list is reopened at most once per turn of the event loop:
    // a request marks it stale, and whatever reads it (a confirmation, the
    // timer, the vehicles window) brings it up to date first.
    void ptsGirisListesiIste();
    void ptsGirisListesiTazele();
    bool ptsGirisListesiEski_ = false;
    QTimer* ptsGirisListesiTimer_ = nullptr;
    // When each pending entry of this workstation was read (monotonic ms):
    // each one is confirmed automatically once its own delay has passed.
    std::map<int, std::int64_t> ptsGirisOkunma_;
    std::int64_t ptsGirisOkunmaZamani(int Kod);
    // When the reading arrived at the plate link, on the clock of
    // ptsGirisOkunmaZamani.
    static std::int64_t ptsGeldigiAn(const TClientPacket& Paket);
    // An entry read now, arrived at Geldi: the automatic confirmation's
    // next tick comes no later than its due moment.
    void ptsOtomatikGirisOneAl(std::int64_t Geldi);
    // Sets the automatic confirmation's next tick: at the moment the entry
    // on screen is due; soon again when a box or the operator held it.
    void ptsOtomatikGirisPlanla(bool Tutuldu);
    void ptsKuyrukListesiDoldur();
    void ptsGirisRenkleri(bool Duzeltiliyor);
    void ptsOtomatikCalistir(const std::function<void()>& Is);
    QString ptsOtomatikSonHata_;
    bool ptsGirisDuzeltiliyor_ = false;
    // The pending entry is open in the vehicles window (F6).
    bool ptsGirisDuzenleniyor_ = false;
    // A pending entry the automatic confirmation could not carry out is set
    // aside (logged, notified) and the panel goes on to the next car. While
    // another connection still holds its row the mark cannot be written:
    // such entries wait here, with their reason, until it can.
    void ptsGirisKenaraAyir(int Kod, const QString& Plaka, const std::exception& E);
    void ptsGirisKenardakileriYaz();
    std::map<int, QString> ptsGirisKenarda_;
    void ptsGirisKenaraAyir(int Kod, const QString& Plaka, bool Kilit, const QString& Metin, const QString& Ayrinti);
    // Pending entries whose rows another connection held at their automatic
    // confirmation, with the moment they were first found held: the panel
    // goes on to the next car and each is confirmed as soon as its row is
    // free (past PtsTutulmaEnCokMs it is set aside instead).
    std::map<int, std::int64_t> ptsGirisTutulan_;
    QTimer* ptsTutulanTimer_ = nullptr;
    void ptsGirisTutuldu(int Kod, const QString& Plaka, const std::exception& E);
    // The exit on screen met its row held: when it was first found held.
    std::int64_t ptsCikisTutulmaBasi_ = 0;
    void ptsCikisTutuldu(const QString& Plaka);
    std::unique_ptr<TPtsArayuzu> ptsArayuzu_;
    // The main database lost while the program runs is a state: shown once,
    // the plate box told "not now", a new connection tried with growing
    // pauses, and everything resumes once it is back.
    void veritabaniKoptu();
    // Whether the error E is (part of) the main database lost while the
    // program runs, which the program handles as a state of its own.
    bool vtKaybiHatasi(const std::exception& E) const;
    void veritabaniniYenidenBagla();
    // The occupancy display's count; `sadeceDegisince` leaves it (and the
    // displays) alone when neither the count nor the capacity changed.
    void dolulukYaz(bool sadeceDegisince);
    std::optional<std::pair<int, int>> gosterilenDoluluk_;
    // Tick count of the last hard commit of the shared transactions.
    std::uint32_t sonIslemBitisTik_ = 0;

    QDateTime PtsCikisZamani;     // when the exit on screen was read; invalid: typed
    bool ptsCikisTamam_ = false;  // the exit on screen was completed at once
    int ptsKenarBildirimSayisi_ = 0;  // notices the set-aside pop-up on screen counts
    // What the exit on screen waits for (TPtsCikisSonucu::Tur; -1: none)
    // and its movement inside (0: none). While it waits, a check every few
    // seconds prices again an exit whose entry has come meanwhile and
    // clears one whose car went out elsewhere (see TPtsIslem's lane table).
    int ptsCikisDurumu_ = -1;
    int ptsSonCikisSonucu_ = -1;  // what the last exit processing ended in
    double ptsCikisKodu_ = 0;
    // The unread entry inside that may be the car of the exit on screen
    // (its key and entry moment; 0 none): "Ücret Al" and "İptal Et" close
    // that row when the operator says it is this car.
    double ptsOkunamayanKod_ = 0;
    QDateTime ptsOkunamayanGiris_;
    // Whether the operator says the exit on screen is that unread entry's
    // car (asked outside the vehicles' turn).
    bool ptsOkunamayanGirisMi();
    QTimer* ptsCikisDenetimi_ = nullptr;
    void ptsCikisDenetle();
    void ptsCikisDenetleIsle(const QString& Plaka);
    // Sets aside the exit on screen that waits for the operator (no entry
    // record, no plate): its car is gone from the gate.
    void ptsEkrandakiCikisiKenaraAyir(const QString& Neden);
    bool vtKoptu_ = false;        // the main database is lost (see veritabaniKoptu)
    QString vtOncekiDurum_;       // the status panel's text before the loss
    int vtDenemeMs_ = 0;          // the pause before the next connection try
};
