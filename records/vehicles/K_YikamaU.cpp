/*
 * Sells a car wash as a movement that opens and closes at once. The constructor builds the plate
 * box, the tariff combo (filled from the main window, with kodlar_ holding the codes in the same
 * positions), the wash kind, the payable amount, and a payment part shown only while Ödeme Yaptı
 * is ticked. UcretDoldur reprices the payable amount whenever the tariff or wash kind changes, and
 * every change of the payable text is copied into the paid box. Kaydet, from Tamam or Return in
 * the plate box, writes the row through KapaliHareketYaz and refreshes the dataset.
 */
#include "records/vehicles/K_YikamaU.h"
#include "components/ParaKutusu.h"

#include "components/TamamVazgecSatiri.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/OturumU.h"
#include "records/KayitPenceresiU.h"
#include "platform/text/Turkish.h"
#include "platform/ui/SilentAbort.h"
#include "records/vehicles/HareketYazimU.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Button ids are the positions in basliklar (0, 1, 2 …), so checkedId maps straight onto the
// column and name arrays used by Kaydet. The first button starts checked, which needs basliklar to
// hold at least one title.
QButtonGroup* secenekler(QGroupBox* kutu, const QStringList& basliklar, const QString& ad) {
    auto* grup = new QButtonGroup(kutu);
    grup->setObjectName(ad);
    auto* l = new QHBoxLayout(kutu);
    for (int i = 0; i < basliklar.size(); ++i) {
        auto* r = new QRadioButton(basliklar[i], kutu);
        r->setObjectName(ad + QString::number(i));
        grup->addButton(r, i);
        l->addWidget(r);
    }
    grup->button(0)->setChecked(true);
    return grup;
}

} // namespace

TK_YikamaF::TK_YikamaF(TKayitPenceresi& AnaPencere, const QString& Tur, QWidget* Ust) : QDialog(Ust) {
    setObjectName(QStringLiteral("K_YikamaF"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Plaka No  : "), this), 0, 0);
    EditPlaka = new QLineEdit(this);
    EditPlaka->setObjectName(QStringLiteral("EditPlaka"));
    g->addWidget(EditPlaka, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Ücretlendirme Türü :"), this), 1, 0);
    ComboUCRET = new QComboBox(this);
    ComboUCRET->setObjectName(QStringLiteral("ComboUCRET"));
    g->addWidget(ComboUCRET, 1, 1);
    auto* yikama = new QGroupBox(QStringLiteral("Yıkama"), this);
    RadioYikama = secenekler(
        yikama, {QStringLiteral("İç Yıkama"), QStringLiteral("Dış Yıkama"), QStringLiteral("İç ve Dış Yıkama")},
        QStringLiteral("RadioYikama"));
    g->addWidget(yikama, 2, 0, 1, 2);
    const QString simge = TOturum::ParkAyari("PARASIMGE").toString();
    g->addWidget(new QLabel(QStringLiteral("Ödenecek Tutar"), this), 3, 0);
    EditOdenecek = new QLineEdit(this);
    EditOdenecek->setObjectName(QStringLiteral("EditOdenecek"));
    EditOdenecek->setAlignment(Qt::AlignRight);
    ParaKutusu(EditOdenecek);
    auto* h1 = new QHBoxLayout;
    h1->addWidget(EditOdenecek);
    h1->addWidget(new QLabel(simge, this));
    g->addLayout(h1, 3, 1);
    CheckOdemeYapti = new QCheckBox(QStringLiteral("Ödeme Yaptı"), this);
    CheckOdemeYapti->setObjectName(QStringLiteral("CheckOdemeYapti"));
    CheckOdemeYapti->setChecked(true);
    g->addWidget(CheckOdemeYapti, 4, 0, 1, 2);
    auto* odeme = new QWidget(this);
    auto* og = new QGridLayout(odeme);
    og->setContentsMargins(0, 0, 0, 0);
    og->addWidget(new QLabel(QStringLiteral("Ödenen Tutar"), odeme), 0, 0);
    EditOdenen = new QLineEdit(odeme);
    EditOdenen->setObjectName(QStringLiteral("EditOdenen"));
    EditOdenen->setAlignment(Qt::AlignRight);
    ParaKutusu(EditOdenen);
    og->addWidget(EditOdenen, 0, 1);
    auto* sekil = new QGroupBox(QStringLiteral("Ödeme Şekli"), odeme);
    RadioOdemeSekli =
        secenekler(sekil, {QStringLiteral("Nakit"), QStringLiteral("Kredi Kartı")}, QStringLiteral("RadioOdemeSekli"));
    og->addWidget(sekil, 1, 0, 1, 2);
    g->addWidget(odeme, 5, 0, 1, 2);
    // Unticking hides the whole paid-amount part; Kaydet then writes no ODENEN and does not read
    // the paid box.
    connect(CheckOdemeYapti, &QCheckBox::toggled, odeme, &QWidget::setVisible);
    const TTamamVazgec alt = TamamVazgecSatiri(this);
    ButtonTamam = alt.Tamam;
    ButtonVazgec = alt.Vazgec;
    g->addLayout(alt.Satir, 6, 0, 1, 2);

    // The kind of the menu item.
    if (Tur == QStringLiteral("Dış Yıkama"))
        RadioYikama->button(1)->setChecked(true);
    else if (Tur == QStringLiteral("Her İkisi"))
        RadioYikama->button(2)->setChecked(true);

    // The tariffs of the main window's fee-type combo.
    ComboUCRET->addItems(AnaPencere.UcretTuruAdlari());
    // Codes are matched to combo items by index, so both lists from the main window must come in
    // the same order.
    kodlar_ = AnaPencere.UcretTuruKodlari();
    if (ComboUCRET->count() > 0)
        ComboUCRET->setCurrentIndex(0);

    AnaPencere.FormAyar(this, nullptr, -1);
    setWindowTitle(QStringLiteral("Yıkama Ücreti"));

    // These links are made after the combo is filled, so addItems does not reprice yet; the
    // explicit UcretDoldur call below does the first fill once every widget exists.
    connect(ComboUCRET, &QComboBox::currentIndexChanged, this, [this] { UcretDoldur(); });
    connect(RadioYikama, &QButtonGroup::idClicked, this, [this] { UcretDoldur(); });
    // textChanged, unlike textEdited, also fires on setText, so both a repricing and a hand edit
    // of the payable amount overwrite the paid amount.
    connect(EditOdenecek, &QLineEdit::textChanged, EditOdenen, &QLineEdit::setText);
    connect(ButtonTamam, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Kaydet(); }); });
    connect(EditPlaka, &QLineEdit::returnPressed, this, [this] { ui::runGuarded([this] { Kaydet(); }); });
    // With autoDefault off, Enter presses neither button, so Return in the plate box reaches
    // Kaydet only once, through returnPressed.
    ButtonTamam->setAutoDefault(false);
    ButtonVazgec->setAutoDefault(false);
    UcretDoldur();
    EditPlaka->setFocus();
}

