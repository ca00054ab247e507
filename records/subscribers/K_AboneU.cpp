/*
 * The subscriber card "Abone Kayıt": a tabbed dialog whose edits are bound to the subscriber data
 * set and the vehicle data set of D_Genel. The constructor builds the widgets and the F5 key, then
 * hands D_Genel a set of callbacks under the name "TK_AboneF", which the destructor takes back. On
 * its first show the card fills both tariff combos, opens or refreshes the subscriber data set and
 * shows the monthly free wash rights of the current row. The tool buttons search for a subscriber,
 * open the extension window or open the movement entry window. Closing with unsaved subscriber
 * changes asks whether to save them, drop them or stay open.
 */
#include "records/subscribers/K_AboneU.h"

#include "components/AlanBaglari.h"
#include "components/BiDiDBNavigator.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "records/FormAciciU.h"
#include "records/subscribers/A_AboneAraU.h"
#include "platform/ui/SilentAbort.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TK_AboneF* K_AboneF = nullptr;

// Turkish month names indexed by month minus one; YikamaHaklariGoster uses them so that a program
// date in March gives index 2, "Mart".
const std::array<const char*, 12> AyAdlari = {"Ocak",   "Şubat",   "Mart",    "Nisan", "Mayıs", "Haziran",
                                              "Temmuz", "Ağustos", "Eylül",   "Ekim",  "Kasım", "Aralık"};

namespace {

// Shown by ToolButton2Click when the form opener has no extension window registered.
const QString kUzatmaYok = QStringLiteral("Abonelik uzatma bu sürümde henüz yapılamıyor.");

// Builds an edit bound to field Alan of Ds. Its object name matters: AlanKontrolu finds plain
// edits by "DBEdit" plus the upper-case field name, so the field "ADI" is found through the name
// "DBEditADI".
TMvDBCustomEdit* dbEdit(QWidget* Ust, const char* Ad, db::DataSetBase& Ds, const char* Alan) {
    auto* e = new TMvDBCustomEdit(Ust);
    e->setObjectName(QString::fromLatin1(Ad));
    e->SetDataSource(&Ds);
    e->SetDataField(QString::fromLatin1(Alan));
    e->SetButtonWidth(0);
    return e;
}

// Builds a multi-line editor bound to a text field, limited to EnFazla characters. Tab moves the
// focus instead of typing a tab character, and the height is fixed at 48 pixels so the form rows
// stay compact.
QPlainTextEdit* memo(QWidget* Ust, const char* Ad, db::DataSetBase& Ds, const char* Alan, int EnFazla) {
    auto* m = new QPlainTextEdit(Ust);
    m->setObjectName(QString::fromLatin1(Ad));
    m->setTabChangesFocus(true);
    m->setFixedHeight(48);
    alanbag::Memo(m, Ds, QString::fromLatin1(Alan), EnFazla);
    return m;
}

QLabel* etiket(const QString& Metin, QWidget* Ust) { return new QLabel(Metin, Ust); }

} // namespace

// olustur must run before the callbacks are handed over, because each of them reaches widgets that
// olustur creates. D_Genel gets a field-to-widget lookup, a switch to the first page and a refresh
// of the wash labels for the record being shown.
TK_AboneF::TK_AboneF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_AboneF"));
    setWindowTitle(QStringLiteral("Abone Kayıt"));
    olustur();
    kisayollar();

    TAcikKart kart;
    kart.Form = this;
    kart.AlanKontrolu = [this](const QString& Alan) { return AlanKontrolu(Alan); };
    // The name edit gets the focus only when the dialog is visible; while the dialog is hidden,
    // only the page changes.
    kart.IlkSayfayaGec = [this] {
        PageControl1->setCurrentWidget(TabAbone);
        if (isVisible())
            DBEditADI->setFocus();
    };
    kart.KayitGoster = [this] { YikamaHaklariGoster(); };
    // The card is registered under the class name; the destructor unregisters it under the same
    // name.
    D_Genel->KartAc(QStringLiteral("TK_AboneF"), std::move(kart));
}

