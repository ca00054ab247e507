#pragma once
// The rights form: the permission keys of one staff member as a check tree,
// the staff combo (everyone but the logged-in user), saving into
// PERSONEL.YETKILER through the data module's Personel_Ds, the quick-rights
// panel, the tree's context menu and copying another member's rights.
//
// Ticks that are not saved yet are never dropped without a question:
// closing the form, choosing another staff member or finding one asks
// whether to save them first.
#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TK_PersonelYetkiF : public QDialog {
    Q_OBJECT
public:
    explicit TK_PersonelYetkiF(QWidget* parent = nullptr);
    ~TK_PersonelYetkiF() override;

    QLabel* ImageTOP;
    QComboBox* ComboPersonel;
    QLabel* LabelYetkiBaslik;
    QTreeWidget* JvCheckTreeView1;
    QPushButton* ButtonYetkiKaydet;   // "Yetkileri Kaydet", Alt+F2
    QPushButton* ButtonIptal;         // "İptal Et", F3
    QPushButton* ButtonHizliYetki;    // "Hızlı Yetkilendirme (F7)"
    QPushButton* ButtonBul;           // "Bul (F5)"
    QPushButton* ButtonKapat;
    // The quick-rights panel, shown as a modal dialog.
    QWidget* PanelHizliYetki;
    QMenu* PopupMenu1;
    QAction* ModuleTamYetkiVer;
    QAction* YetkileriKopyala;
    QAction* Yapistir;

    // Checks exactly the nodes whose key is a line of the text (letter case
    // ignored); an empty text checks nothing.
    void YetkiTreeAktar(const QString& Yetkiler);
    // The keys of the checked nodes in tree order, each followed by CR LF.
    QString YetkiMetniOlustur() const;
    QTreeWidgetItem* DugumBul(const QString& Anahtar) const;
    // Adds a node under the node of UstAnahtar, at the top when it is
    // empty; nothing when the parent does not exist.
    void YetkiEkle(const QString& UstAnahtar, const QString& Anahtar, const QString& Baslik);
    // Every node, or every node whose key contains Metin (letter case
    // counts), gets the state. Ancestors are left as they are.
    void YetkileriIsaretle(bool Durum, const QString& Metin = QString());

    // The showing: staff combo, first member chosen and loaded. False, after
    // the message, when there is nobody else to give rights to.
    bool Hazirla();
    // Chooses the staff member by key (as the combo does); false when the
    // user kept the current one (Cancel at the unsaved-rights question).
    bool PersonelSec(int PersonelKodu);
    int SeciliPersonelKodu() const;
    // Stores the tree in the current member's YETKILER.
    void YetkileriKaydet();
    // Drops unsaved ticks: the tree shows the stored keys again.
    void IptalEt();
    // Whether the tree differs from the stored keys of the current member.
    bool KaydedilmemisDegisiklikVar() const;
    // Asks "Kart üzerindeki değişiklikleri kaydetmek ister misiniz?" when
    // there are unsaved ticks: Yes saves, No drops them. False on Cancel.
    bool DegisiklikleriSor();

    void HizliYetkilendirme();
    void PersonelBul();
    void BaskaPersoneldenKopyala();

    // Chooses a staff member in the search dialog: its key, 0 for none.
    // The search dialog by default.
    std::function<int()> PersonelAra;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void dugumDegisti(QTreeWidgetItem* item);
    void altAgacaUygula(QTreeWidgetItem* item, Qt::CheckState durum);
    void saklanandanYukle();
    void dugmeleriGuncelle();
    void comboDegisti(int indeks);
    int comboIndeksi(int PersonelKodu) const;

    bool yukleniyor_ = true;   // from creation until shown
    bool programdan_ = false;  // checks set by code, not by a user toggle
    bool hazirlandi_ = false;
    int oncekiIndeks_ = -1;
    QString saklanan_;          // the stored keys, as the tree wrote them
    QString kopyalanan_;        // "Bu Yetkileri Kopyala"
};

extern TK_PersonelYetkiF* K_PersonelYetkiF;
