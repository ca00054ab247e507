#pragma once
// TMVSurumKontrol: asks the maker's version service (HTTPS, certificate
// verified) for the newest version of the program and shows it in
// TSurumKontrolF, offering the download when it is newer; versions are
// compared segment by segment. Its settings file "guncellemeayar.ini"
// (program folder, key=value lines) keeps the automatic check's switch,
// interval in days and the last check's date.
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QFrame;

class TMVSurumKontrol : public QObject {
    Q_OBJECT
public:
    explicit TMVSurumKontrol(QObject* parent = nullptr);

    QString Caption;
    QPixmap Picture;
    QString ProgName, ProgKod, ProgVers;
    QString LCompany = QStringLiteral("MORDAVEN Yazılım");
    QString DwnlAdres;
    QString WebServicePage;   // the service's address; the server's versiyonkontrol.php unless set
    bool OtoKontrol = false;
    // File-transfer settings kept for the settings' sake; nothing uses them.
    QString Host, UserName, Password, GetFileName = QStringLiteral("version.dll"), SaveFileName;
    int Port = 21;
    QString Abuout() const { return QStringLiteral("s1.04"); }
    QString AyarDosyasi;   // the program folder's "guncellemeayar.ini" unless set

    void Execute();
    void OtoKontrolYap();

    // For tests: the dialog is shown through this when set.
    static inline std::function<void(QDialog*)> DialogGoster;
};

class TSurumKontrolF : public QDialog {
    Q_OBJECT
public:
    TSurumKontrolF(TMVSurumKontrol& Ayar, QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QLabel* LabelUretici;
    QLabel* LabelProgramAdi;
    QLabel* LabelProgramKodu;
    QLabel* LabelSurum;
    QLabel* LabelKullanilan;
    QLabel* LabelDurum;
    QFrame* PanelGuncelle;     // "Güncelle", "Kapat"
    QFrame* PanelTamam;        // "Tamam"
    QFrame* PanelBekle;        // "Lütfen Bekleyiniz..."
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QPushButton* Button1;
    QCheckBox* CheckBoxOtoKontrol;
    QSlider* TrackBarOtoKontrol;
    QLabel* LabelAralik;
    QFrame* GroupAralik;
    QTimer Timer1;

    // The version the service named, the download address in use.
    QString Surum() const { return surum_; }
    QString IndirmeAdresi() const { return indir_; }
    bool GuncellemeVar() const { return guncelle_; }

    void Timer1Timer();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    TMVSurumKontrol& a_;
    QString surum_, indir_, kullanilan_;
    bool guncelle_ = false;
    bool gosterildi_ = false;
};

// The about box: the program's name and version, an optional warning, the
// maker's web site and support address.
class TMVAbout : public QObject {
    Q_OBJECT
public:
    explicit TMVAbout(QObject* parent = nullptr);
    QString About() const { return QStringLiteral("s1.04"); }
    QString Caption, ProgramName, ProgramVersion, UyariMetni;
    QStringList Team;
    QString WebAdresi;      // the maker's web site
    QString DestekEposta;   // the support address
    void Execute();
    static inline std::function<void(QDialog*)> DialogGoster;
};