// The card is unregistered only while D_Genel still exists.
TK_AboneF::~TK_AboneF() {
    if (D_Genel)
        D_Genel->KartKapat(QStringLiteral("TK_AboneF"));
}

// Lays out the header, the tool bar, two tabs and the bottom navigator. Here a is the subscriber
// data set and r the vehicle data set; every bound widget below takes one of the two.
void TK_AboneF::olustur() {
    TD_Genel& v = *D_Genel;
    db::DataSetBase& a = v.Abone_Ds;
    db::DataSetBase& r = v.Arac_Ds;

    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 4);
    duzen->setSpacing(4);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Abone Kayıt"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);

    auto* arac = new QHBoxLayout;
    arac->setContentsMargins(6, 0, 6, 0);
    ToolButton1 = new QToolButton(this);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Abone Bul"));
    ToolButton1->setToolTip(QStringLiteral("Abone Bul (F5)"));
    ToolButton2 = new QToolButton(this);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setText(QStringLiteral("Abonelik Uzat"));
    ToolButton2->setToolTip(QStringLiteral("Abonelik süresini uzat"));
    ToolButtonHesap = new QToolButton(this);
    ToolButtonHesap->setObjectName(QStringLiteral("ToolButtonHesap"));
    ToolButtonHesap->setText(QStringLiteral("Hesap Hareketi"));
    ToolButtonHesap->setToolTip(QStringLiteral("Abonenin hesabına yeni hareket gir"));
    // The buttons take no focus, so clicking one leaves the keyboard focus in the field being
    // edited.
    for (QToolButton* b : {ToolButton1, ToolButton2, ToolButtonHesap}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
        arac->addWidget(b);
    }
    arac->addStretch();
    duzen->addLayout(arac);
    // Each handler runs through ui::runGuarded; FormClose relies on its bool result to tell
    // whether the call succeeded.
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { ToolButton1Click(); }); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { ToolButton2Click(); }); });
    connect(ToolButtonHesap, &QToolButton::clicked, this,
            [this] { ui::runGuarded([this] { ToolButtonHesapClick(); }); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    duzen->addWidget(PageControl1, 1);

    // Pages are created without a parent; addTab reparents each page to the tab widget, which then
    // owns it.
    auto sayfaEkle = [this](const char* Ad, const QString& Baslik) {
        auto* s = new QWidget;
        s->setObjectName(QString::fromLatin1(Ad));
        PageControl1->addTab(s, Baslik);
        return s;
    };

    // ---- the subscriber
    TabAbone = sayfaEkle("TabAbone", QStringLiteral("Abone Bilgileri"));
    auto* sayfa = new QHBoxLayout(TabAbone);

    auto* sol = new QFormLayout;
    sol->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    DBEditADI = dbEdit(TabAbone, "DBEditADI", a, "ADI");
    DBEditSOYADI = dbEdit(TabAbone, "DBEditSOYADI", a, "SOYADI");
    DBEditISYERIADI = dbEdit(TabAbone, "DBEditISYERIADI", a, "ISYERIADI");
    DBEditVERGIDAIRE = dbEdit(TabAbone, "DBEditVERGIDAIRE", a, "VERGIDAIRE");
    DBEditVARGINO = dbEdit(TabAbone, "DBEditVARGINO", a, "VARGINO");
    DBEditEVTEL = dbEdit(TabAbone, "DBEditEVTEL", a, "EVTEL");
    DBEditISTEL = dbEdit(TabAbone, "DBEditISTEL", a, "ISTEL");
    DBEditCEPTEL = dbEdit(TabAbone, "DBEditCEPTEL", a, "CEPTEL");
    DBMemoADRES = memo(TabAbone, "DBMemoADRES", a, "ADRES", 150);
    DBMemoACIKLAMA = memo(TabAbone, "DBMemoACIKLAMA", a, "ACIKLAMA", 150);
    DBComboUYAR = new QComboBox(TabAbone);
    DBComboUYAR->setObjectName(QStringLiteral("DBComboUYAR"));
    DBComboUYAR->addItems({QStringLiteral("Uyarma (Kapalı)"), QStringLiteral("Sadece Girişte Uyar"),
                           QStringLiteral("Sadece Çıkışta Uyar"), QStringLiteral("Giriş ve Çıkışta Uyar")});
    // Combo positions map in order to the stored values "0" to "3", so choosing "Sadece Çıkışta
    // Uyar" stores "2".
    alanbag::Secenek(DBComboUYAR, a, QStringLiteral("UYAR"), {"0", "1", "2", "3"});
    auto* vergi = new QHBoxLayout;
    vergi->addWidget(DBEditVERGIDAIRE, 3);
    vergi->addWidget(DBEditVARGINO, 2);
    sol->addRow(etiket(QStringLiteral("Adı : "), TabAbone), DBEditADI);
    sol->addRow(etiket(QStringLiteral("Soyadı : "), TabAbone), DBEditSOYADI);
    sol->addRow(etiket(QStringLiteral("İşyeri Adı : "), TabAbone), DBEditISYERIADI);
    sol->addRow(etiket(QStringLiteral("Vergi Daire - No : "), TabAbone), vergi);
    sol->addRow(etiket(QStringLiteral("Ev Telefonu : "), TabAbone), DBEditEVTEL);
    sol->addRow(etiket(QStringLiteral("İş Telefonu : "), TabAbone), DBEditISTEL);
    sol->addRow(etiket(QStringLiteral("Cep Telefonu : "), TabAbone), DBEditCEPTEL);
    sol->addRow(etiket(QStringLiteral("Adresi : "), TabAbone), DBMemoADRES);
    sol->addRow(etiket(QStringLiteral("Açıklama : "), TabAbone), DBMemoACIKLAMA);
    sol->addRow(etiket(QStringLiteral("Vodavari Girişinde - Çıkışında"), TabAbone), DBComboUYAR);
    sayfa->addLayout(sol, 1);

    auto* sag = new QVBoxLayout;
    auto* aracKutusu = new QGroupBox(QStringLiteral("Araç Bilgileri"), TabAbone);
    aracKutusu->setObjectName(QStringLiteral("GroupBoxArac"));
    auto* aracDuzen = new QFormLayout(aracKutusu);
    DBEditPLAKA = dbEdit(aracKutusu, "DBEditPLAKA", a, "PLAKA");
    alanbag::BuyukHarf(DBEditPLAKA);
    DBEditMARKA = dbEdit(aracKutusu, "DBEditMARKA", a, "MARKA");
    DBEditMODEL = dbEdit(aracKutusu, "DBEditMODEL", a, "MODEL");
    DBEditRENK = dbEdit(aracKutusu, "DBEditRENK", a, "RENK");
    DBComboUCR_TURU = new QComboBox(aracKutusu);
    DBComboUCR_TURU->setObjectName(QStringLiteral("DBComboUCR_TURU"));
    // The combo is bound with no values yet; tarifeleriDoldur supplies the names and codes when
    // the card is first shown.
    alanbag::Secenek(DBComboUCR_TURU, a, QStringLiteral("UCR_TURU"), {});
    DBCheckAKTIF = new QCheckBox(QStringLiteral("Aktif"), aracKutusu);
    DBCheckAKTIF->setObjectName(QStringLiteral("DBCheckAKTIF"));
    // ToolButton2Click reads this same AKTIF field and refuses the extension when it holds "0".
    alanbag::Onay(DBCheckAKTIF, a, QStringLiteral("AKTIF"));
    DBDateABONELIKBITIS = new QDateEdit(aracKutusu);
    DBDateABONELIKBITIS->setObjectName(QStringLiteral("DBDateABONELIKBITIS"));
    alanbag::Tarih(DBDateABONELIKBITIS, a, QStringLiteral("ABONELIKBITIS"));
    DBEditAboneKartNo = dbEdit(aracKutusu, "DBEditAboneKartNo", a, "KARTNO");
    aracDuzen->addRow(etiket(QStringLiteral("Plaka : "), aracKutusu), DBEditPLAKA);
    aracDuzen->addRow(etiket(QStringLiteral("Marka : "), aracKutusu), DBEditMARKA);
    aracDuzen->addRow(etiket(QStringLiteral("Model : "), aracKutusu), DBEditMODEL);
    aracDuzen->addRow(etiket(QStringLiteral("Renk : "), aracKutusu), DBEditRENK);
    aracDuzen->addRow(etiket(QStringLiteral("Tarife : "), aracKutusu), DBComboUCR_TURU);
    aracDuzen->addRow(DBCheckAKTIF);
    aracDuzen->addRow(etiket(QStringLiteral("Bitiş Tarihi"), aracKutusu), DBDateABONELIKBITIS);
    aracDuzen->addRow(etiket(QStringLiteral("Kart No"), aracKutusu), DBEditAboneKartNo);
    sag->addWidget(aracKutusu);

    auto* parkKutusu = new QGroupBox(QStringLiteral("Park Girişleri"), TabAbone);
    parkKutusu->setObjectName(QStringLiteral("DBRadioGroupPARKGIRISI"));
    auto* parkDuzen = new QVBoxLayout(parkKutusu);
    DBRadioPARKGIRISI = new QButtonGroup(parkKutusu);
    const char* parkMetinleri[] = {"Cumartesi günleri gelmiyor", "Pazar günleri gelmiyor",
                                   "C.tesi ve Pazar günleri gelmiyor", "Tüm hafta geliyor"};
    // Each radio button's id equals its index 0 to 3, and alanbag::Grup maps these ids to the
    // stored values "0" to "3".
    for (int i = 0; i < 4; ++i) {
        auto* d = new QRadioButton(QString::fromUtf8(parkMetinleri[i]), parkKutusu);
        d->setObjectName(QStringLiteral("RadioPARKGIRISI%1").arg(i));
        DBRadioPARKGIRISI->addButton(d, i);
        parkDuzen->addWidget(d);
    }
    alanbag::Grup(DBRadioPARKGIRISI, a, QStringLiteral("PARKGIRISI"), {"0", "1", "2", "3"});
    sag->addWidget(parkKutusu);

    auto* yikamaKutusu = new QGroupBox(QStringLiteral("Aylık Ücretsiz Araç Yıkama Hakkı (Promosyon)"), TabAbone);
    yikamaKutusu->setObjectName(QStringLiteral("GroupBoxYikama"));
    auto* yikamaDuzen = new QGridLayout(yikamaKutusu);
    // Each spin box holds a monthly wash count from 0 to 999 and is bound to a subscriber field.
    // The label beside it shows what YikamaHaklariGoster computes.
    auto spin = [&](const char* Ad, const char* Alan) {
        auto* s = new QSpinBox(yikamaKutusu);
        s->setObjectName(QString::fromLatin1(Ad));
        s->setRange(0, 999);
        alanbag::Sayi(s, a, QString::fromLatin1(Alan));
        return s;
    };
    DBSpinDISYIKAMA = spin("DBSpinDISYIKAMA", "DISYIKAMA");
    DBSpinICYIKAMA = spin("DBSpinICYIKAMA", "ICYIKAMA");
    DBSpinICDISYIKAMA = spin("DBSpinICDISYIKAMA", "ICDISYIKAMA");
    LabelDisYikama = new QLabel(yikamaKutusu);
    LabelDisYikama->setObjectName(QStringLiteral("LabelDisYikama"));
    LabelIcYikama = new QLabel(yikamaKutusu);
    LabelIcYikama->setObjectName(QStringLiteral("LabelIcYikama"));
    LabelIcDisYikama = new QLabel(yikamaKutusu);
    LabelIcDisYikama->setObjectName(QStringLiteral("LabelIcDisYikama"));
    yikamaDuzen->addWidget(etiket(QStringLiteral("Dış"), yikamaKutusu), 0, 0);
    yikamaDuzen->addWidget(DBSpinDISYIKAMA, 0, 1);
    yikamaDuzen->addWidget(LabelDisYikama, 0, 2);
    yikamaDuzen->addWidget(etiket(QStringLiteral("İç"), yikamaKutusu), 1, 0);
    yikamaDuzen->addWidget(DBSpinICYIKAMA, 1, 1);
    yikamaDuzen->addWidget(LabelIcYikama, 1, 2);
    yikamaDuzen->addWidget(etiket(QStringLiteral("İç ve Dış"), yikamaKutusu), 2, 0);
    yikamaDuzen->addWidget(DBSpinICDISYIKAMA, 2, 1);
    yikamaDuzen->addWidget(LabelIcDisYikama, 2, 2);
    // Only the third column stretches, so the labels with the remaining rights take the spare
    // width.
    yikamaDuzen->setColumnStretch(2, 1);
    sag->addWidget(yikamaKutusu);
    sag->addStretch();
    sayfa->addLayout(sag, 1);

    // ---- the further vehicles
    TabAraclar = sayfaEkle("TabAraclar", QStringLiteral("Diğer Araçlar"));
    auto* aDuzen = new QVBoxLayout(TabAraclar);
    auto* isyeri = new QFormLayout;
    EditIsyeri = new QLineEdit(TabAraclar);
    EditIsyeri->setObjectName(QStringLiteral("EditIsyeri"));
    EditIsyeri->setReadOnly(true);
    EditIsyeri->setFocusPolicy(Qt::NoFocus);
    isyeri->addRow(etiket(QStringLiteral("İşyeri Adı : "), TabAraclar), EditIsyeri);
    aDuzen->addLayout(isyeri);
    // The vehicle grid is read-only; vehicles are changed through the fields below it and through
    // BiDiDBNavigator2.
    DBGridArac = new TMVRXDBGrid(TabAraclar);
    DBGridArac->setObjectName(QStringLiteral("DBGridArac"));
    DBGridArac->setReadOnly(true);
    DBGridArac->setDataSet(&r);
    DBGridArac->addColumn(QStringLiteral("SOFOR"), QStringLiteral("Şoför Adı Soyadı"), 150);
    DBGridArac->addColumn(QStringLiteral("PLAKA"), QStringLiteral("Plaka"), 90);
    DBGridArac->addColumn(QStringLiteral("MARKA"), QStringLiteral("Marka"), 90);
    DBGridArac->addColumn(QStringLiteral("MODEL"), QStringLiteral("Model"), 50);
    DBGridArac->addColumn(QStringLiteral("RENK"), QStringLiteral("Renk"), 80);
    DBGridArac->addColumn(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 200);
    aDuzen->addWidget(DBGridArac, 1);
    auto* aracForm = new QGridLayout;
    DBEditSOFOR = dbEdit(TabAraclar, "DBEditSOFOR", r, "SOFOR");
    DBEditAracPLAKA = dbEdit(TabAraclar, "DBEditAracPLAKA", r, "PLAKA");
    alanbag::BuyukHarf(DBEditAracPLAKA);
    DBEditAracMARKA = dbEdit(TabAraclar, "DBEditAracMARKA", r, "MARKA");
    DBEditAracMODEL = dbEdit(TabAraclar, "DBEditAracMODEL", r, "MODEL");
    DBEditAracRENK = dbEdit(TabAraclar, "DBEditAracRENK", r, "RENK");
    DBMemoAracACIKLAMA = memo(TabAraclar, "DBMemoAracACIKLAMA", r, "ACIKLAMA", 200);
    DBComboAracUCR_TURU = new QComboBox(TabAraclar);
    DBComboAracUCR_TURU->setObjectName(QStringLiteral("DBComboAracUCR_TURU"));
    alanbag::Secenek(DBComboAracUCR_TURU, r, QStringLiteral("UCR_TURU"), {});
    DBEditAboneKartNoArac = dbEdit(TabAraclar, "DBEditAboneKartNoArac", r, "KARTNO");
    aracForm->addWidget(etiket(QStringLiteral("Şoför Adı Soyadı : "), TabAraclar), 0, 0);
    aracForm->addWidget(DBEditSOFOR, 0, 1, 1, 3);
    aracForm->addWidget(etiket(QStringLiteral("Plaka : "), TabAraclar), 1, 0);
    aracForm->addWidget(DBEditAracPLAKA, 1, 1);
    aracForm->addWidget(etiket(QStringLiteral("Marka : "), TabAraclar), 1, 2);
    aracForm->addWidget(DBEditAracMARKA, 1, 3);
    aracForm->addWidget(etiket(QStringLiteral("Model : "), TabAraclar), 2, 0);
    aracForm->addWidget(DBEditAracMODEL, 2, 1);
    aracForm->addWidget(etiket(QStringLiteral("Renk : "), TabAraclar), 2, 2);
    aracForm->addWidget(DBEditAracRENK, 2, 3);
    aracForm->addWidget(etiket(QStringLiteral("Tarife : "), TabAraclar), 3, 0);
    aracForm->addWidget(DBComboAracUCR_TURU, 3, 1);
    aracForm->addWidget(etiket(QStringLiteral("Abone Kart No : "), TabAraclar), 3, 2);
    aracForm->addWidget(DBEditAboneKartNoArac, 3, 3);
    aracForm->addWidget(etiket(QStringLiteral("Açıklama : "), TabAraclar), 4, 0);
    aracForm->addWidget(DBMemoAracACIKLAMA, 4, 1, 1, 3);
    aracForm->setColumnStretch(1, 1);
    aracForm->setColumnStretch(3, 1);
    aDuzen->addLayout(aracForm);
    BiDiDBNavigator2 = new TBiDiDBNavigator(TabAraclar);
    BiDiDBNavigator2->setObjectName(QStringLiteral("BiDiDBNavigator2"));
    using N = TBiDiDBNavigator;
    // Only these eight buttons show. Deleting a vehicle asks for no confirmation, because
    // SetConfirmDelete is false.
    BiDiDBNavigator2->SetVisibleButtons(N::ButtonBit(N::nbPrior) | N::ButtonBit(N::nbNext) |
                                        N::ButtonBit(N::nbInsert) | N::ButtonBit(N::nbDelete) |
                                        N::ButtonBit(N::nbEdit) | N::ButtonBit(N::nbPost) |
                                        N::ButtonBit(N::nbCancel) | N::ButtonBit(N::nbRefresh));
    BiDiDBNavigator2->SetConfirmDelete(false);
    BiDiDBNavigator2->SetDataSource(&r);
    // The card's keys move the subscriber, not the vehicle.
    for (QAction* k : BiDiDBNavigator2->ShortcutActions())
        k->setShortcut(QKeySequence());
    BiDiDBNavigator2->setFixedHeight(28);
    aDuzen->addWidget(BiDiDBNavigator2);

    // This navigator drives the subscriber data set; here too a delete asks for no confirmation.
    BiDiDBNavigator1 = new TBiDiDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetConfirmDelete(false);
    BiDiDBNavigator1->SetDataSource(&a);
    // Its keys (Ctrl+PgUp, PgUp, PgDn, Ctrl+PgDn, Ctrl+F2, Ctrl+F3, Alt+F2,
    // F3) work wherever the focus is on the card.
    BiDiDBNavigator1->SetDataSourceAct(&a);
    BiDiDBNavigator1->SetActionList(this);
    BiDiDBNavigator1->setFixedHeight(30);
    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(6, 0, 6, 0);
    alt->addWidget(BiDiDBNavigator1, 1);
    duzen->addLayout(alt);

    alanbag::OdakRenkleri(this);
    resize(900, 620);
}

// F5 runs the same subscriber search as ToolButton1, matching that button's tooltip.
void TK_AboneF::kisayollar() {
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this] { ui::runGuarded([this] { ToolButton1Click(); }); });
}