// When no button is checked (-1), the kind reads as the first one, inside wash.
int TK_YikamaF::YikamaIndeksi() const { return RadioYikama->checkedId() < 0 ? 0 : RadioYikama->checkedId(); }

void TK_YikamaF::UcretDoldur() {
    const int i = ComboUCRET->currentIndex();
    // A combo index of -1, or one past the code list, prices with code 0. The wash kind is passed
    // 1-based, so inside is 1, outside 2 and both 3.
    const double kod = i >= 0 && i < kodlar_.size() ? kodlar_[i].toDouble() : 0;
    // YikamaUcreti gives 0 for a tariff that is not listed.
    const double fiyat = D_Genel->YikamaUcreti(kod, YikamaIndeksi() + 1);
    EditOdenecek->setText(text::formatNumber(fiyat, OndalikBasamak, false));
}

void TK_YikamaF::Kaydet() {
    const QString plaka = TurkceBuyukYaz(EditPlaka->text().trimmed());
    // An empty plate prompts first: No returns without saving and leaves the dialog open, while
    // Yes saves with an empty plate.
    if (plaka.isEmpty() &&
        EvetHayirSor(QStringLiteral("Aracın plakasını girmediniz. Devam etmek istiyor musunuz?")) != IDYES)
        return;
    const double odenecek = TutarAl(EditOdenecek);
    const bool odendi = CheckOdemeYapti->isChecked();
    // When unpaid, the paid box is not read at all, so text there that is not an amount cannot
    // stop the save.
    const double odenen = odendi ? TutarAl(EditOdenen) : 0.0;

    // Both arrays are indexed by the wash kind 0..2. The chosen column gets "1", and the name goes
    // into the description and both special-name fields.
    static const char* const sutun[] = {"ICYIKAMA", "DISYIKAMA", "ICDISYIKAMA"};
    static const char* const ad[] = {"İç yıkama", "Dış yıkama", "İç ve Dış yıkama"};
    const int i = YikamaIndeksi();
    const QString tanim = QString::fromUtf8(ad[i]);
    const int c = ComboUCRET->currentIndex();
    std::vector<std::pair<const char*, QVariant>> alanlar = {
        {"PLAKA", plaka},
        {sutun[i], QStringLiteral("1")},
        {"ACIKLA", plaka + QLatin1Char(' ') + tanim},
        {"OZEL_TANIM1", tanim},
        {"OZEL_TANIM2", tanim},
        {"TOPLAMUCRET", odenecek},
        {"TUTARTURU", QStringLiteral("2")},
        {"ODEMETURU", RadioOdemeSekli->checkedId() < 0 ? 0 : RadioOdemeSekli->checkedId()},
        {"UCR_TURU", c >= 0 && c < kodlar_.size() ? kodlar_[c].toDouble() : 0.0}};
    // Without a payment, ODENEN is not in the list, so the new row keeps whatever KapaliHareketYaz
    // leaves there.
    if (odendi)
        alanlar.push_back({"ODENEN", odenen});
    db::DataSet& h = D_Genel->Hareket_Ds;
    KapaliHareketYaz(h, alanlar);
    // The refresh comes after KapaliHareketYaz has posted the new row.
    D_Genel->DataSetYenile(h);
    accept();
}
