#pragma once
// Maintenance of the database files: after every connect the check that the
// file has the on-disk structure the engine needs, and the maintenance cycle
// that backs each chosen file up and restores it into a fresh file, which
// then takes the old one's place, with a log ("DBRepair.Log").
#include <QDialog>
#include <QObject>
#include <QStringList>

#include <functional>
#include <utility>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace db {
class Database;
struct ServiceParams;
} // namespace db

// True when a file of on-disk structure Ods (major, minor) is older than
// Gereken: a lower major, or the same major with a lower minor.
bool OdsBakimGerekli(std::pair<int, int> Ods, std::pair<int, int> Gereken);

class TMVFBUtil : public QObject {
    Q_OBJECT
public:
    explicit TMVFBUtil(QObject* parent = nullptr);

    // The main database; its connection parameters give the services'
    // password and server. The owner clears it before the database goes.
    db::Database* Database = nullptr;
    std::function<void(TMVFBUtil* Sender)> OnODSServer;
    std::function<void(TMVFBUtil* Sender)> OnODSClient;
    // Opens the log after a cycle that left files unfinished: the desktop's
    // opener (ShellAc) unless replaced.
    std::function<void(const QString& Dosya)> OnLogAc;

    // The on-disk structure the engine works with: 12.0 (Firebird 3).
    int GerekenOdsMajor = 12;
    int GerekenOdsMinor = 0;

    // Reads the connected database's on-disk structure; when it is older
    // than the required one fires OnODSServer (Sunucu) or OnODSClient.
    // Nothing without a connected database.
    void OdsKontrol(bool Sunucu);

    // Shows the maintenance window modally over Liste, or when it is empty
    // over every "*.GDB" and "*.FDB" file under KokKlasor and its
    // sub-folders (sorted); the cycle writes its log to LogDosyasi.
    void BakimYap(const QString& KokKlasor, const QString& LogDosyasi, const QStringList& Liste = {});

    // Every "*.GDB"/"*.FDB" file (any letter case) under KokKlasor and its
    // sub-folders, full paths, sorted.
    static QStringList VeritabaniDosyalari(const QString& KokKlasor);
    // SYSDBA with the password of Database's connection; the server of its
    // connection string ("host:path") when it has one, else the local
    // (embedded) services.
    db::ServiceParams ServisParametreleri() const;
};

class TMVFBBacResF : public QDialog {
    Q_OBJECT
public:
    explicit TMVFBBacResF(TMVFBUtil& Sahip, QWidget* parent = nullptr);

    // The files of the check list, all ticked.
    void Doldur(const QStringList& Dosyalar);
    QStringList Dosyalar() const;
    QStringList Isaretliler() const;

    // The maintenance cycle ("Bakım İşlemlerine Başla").
    void MvWinButton1Click();
    // The pop-up menu: tick or untick every file.
    void umunuSec1Click();
    void umunuKaldir1Click();

    // The backup file of a database: its extension replaced by ".FBK" for
    // ".fdb" in any letter case, otherwise by ".GBK".
    static QString YedekDosyasiAdi(const QString& Veritabani);

    QLabel* BaslikLabel;
    QListWidget* CheckListBox1;
    QLabel* LabelDB;
    QLabel* LabelDURUM;
    QPushButton* MvWinButton1;
    QMenu* PopupMenu1;
    QAction* umunuSec1;
    QAction* umunuKaldir1;

    QString LogDosyasi;
    // The log lines of the last cycle.
    QStringList Log;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Backs one file up and restores it in place; false (and the log line
    // of the failing step) when any step fails.
    bool DosyaBakimi(const QString& Yol);
    void LogKaydet();

    TMVFBUtil& sahip_;
};