// Maps a field name, in any case, to the widget that edits it. Widgets that are not DBEdits are
// listed by hand; the rest are found by name, so "soyadi" gives DBEditSOYADI. findChild searches
// all descendants, so vehicle-tab edits such as DBEditSOFOR are found as well. When no widget
// matches, findChild returns null.
QWidget* TK_AboneF::AlanKontrolu(const QString& AlanAdi) const {
    const QString ad = AlanAdi.toUpper();
    if (ad == QLatin1String("ADRES"))
        return DBMemoADRES;
    if (ad == QLatin1String("ACIKLAMA"))
        return DBMemoACIKLAMA;
    if (ad == QLatin1String("ABONELIKBITIS"))
        return DBDateABONELIKBITIS;
    if (ad == QLatin1String("UCR_TURU"))
        return DBComboUCR_TURU;
    if (ad == QLatin1String("UYAR"))
        return DBComboUYAR;
    if (ad == QLatin1String("AKTIF"))
        return DBCheckAKTIF;
    return findChild<QWidget*>(QStringLiteral("DBEdit") + ad);
}

// Fills both tariff combos with the same list: "Standart" with code "0" first, then the tariffs.
// Codes that are whole numbers are rewritten without a fraction, so "3.0" becomes "3", while "2.5"
// or a non-numeric code stays as it is. Each combo is cleared first, so refilling it never adds
// duplicate items.
void TK_AboneF::tarifeleriDoldur() {
    QStringList isimler, kodlar;
    TarifeListesiDoldur(nullptr, &isimler, &kodlar);
    isimler.prepend(QStringLiteral("Standart"));
    kodlar.prepend(QStringLiteral("0"));
    for (QString& k : kodlar) {
        bool sayi = false;
        const double n = k.toDouble(&sayi);
        // A value equal to its truncation to qint64 is a whole number and is printed in integer
        // form.
        if (sayi && n == static_cast<qint64>(n))
            k = QString::number(static_cast<qint64>(n));
    }
    for (QComboBox* c : {DBComboUCR_TURU, DBComboAracUCR_TURU}) {
        c->clear();
        c->addItems(isimler);
        alanbag::SecenekleriYenile(c, kodlar);
    }
}

