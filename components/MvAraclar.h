#pragma once
// TMvAraclar: the tools menu. Two lists of outside programs fill a submenu
// of the main window: the fixed entries the window defines (only their
// program file and shortcut are kept) and the entries operators add. Both
// are kept in record files of 380-byte records:
//
//   offset size  field
//        0  101  Caption   (length byte + up to 100 characters, cp1254)
//      101  101  Hint      (length byte + up to 100 characters)
//      202    2  unused
//      204    4  ImageIndex, 32-bit signed little-endian
//      208   21  ShortCut  (length byte + up to 20 characters)
//      229  151  FileName  (length byte + up to 150 characters)
//
// The files are written through a temporary file that replaces the old one
// only once complete. A file that cannot be read whole (cut short, a
// length byte beyond its field) gives its whole records and is kept aside
// under the name + ".bozuk", never deleted. Texts that do not fit their
// field are refused with a message when an entry is added or edited.
#include <QAction>
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QListWidget;
class QLineEdit;
class QKeySequenceEdit;
class QPushButton;
class TImageList;
class TMVFormHeader;

struct TAraclarItem {
    QString Caption;
    QString Hint;
    int ImageIndex = -1;
    QString ShortCut;   // shortcut text, "F11"
    QString FileName;

    // The caption, or "Item <index>" when it is empty.
    QString DisplayName(int Index) const;
    bool operator==(const TAraclarItem&) const = default;
};

using TAraclarItems = QList<TAraclarItem>;

// A menu entry of the tools submenu; ItemNo is its entry's index.
class TAraclarMenuItem : public QAction {
    Q_OBJECT
public:
    using QAction::QAction;
    int ItemNo = 0;
};

namespace araclar {

inline constexpr int kKayitBoyu = 380;
inline constexpr int kBaslikBoyu = 100;
inline constexpr int kIpucuBoyu = 100;
inline constexpr int kKisayolBoyu = 20;
inline constexpr int kDosyaBoyu = 150;

// One record; nothing when a text does not fit its field or cp1254.
std::optional<QByteArray> KayitYaz(const TAraclarItem& Oge);
// The records of a file's bytes. `Tam` (when given) is false when the bytes
// end inside a record or a record does not read: the whole records before
// it are returned.
TAraclarItems KayitlariOku(const QByteArray& Veri, bool* Tam = nullptr);
// Why an entry cannot be stored (the message for the user); empty when it can.
QString UygunsuzlukMesaji(const TAraclarItem& Oge);

} // namespace araclar

class TMvAraclar : public QObject {
    Q_OBJECT
public:
    explicit TMvAraclar(QObject* parent = nullptr);

    QString SbtFileName;
    QString TnmFileName;
    QPointer<QMenu> MenuItem;
    TAraclarItems Sabitler;
    TAraclarItems Tanimlar;
    TImageList* ImageList = nullptr;
    std::function<void(TAraclarMenuItem* Sender)> OnSbtClick;
    std::function<void(TAraclarMenuItem* Sender)> OnTnmClick;

    // Reads both files and rebuilds the submenu.
    void AraclarYukle();
    // Opens the list editor; afterwards both files are saved and the
    // submenu is rebuilt.
    void MenuDuzenle(TMVFormHeader* Header = nullptr);

    // Reading and writing the files (AraclarYukle and MenuDuzenle use them).
    void DosyalariOku();
    // False when a file could not be written (a message was shown).
    bool DosyalariYaz();

    // The actions the last rebuild put into the submenu.
    QList<TAraclarMenuItem*> MenuOgeleri() const { return ogeler_; }

    // For tests: the editor is shown through this when set (the dialog is
    // made and handed over; it returns when the dialog would close).
    static inline std::function<void(QDialog*)> EditorGoster;

private:
    QList<TAraclarMenuItem*> ogeler_;
    QList<QAction*> digerleri_;   // the separator
    QList<int> eklenenResimler_;
};

// The list editor: fixed captions then user captions, "Ekle", "Düzenle",
// "Kaldır", "Kapat".
class TK_MvAracMenuF : public QDialog {
    Q_OBJECT
public:
    TK_MvAracMenuF(TMvAraclar& Araclar, QWidget* parent = nullptr);

    QListWidget* ListBox1;
    QPushButton* ButtonEkle;
    QPushButton* ButtonDuzenle;
    QPushButton* ButtonKaldir;
    QPushButton* ButtonKapat;
    TMVFormHeader* MVFormHeader1;

    void Doldur();
    void EkleClick();
    void DuzenleClick();
    void KaldirClick();

    // For tests: the entry dialog is shown through this when set.
    static inline std::function<void(QDialog*)> GirisGoster;

private:
    void girisAc(bool Ekle);
    TMvAraclar& a_;
};

// One entry: "Program Adı", "Program Yolu" with a browse button, "Kısayol".
class TK_MvAracEkleF : public QDialog {
    Q_OBJECT
public:
    explicit TK_MvAracEkleF(QWidget* parent = nullptr);

    QLineEdit* EditAd;
    QLineEdit* EditYol;
    QPushButton* ButtonGozat;
    QKeySequenceEdit* HotKey1;
    QPushButton* ButtonTamam;
    QPushButton* ButtonIptal;
    TMVFormHeader* MVFormHeader1;

    // The browse button's file choice (a file dialog unless set).
    std::function<QString()> DosyaSec;
    void GozatClick();
};
