#pragma once
// "Veri Temizliği": a new period. The first page archives the main database
// and empties the groups that are not carried over; the second lists the
// archives, deletes them, puts one back in place of the current database
// or chooses one to open. Every step on the database file closes the
// window and logs the user out, so that the next login attaches to the
// changed file.
#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;
class TMVFormHeader;
class TMvWinButton;
class TVeriArsivi;

class TK_UpgradeF : public QDialog {
    Q_OBJECT

public:
    explicit TK_UpgradeF(QWidget* parent = nullptr);

    TMVFormHeader* MVFormHeader1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QListWidget* CheckTemizlik = nullptr;    // the carry-over lines
    QLabel* LabelNot = nullptr;
    TMvWinButton* MvWinButton1 = nullptr;    // "Verileri Temizle"
    QListWidget* CheckYedekData = nullptr;   // the archives
    TMvWinButton* MvWinButton2 = nullptr;    // "Seçili Yedekleri Sil"
    TMvWinButton* MvWinButton3 = nullptr;    // "Seçili Yedeği Geri Yükle"
    TMvWinButton* MvWinButton4 = nullptr;    // "Seçili Yedeği Aç"
    QMenu* PopupMenu1 = nullptr;
    QAction* mnSe1 = nullptr;                // "Tümünü Seç"
    QAction* mSeimiptalEt1 = nullptr;        // "Tüm Seçimi İptal Et"
    QAction* Action1 = nullptr;              // "Kapat" (Esc)

    // The archive files in list order (one line of CheckYedekData each).
    QStringList YedekDosyalari;
    // Set by every step on the database file: whoever opened the window
    // logs the user out once it has closed.
    static inline bool OturumKapatilacak = false;

    void FormShow();
    void MvWinButton1Click();
    void MvWinButton2Click();
    void MvWinButton3Click();
    void MvWinButton4Click();
    void mnSe1Click();
    void mSeimiptalEt1Click();
    void Action1Execute();
    void YedekVerilerListesi();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QStringList isaretliDosyalar() const;
    // A step on the database file: the busy window while it runs with the
    // database let go, then its message, then the log-out.
    void dosyaIslemi(const std::function<void(TVeriArsivi&)>& Is, const QString& Tamam, const QString& Olmadi);
    // Closes the window, asking for the log-out.
    void kapatVeOturumuKapat();
    bool gosterildi_ = false;
};

extern TK_UpgradeF* K_UpgradeF;