// Runs only once, from the first showEvent. If the subscriber data set is already open it is
// refreshed to reload its rows; otherwise it is opened. The first page, the wash labels and the
// focus on the name edit then follow in that order.
void TK_AboneF::FormShow() {
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, -1);
    setWindowTitle(QStringLiteral("Abone Kayıt"));
    tarifeleriDoldur();
    TD_Genel& v = *D_Genel;
    if (v.Abone_Ds.active())
        v.Abone_Ds.refresh();
    else
        v.Abone_Ds.open();
    PageControl1->setCurrentWidget(TabAbone);
    YikamaHaklariGoster();
    DBEditADI->setFocus();
}

void TK_AboneF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // gosterildi_ limits FormShow to the first show, so later shows neither refill the tariffs nor
    // refresh the data set.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    ui::runGuarded([this] { FormShow(); });
}

// Uses the current subscriber's key, which is 0 when the data set is closed or empty, and shows
// its company name on the vehicle tab. A key of 0 or below clears the three labels. Otherwise
// AboneYikamaHakki fills b with each right and what remains of it this month.
void TK_AboneF::YikamaHaklariGoster() {
    TD_Genel& v = *D_Genel;
    db::DataSet& a = v.Abone_Ds;
    const double kod = a.active() && !a.isEmpty() ? a.fieldByName(QStringLiteral("BLABONEKODU")).asFloat() : 0.0;
    EditIsyeri->setText(a.active() && !a.isEmpty() ? a.fieldByName(QStringLiteral("ISYERIADI")).asString() : QString());
    if (kod <= 0) {
        for (QLabel* l : {LabelIcYikama, LabelDisYikama, LabelIcDisYikama})
            l->clear();
        return;
    }
    TAboneInfoRec b;
    v.AboneYikamaHakki(false, b, kod);
    // The month comes from ProgramTarihi, 1 to 12, and becomes an index from 0 to 11 into
    // AyAdlari.
    const QString ay = QString::fromUtf8(AyAdlari[static_cast<size_t>(ProgramTarihi.month() - 1)]);
    // A right of 0 or less shows the "no right" text. A remainder below 1 shows that the month's
    // rights are used up. Otherwise the remainder is shown. For example, IcYikama 2 with IcKalan 0
    // in May gives "Mayıs haklarını kullandı".
    auto yaz = [&](QLabel* l, int Hak, int Kalan, const QString& Yok) {
        if (Hak <= 0)
            l->setText(Yok);
        else if (Kalan < 1)
            l->setText(ay + QStringLiteral(" haklarını kullandı"));
        else
            l->setText(QStringLiteral("%1 Ad. Kaldı.").arg(Kalan));
    };
    yaz(LabelIcYikama, b.IcYikama, b.IcKalan, QStringLiteral("İç Yıkama Hakkı Yok"));
    yaz(LabelDisYikama, b.DisYikama, b.DisKalan, QStringLiteral("Dış Yıkama Hakkı Yok"));
    yaz(LabelIcDisYikama, b.IcDisYikama, b.IcDisKalan, QStringLiteral("İç - Dış Yıkama Hakkı Yok"));
}

