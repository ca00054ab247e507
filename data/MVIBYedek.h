#pragma once
// Backups of the database files through the Firebird services manager:
// the component TMVIBYedek and its four windows (manual backup, restore,
// automatic backup, automatic restore).
//
// A backup goes into a dated folder below the target folder, one ".IBK"
// file per database, with an information file "BACKUP_<stamp>.IBD" in that
// folder and in the information folder. A restore never replaces a live
// database before the restored copy is complete and checked, and only when
// no other attachment is open.
#include "data/MvGenelU.h"

#include <QDateTime>
#include <QDialog>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;

namespace db {
class Database;
struct ServiceParams;
struct RestorePair;
}

enum TYedeklemeTuru { ytTumDosyalar, ytSecilenDosyalar };

class TMVIBYedek : public QObject {
    Q_OBJECT

public:
    explicit TMVIBYedek(QObject* Owner = nullptr);

    QString KaynakDizin;        // folder of the databases (or one file, automatic backup only)
    QString HedefDizin;         // folder that receives the dated backup folders
    bool UzerineYaz = false;    // the manual backup may write into an existing dated folder
    QString Caption;
    QString YedekBilgiDizini;   // folder of the information files
    QStringList Params;         // "user_name=..." and "password=..." for the services
    QString DBUzanti = QStringLiteral("GDB");
    QStringList DosyaListesi;   // the files of a selected-files backup
    TYedeklemeTuru YedeklemeTuru = ytTumDosyalar;
    QString About() const { return QStringLiteral("1.04"); }
    // Host of the services manager: empty for the local engine, "localhost"
    // when this workstation runs the Firebird server (VANDREL_ENGINE=server).
    QString Sunucu = VarsayilanSunucu();
    // How long the automatic windows stay open after their work, in ms.
    int OtoKapanmaSuresi = 2000;

    // Called with each window after its texts were turned into ASCII
    // (unset: the texts stay Turkish).
    std::function<void(QWidget* Form)> FormOlayi;
    // Translation of every status text and message (unset: Turkish).
    TCeviriOlayi CeviriOlayi;

    // The manual backup window, modal.
    void Yedek();
    // The automatic backup window, modal; it works by itself and closes.
    // True when every file was backed up and the information file written.
    bool OtoYedek();
    // The restore window, modal. True when it was left with "Kapat".
    bool GeriYukle(const std::vector<db::Database*>& Veritabanlari);
    // Restores one backup into one database when the window first shows;
    // the window closes itself after a success. Always false.
    bool OtoGeriYukle(const QString& YedekDosyasi, const QString& VeritabaniDosyasi);

    // The message of the last failed automatic backup; empty after a success.
    QString SonHata;

    // The dated folder's name for a moment: "yyyyMMdd_hhmm".
    static QString TarihCevir(const QDateTime& Zaman);
    static QString VarsayilanSunucu();
    // The connection parameters of the services.
    db::ServiceParams ServisParametreleri() const;
    // The text as the host wants it shown.
    QString Metin(const QString& Turkce) const;
};

// One line of service output as the status label shows it.
QString DurumSatiri(const QString& Satir);

// The manual backup window.
class TMVIBYedekF : public QDialog {
    Q_OBJECT

public:
    explicit TMVIBYedekF(TMVIBYedek& Yedek, QWidget* Parent = nullptr);

    QWidget* PanelYEDEK = nullptr;
    QLineEdit* EditKaynak = nullptr;
    QLineEdit* EditHedef = nullptr;
    QCheckBox* CheckBoxUzerineYaz = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "Yedekle"
    QWidget* PanelISLEM = nullptr;
    QProgressBar* PanelAnimasyon = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* BitBtn3 = nullptr;   // "Geri"
    QPushButton* BitBtn2 = nullptr;   // "Kapat"

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TMVIBYedek& yedek_;
};

// The restore window.
class TMVIBRestoreF : public QDialog {
    Q_OBJECT

public:
    TMVIBRestoreF(TMVIBYedek& Yedek, std::vector<db::Database*> Veritabanlari, QWidget* Parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QTreeWidget* ListView1 = nullptr;   // "Otomatik Geri Yükleme": the backups
    QPushButton* BitBtn1 = nullptr;     // "Geri Yükle" of the first page
    QPushButton* MvBitBtn1 = nullptr;   // "Tüm Yedekleme Bilgilerini Sıfırla"
    QLineEdit* FileEditHedef = nullptr; // "Manuel Geri Yükleme": the information file
    QPushButton* FileEditHedefButon = nullptr;
    QLabel* LabelBilgi[5] = {};         // its five lines
    QPushButton* BitBtn4 = nullptr;     // "Geri Yükle" of the second page
    QWidget* PanelISLEM = nullptr;
    QProgressBar* PanelAnimasyon = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* BitBtn2 = nullptr;     // "Kapat"

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void MvBitBtn1Click();
    void FileEditHedefAfterDialog();
    void FileEditHedefExit();
    void BitBtn4Click();
    void DataBaseKapat();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Restores every ".IBK" of YedekKlasoru into KaynakKlasor.
    void geriYukle(const QString& YedekKlasoru, const QString& KaynakKlasor);
    void bilgiGoster();

    TMVIBYedek& yedek_;
    std::vector<db::Database*> veritabanlari_;
};

// The automatic backup window: backs up once, on its first showing, and
// closes after OtoKapanmaSuresi.
class TMvIBOtoYedekF : public QDialog {
    Q_OBJECT

public:
    explicit TMvIBOtoYedekF(TMVIBYedek& Yedek, QWidget* Parent = nullptr);

    QLabel* Label4 = nullptr;
    QProgressBar* PanelAnimasyon = nullptr;
    QTimer* Timer1 = nullptr;
    bool Basarili = false;

    void FormCreate();
    void FormActivate();
    void OtoYedekle();
    void Timer1Timer();
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TMVIBYedek& yedek_;
    bool calisacak_ = false;
};

// The automatic restore window: one backup file into one database.
class TMVIBOtoRestoreF : public QDialog {
    Q_OBJECT

public:
    TMVIBOtoRestoreF(TMVIBYedek& Yedek, QString YedekDosyasi, QString VeritabaniDosyasi,
                     QWidget* Parent = nullptr);

    QLabel* Label4 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormCreate();
    void FormActivate();
    void FormShow();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TMVIBYedek& yedek_;
    QString yedekDosyasi_, veritabaniDosyasi_;
    bool calisacak_ = false;
};

// Restores a backup over a database file (or makes the file when there is
// none): refused when another attachment holds the database; on any failure
// the database stays as it was. Throws DbError, or std::runtime_error with
// the message for the user when the database is in use.
void VeritabanlariniGeriYukle(const db::ServiceParams& Parametreler,
                              const std::vector<db::RestorePair>& Ciftler,
                              const std::function<void(const QString&)>& Satir = {});
// Gives a backup folder its owner-only mode (0700), or, through the
// Firebird server (Sunucu), the group firebird and 2770 so that the server
// can write into it and nobody else can read it; throws sys::IoError when
// the server could not write into it.
void YedekKlasoruAyarla(const QString& Klasor, bool Sunucu);
void VeritabaniGeriYukle(const db::ServiceParams& Parametreler, const QString& YedekDosyasi,
                         const QString& VeritabaniDosyasi, const std::function<void(const QString&)>& Satir);