// Opens the search window. Any AboneAraSecilenKod other than -1 is taken as the chosen key, and
// the subscriber data set moves to the row with that key.
void TK_AboneF::ToolButton1Click() {
    FormAcGoster(A_AboneAraF, true);
    if (AboneAraSecilenKod != -1)
        D_Genel->Abone_Ds.locate(QStringLiteral("BLABONEKODU"), AboneAraSecilenKod);
}

// The permission check comes first, then a refusal while the subscriber is being edited, then a
// refusal when AKTIF holds "0". A closed or empty data set passes the AKTIF check.
void TK_AboneF::ToolButton2Click() {
    TD_Genel& v = *D_Genel;
    if (!v.DataSetYetkiKontrol(4, QStringLiteral("ABONEUZATMA")))
        return;
    db::DataSet& a = v.Abone_Ds;
    if (a.editing()) {
        MesajGoster(QStringLiteral("Öncelikle abone üzerinde yapılan değişiklikleri kaydediniz."), MesajTipi);
        return;
    }
    if (a.active() && !a.isEmpty() && a.fieldByName(QStringLiteral("AKTIF")).asString() == QLatin1String("0")) {
        MesajGoster(QStringLiteral("Bu abonenin aboneliği aktif değil."), MesajTipi);
        return;
    }
    // The extension form is a window of its own; without it the user is
    // told so.
    if (FormAcici && FormAcici->FormKayitli(QStringLiteral("TK_AboneUzatF")))
        FormAcici->FormAc(QStringLiteral("TK_AboneUzatF"));
    else
        MesajGoster(kUzatmaYok, MesajTipi);
}

// Refuses while the subscriber is being edited, and does nothing when there is no subscriber row
// to attach a movement to.
void TK_AboneF::ToolButtonHesapClick() {
    db::DataSet& a = D_Genel->Abone_Ds;
    if (a.editing()) {
        MesajGoster(QStringLiteral("Öncelikle abone üzerinde yapılan değişiklikleri kaydediniz."), MesajTipi);
        return;
    }
    if (!a.active() || a.isEmpty())
        return;
    // The movement card starts a new movement of the subscriber shown here.
    if (FormAcici)
        FormAcici->FormAc(QStringLiteral("TK_AboneHrkGirisF"));
}

// Returns whether the dialog may close. With no pending edit it closes at once. "Yes" posts and
// closes only if the post succeeded and the data set left edit mode. "No" cancels the changes and
// closes. Any other answer keeps the card open.
bool TK_AboneF::FormClose() {
    db::DataSet& a = D_Genel->Abone_Ds;
    if (!a.editing())
        return true;
    const int cevap = MesajSoruIptal(QStringLiteral("Yapılan değişiklikler kaydedilsin mi?"));
    if (cevap == IDYES)
        return ui::runGuarded([&] { a.post(); }) && !a.editing();
    if (cevap == IDNO) {
        ui::runGuarded([&] { a.cancel(); });
        return true;
    }
    return false;
}

// QDialog routes Escape and the window's close button here. kapaniyor_ ignores a second close
// request while FormClose is still asking its question; the dialog closes only when FormClose
// allows it.
void TK_AboneF::reject() {
    if (kapaniyor_)
        return;
    kapaniyor_ = true;
    const bool kapat = FormClose();
    kapaniyor_ = false;
    if (kapat)
        QDialog::reject();
}
