/*
 * Edits the fee tariffs stored in AYARUCRET. Tarife_DS holds the masters (BLMASKODU 0 or null) and
 * AyarUcret_DS holds the dated versions of the current master (BLMASKODU equal to the master's
 * key); both share Tarife_Tr. Scrolling the master reopens its versions, and every post and delete
 * commits retaining. The before-post handlers check the price limit and required fields, rebuild
 * the tier starts, zero the fields the calculation type does not use, and draw keys from
 * AYARUCRET_GEN. After a master is saved, its unit is copied to its versions, a first version is
 * written if it has none, and the main window's tariff list is refilled. Closing asks about
 * unsaved changes in both datasets, then reopens the data module's tariff queries.
 */
#include "records/tariffs/K_TarifeU.h"

#include "components/AlanBaglari.h"
#include "components/BiDiDBNavigator.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/ParaKurallari.h"
#include "records/KayitPenceresiU.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/SilentAbort.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QScopeGuard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Ds = db::DataSetBase;

const QString kVeriGir = QStringLiteral("Bu alana veri girmelisiniz : ");

// These helpers look fields up by a Latin-1 name; fieldByName is what reports a name that is not
// in the dataset.
double sayi(Ds& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asFloat(); }
int tamsayi(Ds& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asInteger(); }
QString metin(Ds& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asString(); }
void yaz(Ds& ds, const char* alan, const QVariant& d) { ds.fieldByName(QString::fromLatin1(alan)).setValue(d); }
// The key is cut to integer text, for example 12.0 to "12", because it is pasted straight into the
// WHERE clauses of TarifeKullanimi.
QString anahtarMetni(double k) { return QString::number(static_cast<qint64>(k)); }

// The permission check for an insert, edit or delete. When DataSetYetkiKontrol refuses,
// ui::SilentAbort is thrown from the before-handler, so the operation that called it does not go
// ahead.
void yetki(int tip, const char* ad) {
    if (!D_Genel->DataSetYetkiKontrol(tip, QString::fromLatin1(ad)))
        throw ui::SilentAbort();
}

// These are the money fields besides UCRET1-24. Both ParaFormatlariniAyarla and TutarSiniriDenetle
// read this list, so a money field added here gets both its format and the limit check.
const char* const kParaAlanlari[] = {"ABONELIKUCRETI", "ICYIKAMA", "DISYIKAMA", "ICDISYIKAMA", "PESINUCRET",
                                     "SABIT_PARK_UCRETI", "GUNLUK", "GUN_YUZDE1", "GUN_YUZDE2", "GUN_YUZDE3",
                                     "GUN_YUZDE4"};

} // namespace

// Each tier starts where the previous one ends: GUN1 is always 0, and GUN4_1 is one past the start
// of the last tier. For example, GUN1_1=3, GUN2_1=7 and GUN3_1=15 give GUN2=3, GUN3=7, GUN4=15 and
// GUN4_1=16. The tier-start edits are read-only, so this function is the only place those fields
// are set.
void TarifeKademeleriniDuzenle(db::DataSetBase& ds) {
    yaz(ds, "GUN1", 0);
    yaz(ds, "GUN2", tamsayi(ds, "GUN1_1"));
    yaz(ds, "GUN3", tamsayi(ds, "GUN2_1"));
    yaz(ds, "GUN4", tamsayi(ds, "GUN3_1"));
    yaz(ds, "GUN4_1", tamsayi(ds, "GUN4") + 1);
}

// Both datasets run in the one Tarife_Tr. A master and the versions changed with it are therefore
// committed or rolled back together.
TK_TarifeF::TK_TarifeF(TKayitPenceresi& AnaPencere, QWidget* Ust)
    : QDialog(Ust),
      Tarife_Tr(D_Genel->Vandrel_DB),
      Tarife_DS(D_Genel->Vandrel_DB, Tarife_Tr, QStringLiteral("Tarife_DS")),
      AyarUcret_DS(D_Genel->Vandrel_DB, Tarife_Tr, QStringLiteral("AyarUcret_DS")),
      pencere_(AnaPencere) {
    setObjectName(QStringLiteral("K_TarifeF"));
    setWindowTitle(QStringLiteral("Tarife Tanımları"));

    // COALESCE makes a null BLMASKODU count as a master, the same as 0.
    Tarife_DS.setSelectSql(
        QStringLiteral("SELECT * FROM AYARUCRET\nWHERE COALESCE(BLMASKODU,0) = 0\nORDER BY TARIFE_TURU, BLUCRKODU"));
    // SAATDAKIKA_STR is not stored in the table. Tarife_DSCalcFields fills it from SAATDAKIKA for
    // the grid's "Ücretlendirme" column.
    Tarife_DS.addField(QStringLiteral("SAATDAKIKA_STR"), db::FieldType::String, 10, true);
    AyarUcret_DS.setSelectSql(QStringLiteral(
        "SELECT * FROM AYARUCRET\nWHERE  BLMASKODU > 0 AND BLMASKODU=:MASKODU\nORDER BY TARIFE_TARIHI"));
    // MASKODU stays 0 until a master is current; because of BLMASKODU > 0, the query then returns
    // no rows.
    AyarUcret_DS.setParam(QStringLiteral("MASKODU"), 0);
    // MGenelBilgi holds one row (appended at the end of the constructor) whose LABEL_SAATDK
    // carries the unit text.
    MGenelBilgi.addField(QStringLiteral("LABEL_SAATDK"), db::FieldType::String, 30);

    // bagla turns a member function into the dataset's handler, so each event below calls the
    // matching method on this form.
    auto bagla = [this](db::DataSetBase::Handler& h, void (TK_TarifeF::*f)(Ds&)) {
        h = [this, f](Ds& d) { (this->*f)(d); };
    };
    // afterOpen uses the scroll handler, so the first master after opening also loads its
    // versions, unit labels and layout.
    bagla(Tarife_DS.afterOpen, &TK_TarifeF::Tarife_DSAfterScroll);
    bagla(Tarife_DS.afterScroll, &TK_TarifeF::Tarife_DSAfterScroll);
    bagla(Tarife_DS.beforeInsert, &TK_TarifeF::Tarife_DSBeforeInsert);
    bagla(Tarife_DS.afterInsert, &TK_TarifeF::Tarife_DSAfterInsert);
    bagla(Tarife_DS.beforeEdit, &TK_TarifeF::Tarife_DSBeforeEdit);
    bagla(Tarife_DS.beforePost, &TK_TarifeF::Tarife_DSBeforePost);
    bagla(Tarife_DS.afterPost, &TK_TarifeF::Tarife_DSAfterPost);
    bagla(Tarife_DS.beforeDelete, &TK_TarifeF::Tarife_DSBeforeDelete);
    bagla(Tarife_DS.afterDelete, &TK_TarifeF::Tarife_DSAfterDelete);
    bagla(Tarife_DS.afterCancel, &TK_TarifeF::Tarife_DSAfterCancel);
    bagla(Tarife_DS.onCalcFields, &TK_TarifeF::Tarife_DSCalcFields);
    bagla(AyarUcret_DS.beforeInsert, &TK_TarifeF::AyarUcret_DSBeforeInsert);
    bagla(AyarUcret_DS.afterInsert, &TK_TarifeF::AyarUcret_DSAfterInsert);
    bagla(AyarUcret_DS.beforeEdit, &TK_TarifeF::AyarUcret_DSBeforeEdit);
    bagla(AyarUcret_DS.beforePost, &TK_TarifeF::AyarUcret_DSBeforePost);
    bagla(AyarUcret_DS.afterPost, &TK_TarifeF::AyarUcret_DSAfterPost);
    // Deleting a version shares the after-post handler: both only commit retaining.
    bagla(AyarUcret_DS.afterDelete, &TK_TarifeF::AyarUcret_DSAfterPost);
    bagla(AyarUcret_DS.beforeDelete, &TK_TarifeF::AyarUcret_DSBeforeDelete);

    // --- layout ---
    auto* kok = new QVBoxLayout(this);
    auto* baslik = new TMVFormHeader(this, QStringLiteral("Tarife Tanımları"));
    baslik->setObjectName(QStringLiteral("MVFormHeader1"));
    kok->addWidget(baslik);
    auto* govde = new QHBoxLayout;
    kok->addLayout(govde, 1);

    // Left: the masters.
    auto* sol = new QVBoxLayout;
    govde->addLayout(sol, 1);
    BiDiDBNavigator1 = new TBiDiDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetDataSource(&Tarife_DS);
    // The navigator's delete goes through TarifeSil, which rolls back on a database error. The
    // SilentAbort afterwards stops the navigator from running its own delete a second time.
    BiDiDBNavigator1->BeforeAction = [this](TBiDiDBNavigator*, TBiDiDBNavigator::TNavigateBtn b) {
        if (b == TBiDiDBNavigator::nbDelete) {
            TarifeSil();
            throw ui::SilentAbort();
        }
    };
    sol->addWidget(BiDiDBNavigator1);
    DBGrid1 = new TMVRXDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(&Tarife_DS);
    DBGrid1->addColumn(QStringLiteral("TANIMI"), QStringLiteral("Tanım Adı"), 180);
    DBGrid1->addColumn(QStringLiteral("SAATDAKIKA_STR"), QStringLiteral("Ücretlendirme"), 80);
    sol->addWidget(DBGrid1, 1);

    // Right: the master's panel.
    auto* sag = new QVBoxLayout;
    govde->addLayout(sag, 3);
    auto* ust = new QGridLayout;
    sag->addLayout(ust);
    ust->addWidget(new QLabel(QStringLiteral("Tanım Adı"), this), 0, 0);
    DBEditTANIMI = edit(QStringLiteral("DBEditTANIMI"), Tarife_DS, QStringLiteral("TANIMI"));
    ust->addWidget(DBEditTANIMI, 0, 1, 1, 3);
    auto* birimKutusu = new QGroupBox(QStringLiteral("Ücretlendirme"), this);
    // Degerler is matched to buttons by position. "Saat" (id 0) writes "0" and "Dakika" (id 1)
    // writes "1".
    RadioSAATDAKIKA = secimKutusu(birimKutusu, {QStringLiteral("Saat"), QStringLiteral("Dakika")},
                                  {QStringLiteral("0"), QStringLiteral("1")}, Tarife_DS, QStringLiteral("SAATDAKIKA"));
    ust->addWidget(birimKutusu, 1, 0, 1, 2);
    auto* hesapKutusu = new QGroupBox(QStringLiteral("Hesaplama Türü"), this);
    RadioHESAPLAMA_TURU = secimKutusu(hesapKutusu, {QStringLiteral("Günlük"), QStringLiteral("Kademeli")},
                                      {QStringLiteral("1"), QStringLiteral("2")}, Tarife_DS,
                                      QStringLiteral("HESAPLAMA_TURU"));
    ust->addWidget(hesapKutusu, 1, 2);
    auto* detayKutusu = new QGroupBox(QStringLiteral("Detay Türü"), this);
    RadioDETAY_KULLAN = secimKutusu(detayKutusu, {QStringLiteral("Normal Tarife"), QStringLiteral("Detaylı Tarife")},
                                    {QStringLiteral("1"), QStringLiteral("2")}, Tarife_DS,
                                    QStringLiteral("DETAY_KULLAN"));
    ust->addWidget(detayKutusu, 1, 3);

    // Bands: three pages of eight.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const QString sayfaAdlari[] = {QStringLiteral("Süreler1"), QStringLiteral("Süreler2"),
                                   QStringLiteral("Süreler 3")};
    // n = s*8 + r + 1 numbers the bands 1-8, 9-16 and 17-24 across the three pages; for example,
    // s=2, r=3 gives BITIS20 and UCRET20.
    for (int s = 0; s < 3; ++s) {
        auto* sayfa = new QWidget(PageControl1);
        auto* g = new QGridLayout(sayfa);
        for (int r = 0; r < 8; ++r) {
            const int n = s * 8 + r + 1;
            g->addWidget(new QLabel(QStringLiteral("0"), sayfa), r, 0);
            g->addWidget(new QLabel(QStringLiteral("-"), sayfa), r, 1);
            g->addWidget(edit(QStringLiteral("DBEditBITIS%1").arg(n), Tarife_DS, QStringLiteral("BITIS%1").arg(n)), r,
                         2);
            auto* birim = new QLabel(sayfa);
            birim->setObjectName(QStringLiteral("LabelBirim%1").arg(n));
            // These labels have no text yet; SureBirimiEtiketle writes "saat arası" or "dk. arası"
            // into all of them.
            BirimEtiketleri.push_back(birim);
            g->addWidget(birim, r, 3);
            auto* ucret = edit(QStringLiteral("DBEditUCRET%1").arg(n), Tarife_DS, QStringLiteral("UCRET%1").arg(n));
            // Each money edit is recorded so TutarSiniriDenetle can move the focus to the field
            // that broke the limit.
            paraEditleri_.push_back(ucret);
            g->addWidget(ucret, r, 4);
        }
        PageControl1->addTab(sayfa, sayfaAdlari[s]);
    }
    PageControl1->setCurrentIndex(0);
    sag->addWidget(PageControl1);

    // Prices.
    auto* fiyatlar = new QGridLayout;
    sag->addLayout(fiyatlar);
    const std::pair<const char*, const char*> fiyatAlanlari[] = {
        {"ABONELIKUCRETI", "Aylık Abonelik Ücreti"}, {"ICYIKAMA", "İç Temizlik Ücreti"},
        {"DISYIKAMA", "Dış Yıkama Ücreti"},          {"ICDISYIKAMA", "İç ve Dış Yıkama Ücreti"},
        {"PESINUCRET", "Peşin Ödeme Ücreti"},        {"SABIT_PARK_UCRETI", "Sabit Park Ücreti"}};
    int satir = 0;
    for (const auto& [alan, baslikMetni] : fiyatAlanlari) {
        const QString a = QString::fromLatin1(alan);
        QString etiket = QString::fromUtf8(baslikMetni);
        if (a == QLatin1String("PESINUCRET"))
            etiket += QStringLiteral("\n(Maks. 24 Saat)");
        // Two prices per grid row. For example, satir 5 goes to row 2, with its label in column 2
        // and its edit in column 3.
        fiyatlar->addWidget(new QLabel(etiket, this), satir / 2, (satir % 2) * 2);
        auto* e = edit(QStringLiteral("DBEdit") + a, Tarife_DS, a);
        paraEditleri_.push_back(e);
        fiyatlar->addWidget(e, satir / 2, (satir % 2) * 2 + 1);
        if (a == QLatin1String("SABIT_PARK_UCRETI"))
            DBEditSABIT_PARK_UCRETI = e;
        ++satir;
    }
    CheckSURE_HESABINI_SAATSIZYAP = new QCheckBox(QStringLiteral("Park Süresini hesaplarken saati dahil etme"), this);
    CheckSURE_HESABINI_SAATSIZYAP->setObjectName(QStringLiteral("CheckSURE_HESABINI_SAATSIZYAP"));
    alanbag::Onay(CheckSURE_HESABINI_SAATSIZYAP, Tarife_DS, QStringLiteral("SURE_HESABINI_SAATSIZYAP"));
    sag->addWidget(CheckSURE_HESABINI_SAATSIZYAP);
    CheckIND_UYGULA = new QCheckBox(QStringLiteral("İndirim Uygula"), this);
    CheckIND_UYGULA->setObjectName(QStringLiteral("CheckIND_UYGULA"));
    alanbag::Onay(CheckIND_UYGULA, Tarife_DS, QStringLiteral("IND_UYGULA"));
    sag->addWidget(CheckIND_UYGULA);
    // After a click, the layout is worked out again from the field's new value. Discount fields
    // and the fixed price appear or hide at once.
    for (QCheckBox* k : {CheckSURE_HESABINI_SAATSIZYAP, CheckIND_UYGULA})
        connect(k, &QCheckBox::clicked, this, [this] { ui::runGuarded([this] { GorunumAyarla(); }); });
    GroupIndirim = new QGroupBox(this);
    GroupIndirim->setObjectName(QStringLiteral("GroupIndirim"));
    {
        auto* g = new QGridLayout(GroupIndirim);
        g->addWidget(new QLabel(QStringLiteral("İndirim Başlangıcı (Ay Sonra)"), GroupIndirim), 0, 0);
        g->addWidget(edit(QStringLiteral("DBEditIND_BASLAMA_SURESI"), Tarife_DS, QStringLiteral("IND_BASLAMA_SURESI")),
                     0, 1);
        g->addWidget(new QLabel(QStringLiteral("İndirim Oranı"), GroupIndirim), 1, 0);
        g->addWidget(edit(QStringLiteral("DBEditIND_ORANI"), Tarife_DS, QStringLiteral("IND_ORANI")), 1, 1);
    }
    sag->addWidget(GroupIndirim);

    // Normal tariff: the master's daily price and tiers.
    PanelNormal = new QWidget(this);
    PanelNormal->setObjectName(QStringLiteral("PanelNormal"));
    {
        auto* v = new QVBoxLayout(PanelNormal);
        v->setContentsMargins(0, 0, 0, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Günlük Ücret"), PanelNormal));
        DBEditGUNLUK = edit(QStringLiteral("DBEditGUNLUK"), Tarife_DS, QStringLiteral("GUNLUK"));
        paraEditleri_.push_back(DBEditGUNLUK);
        h->addWidget(DBEditGUNLUK);
        v->addLayout(h);
        GroupKademe = kademeGrubu(QStringLiteral("GroupKademe"), Tarife_DS);
        v->addWidget(GroupKademe);
    }
    sag->addWidget(PanelNormal);

    // Dated tariff: the versions.
    GroupTarifeDetay = new QGroupBox(QStringLiteral("Tarife Detay"), this);
    GroupTarifeDetay->setObjectName(QStringLiteral("GroupTarifeDetay"));
    {
        auto* h = new QHBoxLayout(GroupTarifeDetay);
        auto* solD = new QVBoxLayout;
        BiDiDBNavigator2 = new TBiDiDBNavigator(GroupTarifeDetay);
        BiDiDBNavigator2->setObjectName(QStringLiteral("BiDiDBNavigator2"));
        BiDiDBNavigator2->SetDataSource(&AyarUcret_DS);
        solD->addWidget(BiDiDBNavigator2);
        DBGridDetay = new TMVRXDBGrid(GroupTarifeDetay);
        DBGridDetay->setObjectName(QStringLiteral("DBGridDetay"));
        DBGridDetay->setReadOnly(true);
        DBGridDetay->setDataSet(&AyarUcret_DS);
        DBGridDetay->addColumn(QStringLiteral("TARIFE_TARIHI"), QStringLiteral("Tarife Başlangıç Tarihi"), 140);
        DBGridDetay->addColumn(QStringLiteral("GUNLUK"), QStringLiteral("Günlük Ücret"), 90);
        solD->addWidget(DBGridDetay, 1);
        h->addLayout(solD, 1);
        auto* sagD = new QVBoxLayout;
        auto* g = new QGridLayout;
        g->addWidget(new QLabel(QStringLiteral("Geçerli Olduğu Tarih"), GroupTarifeDetay), 0, 0);
        DBEditTARIFE_TARIHI =
            edit(QStringLiteral("DBEditTARIFE_TARIHI"), AyarUcret_DS, QStringLiteral("TARIFE_TARIHI"));
        g->addWidget(DBEditTARIFE_TARIHI, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Günlük Ücret"), GroupTarifeDetay), 1, 0);
        DBEditDetayGUNLUK = edit(QStringLiteral("DBEditDetayGUNLUK"), AyarUcret_DS, QStringLiteral("GUNLUK"));
        g->addWidget(DBEditDetayGUNLUK, 1, 1);
        sagD->addLayout(g);
        GroupDetayKademe = kademeGrubu(QStringLiteral("GroupDetayKademe"), AyarUcret_DS);
        sagD->addWidget(GroupDetayKademe);
        h->addLayout(sagD, 2);
    }
    sag->addWidget(GroupTarifeDetay);
    sag->addStretch(1);

    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("ButtonKapat"));
    connect(kapat, &QPushButton::clicked, this, &QDialog::close);
    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    alt->addWidget(kapat);
    kok->addLayout(alt);
    resize(1100, 700);

    ParaFormatlariniAyarla();
    pencere_.FormAyar(this, nullptr, 14);
    setWindowTitle(QStringLiteral("Tarife Tanımları"));
    // A single in-memory row is created so SureBirimiEtiketle always has a record to edit.
    MGenelBilgi.open();
    MGenelBilgi.append();
    MGenelBilgi.post();
    YenidenAc(Tarife_DS);
    GorunumAyarla();
}

// The views are detached before the datasets close. Pending edits are cancelled, so closing the
// window never posts them. A failed commit is swallowed because a destructor must not throw.
TK_TarifeF::~TK_TarifeF() {
    DBGrid1->setDataSet(nullptr);
    DBGridDetay->setDataSet(nullptr);
    BiDiDBNavigator1->SetDataSource(nullptr);
    BiDiDBNavigator2->SetDataSource(nullptr);
    if (Tarife_DS.editing())
        Tarife_DS.cancel();
    if (AyarUcret_DS.editing())
        AyarUcret_DS.cancel();
    AyarUcret_DS.close();
    Tarife_DS.close();
    try {
        if (Tarife_Tr.active())
            Tarife_Tr.commit();
    } catch (const std::exception&) {
    }
}

// Returns 0 when there is no current master, and callers read <= 0 as "no master". The const_cast
// is needed only because fieldByName is not const.
double TK_TarifeF::anaKod() const {
    auto& ds = const_cast<db::DataSet&>(Tarife_DS);
    if (!ds.active() || ds.isEmpty())
        return 0;
    return ds.fieldByName(QStringLiteral("BLUCRKODU")).asFloat();
}

// Every edit made here gets this form as its event filter, which is how Enter moves on to the next
// control.
TMvDBCustomEdit* TK_TarifeF::edit(const QString& Ad, db::DataSetBase& Ds, const QString& Alan) {
    auto* e = new TMvDBCustomEdit(this);
    e->setObjectName(Ad);
    e->SetDataSource(&Ds);
    e->SetDataField(Alan);
    e->installEventFilter(this);
    return e;
}

// Radio button i writes Degerler[i] into the field. Alan is captured by value, so the handler
// still knows which field it serves after this function returns.
QButtonGroup* TK_TarifeF::secimKutusu(QWidget* Kutu, const QStringList& Basliklar, const QStringList& Degerler,
                                      db::DataSetBase& Ds, const QString& Alan) {
    Kutu->setObjectName(QStringLiteral("Radio") + Alan);
    auto* grup = new QButtonGroup(Kutu);
    grup->setObjectName(QStringLiteral("Radio") + Alan + QStringLiteral("Grup"));
    auto* h = new QHBoxLayout(Kutu);
    for (int i = 0; i < Basliklar.size(); ++i) {
        auto* r = new QRadioButton(Basliklar[i], Kutu);
        grup->addButton(r, i);
        h->addWidget(r);
    }
    alanbag::Grup(grup, Ds, Alan, Degerler);
    // after the field took the choice: the unit text and the groups follow it
    connect(grup, &QButtonGroup::idClicked, this, [this, Alan] {
        ui::runGuarded([&] {
            // Only the unit choice needs the band labels rewritten. Every choice can change which
            // groups are visible.
            if (Alan == QLatin1String("SAATDAKIKA"))
                SureBirimiEtiketle();
            GorunumAyarla();
        });
    });
    return grup;
}

// The same tier block serves both the master and the version. The "DBEdit" or "DBEditDetay" prefix
// keeps the two sets of object names apart. Tiers 1-3 have an editable end; tier 4 is open-ended
// ("ve yukarısı").
QGroupBox* TK_TarifeF::kademeGrubu(const QString& Ad, db::DataSetBase& Ds) {
    auto* g = new QGroupBox(this);
    g->setObjectName(Ad);
    auto* l = new QGridLayout(g);
    auto* not_ = new QLabel(QStringLiteral("       Hesaplama Türü olarak \"Kedemeli\" seçeneği berirlenir ise gün "
                                           "aralığı ve ücret alanları eksiksiz olarak girilmelidir."),
                            g);
    not_->setWordWrap(true);
    l->addWidget(not_, 0, 0, 1, 5);
    const QString onek = Ad == QLatin1String("GroupKademe") ? QStringLiteral("DBEdit") : QStringLiteral("DBEditDetay");
    for (int k = 1; k <= 4; ++k) {
        auto* bas = edit(onek + QStringLiteral("GUN%1").arg(k), Ds, QStringLiteral("GUN%1").arg(k));
        bas->SetReadOnly(true);
        l->addWidget(bas, k, 0);
        l->addWidget(new QLabel(QStringLiteral("-"), g), k, 1);
        if (k < 4) {
            l->addWidget(edit(onek + QStringLiteral("GUN%1_1").arg(k), Ds, QStringLiteral("GUN%1_1").arg(k)), k, 2);
            l->addWidget(new QLabel(QStringLiteral("gün arası Ücret"), g), k, 3);
        } else {
            l->addWidget(new QLabel(QStringLiteral("gün ve yukarısı Ücret"), g), k, 2, 1, 2);
        }
        auto* fiyat = edit(onek + QStringLiteral("GUN_YUZDE%1").arg(k), Ds, QStringLiteral("GUN_YUZDE%1").arg(k));
        paraEditleri_.push_back(fiyat);
        l->addWidget(fiyat, k, 4);
    }
    return g;
}

// Both datasets get the money display format and the number edit format for UCRET1-24 and for
// every field in kParaAlanlari.
void TK_TarifeF::ParaFormatlariniAyarla() {
    for (db::DataSet* ds : {&Tarife_DS, &AyarUcret_DS}) {
        for (int n = 1; n <= 24; ++n) {
            auto& p = ds->props(QStringLiteral("UCRET%1").arg(n));
            p.displayFormat = ParaFormati;
            p.editFormat = SayiFormati;
        }
        for (const char* a : kParaAlanlari) {
            auto& p = ds->props(QString::fromLatin1(a));
            p.displayFormat = ParaFormati;
            p.editFormat = SayiFormati;
        }
    }
}

void TK_TarifeF::SureBirimiEtiketle() {
    // Minutes are chosen only when SAATDAKIKA is exactly "1". A closed or empty dataset, or any
    // other value, shows "saat".
    const bool dakika = Tarife_DS.active() && !Tarife_DS.isEmpty() &&
                        Tarife_DS.fieldByName(QStringLiteral("SAATDAKIKA")).asString() == QLatin1String("1");
    const QString etiket = QStringLiteral("%1 arası").arg(dakika ? QStringLiteral("dk.") : QStringLiteral("saat"));
    if (MGenelBilgi.active() && !MGenelBilgi.isEmpty()) {
        MGenelBilgi.edit();
        MGenelBilgi.fieldByName(QStringLiteral("LABEL_SAATDK")).setValue(etiket);
        MGenelBilgi.post();
    }
    for (QLabel* l : BirimEtiketleri)
        l->setText(etiket);
}

// HESAPLAMA_TURU 2 shows both tier groups. DETAY_KULLAN 2 swaps the master's daily price panel for
// the version group. The fixed price, the ignore-time option and the discount are offered only for
// HESAPLAMA_TURU 1 with DETAY_KULLAN 1. For example, 2 and 2 show the tiers and the versions,
// disable the fixed price and hide the discount.
void TK_TarifeF::GorunumAyarla() {
    const bool dolu = Tarife_DS.active() && !Tarife_DS.isEmpty();
    const bool kademeli = dolu && tamsayi(Tarife_DS, "HESAPLAMA_TURU") == 2;
    const bool detayli = dolu && tamsayi(Tarife_DS, "DETAY_KULLAN") == 2;
    const bool gunlukNormal = dolu && tamsayi(Tarife_DS, "HESAPLAMA_TURU") == 1 && !detayli &&
                              tamsayi(Tarife_DS, "DETAY_KULLAN") == 1;
    GroupKademe->setVisible(kademeli);
    GroupDetayKademe->setVisible(kademeli);
    PanelNormal->setVisible(!detayli);
    GroupTarifeDetay->setVisible(detayli);
    DBEditSABIT_PARK_UCRETI->setEnabled(gunlukNormal);
    CheckSURE_HESABINI_SAATSIZYAP->setEnabled(gunlukNormal);
    CheckIND_UYGULA->setVisible(gunlukNormal);
    // The discount fields appear only when the discount applies at all and is turned on for this
    // master.
    GroupIndirim->setVisible(gunlukNormal && tamsayi(Tarife_DS, "IND_UYGULA") == 1);
}

void TK_TarifeF::surumleriAc() {
    // The dataset is closed before the parameter changes. With no master, anaKod gives 0 and the
    // query returns nothing.
    AyarUcret_DS.close();
    AyarUcret_DS.setParam(QStringLiteral("MASKODU"), anaKod());
    AyarUcret_DS.open();
}

// ---------------------------------------------------------------- masters

void TK_TarifeF::Tarife_DSAfterScroll(Ds&) {
    // Versions are reloaded only while browsing. During an insert they stay closed, and during an
    // edit the versions being worked on are left alone.
    if (Tarife_DS.state() == db::DataSetState::Browse)
        surumleriAc();
    SureBirimiEtiketle();
    GorunumAyarla();
}

void TK_TarifeF::Tarife_DSBeforeInsert(Ds&) { yetki(1, "UCRETLENDIRMETURUEKLE"); }

void TK_TarifeF::Tarife_DSAfterInsert(Ds& ds) {
    // A new master is created as a non-standard tariff (TARIFE_TURU 2; type 1 cannot be deleted),
    // in hours, daily calculation and normal detail, with no discount.
    yaz(ds, "SAATDAKIKA", QStringLiteral("0"));
    yaz(ds, "BLMASKODU", 0);
    yaz(ds, "TARIFE_TURU", 2);
    yaz(ds, "HESAPLAMA_TURU", 1);
    yaz(ds, "DETAY_KULLAN", 1);
    yaz(ds, "IND_UYGULA", 0);
    yaz(ds, "SURE_HESABINI_SAATSIZYAP", 0);
    // The new master has no key yet, so the previous master's versions are closed and cannot be
    // edited under it.
    if (AyarUcret_DS.active())
        AyarUcret_DS.close();
    SureBirimiEtiketle();
    GorunumAyarla();
    KontrolOdakla(DBEditTANIMI);
}

void TK_TarifeF::Tarife_DSBeforeEdit(Ds&) { yetki(3, "UCRETLENDIRMETURUDUZENLE"); }

// Every price of the tariff is added into the totals of the lists and the
// cash book: none is larger than those can hold.
void TK_TarifeF::TutarSiniriDenetle(db::DataSetBase& ds) {
    // This checks the 24 band prices and the kParaAlanlari fields. A missing or null field, or a
    // value not above kEnBuyukTutar, is skipped; any other value is reported through KosulluHata.
    // The edit bound to the same dataset and field name, ignoring case, is passed along as the
    // control to focus.
    QStringList alanlar;
    for (int n = 1; n <= 24; ++n)
        alanlar << QStringLiteral("UCRET%1").arg(n);
    for (const char* a : kParaAlanlari)
        alanlar << QString::fromLatin1(a);
    for (const QString& a : alanlar) {
        const db::Field* f = ds.findField(a);
        if (!f || f->isNull() || !(f->asFloat() > kEnBuyukTutar))
            continue;
        QWidget* kutu = nullptr;
        for (TMvDBCustomEdit* e : paraEditleri_)
            if (e->DataSource() == &ds && e->DataField().compare(a, Qt::CaseInsensitive) == 0)
                kutu = e;
        KosulluHata(true, EnBuyukTutarMesaji(), 1, kutu);
    }
}

// Checks run before anything changes: the limit, the name, then the discount start and rate when
// the discount is on. Only then is a pending version posted, the tiers rebuilt, unused fields
// zeroed and the key filled.
void TK_TarifeF::Tarife_DSBeforePost(Ds& ds) {
    TutarSiniriDenetle(ds);
    KosulluHata(metin(ds, "TANIMI").trimmed().isEmpty(), kVeriGir + QStringLiteral("Tanım Adı"), 1, DBEditTANIMI);
    if (tamsayi(ds, "IND_UYGULA") == 1) {
        KosulluHata(tamsayi(ds, "IND_BASLAMA_SURESI") < 1, kVeriGir + QStringLiteral("İndirim Başlangıcı (Ay Sonra)"),
                    1, findChild<QWidget*>(QStringLiteral("DBEditIND_BASLAMA_SURESI")));
        KosulluHata(sayi(ds, "IND_ORANI") < 1, kVeriGir + QStringLiteral("İndirim Oranı"), 1,
                    findChild<QWidget*>(QStringLiteral("DBEditIND_ORANI")));
    }
    // A version still being edited is posted first, into the same transaction, so it is committed
    // together with the master.
    if (AyarUcret_DS.editing())
        AyarUcret_DS.post();
    TarifeKademeleriniDuzenle(ds);
    // Anything other than daily plus normal clears the fixed price, the ignore-time flag and the
    // discount. The next step then also clears the discount start and rate, because IND_UYGULA has
    // just become 0.
    if (!(tamsayi(ds, "HESAPLAMA_TURU") == 1 && tamsayi(ds, "DETAY_KULLAN") == 1)) {
        yaz(ds, "SABIT_PARK_UCRETI", 0);
        yaz(ds, "SURE_HESABINI_SAATSIZYAP", 0);
        yaz(ds, "IND_UYGULA", 0);
    }
    if (tamsayi(ds, "IND_UYGULA") != 1) {
        yaz(ds, "IND_BASLAMA_SURESI", 0);
        yaz(ds, "IND_ORANI", 0);
    }
    // The key comes through AnahtarDoldur with AYARUCRET_GEN, after all checks have passed.
    D_Genel->AnahtarDoldur(ds.fieldByName(QStringLiteral("BLUCRKODU")), QStringLiteral("AYARUCRET_GEN"));
}

namespace {

// What a band priced 0 does, said when the tariff is saved: such a band
// does not make the stay free, it sends the left-over to the calculation's
// fallback price. Empty when no band with an end is priced 0 or
// the stay is counted in calendar days (the bands are not used).
QString sifirDilimUyarisi(Ds& ds) {
    // When the stay is counted in calendar days, the bands are not used, so no warning is given.
    if (tamsayi(ds, "SURE_HESABINI_SAATSIZYAP") == 1)
        return {};
    const QString birim = metin(ds, "SAATDAKIKA") == QLatin1String("1") ? QStringLiteral("Dakika") : QStringLiteral("Saat");
    QStringList dilimler;
    for (int n = 1; n <= 24; ++n) {
        const db::Field* bitis = ds.findField(QStringLiteral("BITIS%1").arg(n));
        const db::Field* ucret = ds.findField(QStringLiteral("UCRET%1").arg(n));
        // A band is listed when its end is above 0 and its price is 0 or below. For example,
        // BITIS3=2 and UCRET3=0 in hours give "3. dilim (2 Saat)".
        if (!bitis || !ucret || !(bitis->asFloat() > 0) || ucret->asFloat() > 0)
            continue;
        dilimler << QStringLiteral("%1. dilim (%2 %3)").arg(n).arg(text::formatFloat(QStringLiteral("0.##"), bitis->asFloat()), birim);
    }
    if (dilimler.isEmpty())
        return {};
    const QString bas = QStringLiteral("Ücreti 0 olan süre dilimi: ") + dilimler.join(QStringLiteral(", ")) +
                        QStringLiteral("\r\n");
    // The explanation follows the tariff's calculation: tiered with versions, tiered without
    // versions, or daily.
    if (tamsayi(ds, "HESAPLAMA_TURU") == 2) {
        if (tamsayi(ds, "DETAY_KULLAN") == 2)
            return bas + QStringLiteral("Bu dilime düşen süre için kademenin gün ücreti alınır "
                                        "(tam bir gün dolmamış kalışta ilk kademenin ücreti).");
        return bas + QStringLiteral("Tam bir gün dolmamış kalışta bu dilime düşen süre ücretsizdir; "
                                    "tam günlerin ardından kademenin gün ücreti alınır.");
    }
    return bas + QStringLiteral("Bu dilim ücretsiz değildir: dilime düşen süre için Günlük Ücret alınır.\r\n"
                                "Ücretsiz bir süre için Hesaplama Türü \"Kademeli\" olan bir tarife kullanınız.");
}

} // namespace

void TK_TarifeF::Tarife_DSAfterPost(Ds& ds) {
    // The master is committed before the other steps. Errors in the version steps below therefore
    // do not undo it.
    Tarife_Tr.commitRetaining();
    // The warning is built from the saved record now and shown only after the list and layout have
    // been refreshed.
    const QString sifirDilim = sifirDilimUyarisi(ds);
    const double kod = sayi(ds, "BLUCRKODU");
    if (kod > 0) {
        // Every version takes its master's unit.
        db::Statement q(D_Genel->Vandrel_DB, &Tarife_Tr);
        q.prepare(QStringLiteral("UPDATE AYARUCRET SET SAATDAKIKA=:B WHERE BLMASKODU > 0 AND BLMASKODU=:M"));
        // An empty master unit is written to the versions as "0", meaning hours.
        q.setParam(QStringLiteral("B"), metin(ds, "SAATDAKIKA").isEmpty() ? QStringLiteral("0") : metin(ds, "SAATDAKIKA"));
        q.setParam(QStringLiteral("M"), kod);
        q.execute();
        Tarife_Tr.commitRetaining();
    }
    surumleriAc();
    // A first version is written only for a saved master that has no versions and is not the
    // standard tariff (TARIFE_TURU 1).
    if (kod > 0 && AyarUcret_DS.isEmpty() && tamsayi(ds, "TARIFE_TURU") != 1) {
        // The first version holds the master's prices from today on.
        ilkSurumYaziliyor_ = true;
        // The flag makes AyarUcret_DSBeforeInsert skip its master-state checks, and AfterInsert
        // skip the focus move. The scope guard clears the flag even when the post throws.
        auto bitir = qScopeGuard([this] { ilkSurumYaziliyor_ = false; });
        AyarUcret_DS.append();
        for (int i = 0; i < Tarife_DS.fieldCount(); ++i) {
            db::Field& a = Tarife_DS.field(i);
            // Every stored field is copied except the two keys and the name.
            // AyarUcret_DSBeforePost still runs on the post, so the new version gets its own key,
            // its master link and its unit there.
            if (a.calculated() || a.name() == QLatin1String("BLUCRKODU") || a.name() == QLatin1String("BLMASKODU") ||
                a.name() == QLatin1String("TANIMI"))
                continue;
            if (db::Field* h = AyarUcret_DS.findField(a.name()); h && !h->calculated())
                h->setValue(a.value());
        }
        yaz(AyarUcret_DS, "TARIFE_TARIHI", ProgramTarihi);
        yaz(AyarUcret_DS, "TANIMI", metin(ds, "TANIMI"));
        try {
            AyarUcret_DS.post();
        } catch (...) {
            // The master stays saved; the version is left to the operator.
            AyarUcret_DS.cancel();
            throw;
        }
    }
    // The main window's selected tariff is remembered across the refill. If it was 0 or is gone,
    // the first entry is selected when the list is not empty.
    const double onceki = pencere_.SeciliUcretKodu();
    if (D_Genel->TarifeListesiDoldur)
        D_Genel->TarifeListesiDoldur();
    if (onceki == 0 || !pencere_.UcretTuruSec(onceki)) {
        if (!pencere_.UcretTuruAdlari().isEmpty())
            pencere_.UcretTuruIndeksiSec(0);
    }
    SureBirimiEtiketle();
    GorunumAyarla();
    if (!sifirDilim.isEmpty())
        BilgiMesaji(sifirDilim);
}

// Counts the records using the tariff in each table. A negative count becomes a "Denetlenemedi"
// line instead of a count. For example, 3 subscribers give "Ücret Tarifesi Uygulanan 3 Abone Kaydı
// Mevcut." Only vehicles with ARACDURUM 'I' or 'B' count as parked.
QStringList TK_TarifeF::TarifeKullanimi(double Anahtar) {
    TD_Genel& v = *D_Genel;
    const QString k = anahtarMetni(Anahtar);
    struct Kullanim {
        const char* tablo;
        const char* alan;
        QString kosul;
        const char* ad;
    };
    const Kullanim kullanimlar[] = {
        {"ABONE", "BLABONEKODU", QStringLiteral("WHERE UCR_TURU = ") + k, "Abone Kaydı"},
        {"ARAC", "BLARACKODU", QStringLiteral("WHERE UCR_TURU = ") + k, "Abone Araç Kaydı"},
        {"HAREKET", "BLHRKKODU", QStringLiteral("WHERE ARACDURUM IN ('I','B') AND UCR_TURU = ") + k,
         "Parktaki Araç Kaydı"},
        {"YEDIEMIN", "BLYEKODU", QStringLiteral("WHERE VANDRELTARIFESI = ") + k, "Yediemin Kaydı"},
        {"AYAR", "OTOGIRISUCR_TURU", QStringLiteral("WHERE OTOGIRISUCR_TURU = ") + k, "Otomatik Giriş Ayarı"},
    };
    QStringList s;
    for (const Kullanim& u : kullanimlar) {
        const int n = v.KayitSayisi(QString::fromLatin1(u.tablo), QString::fromLatin1(u.alan), u.kosul);
        if (n < 0)
            s << QStringLiteral("Ücret Tarifesinin %1 Kullanımı Denetlenemedi.").arg(QString::fromUtf8(u.ad));
        else if (n > 0)
            s << QStringLiteral("Ücret Tarifesi Uygulanan %1 %2 Mevcut.").arg(n).arg(QString::fromUtf8(u.ad));
    }
    return s;
}

void TK_TarifeF::Tarife_DSBeforeDelete(Ds& ds) {
    // The order is: refuse the standard tariff, check permission, list its uses, ask for
    // confirmation. Only after all four are the versions deleted.
    KosulluHata(tamsayi(ds, "TARIFE_TURU") == 1, QStringLiteral("Standart tarife silinemez."), 1, BiDiDBNavigator1);
    yetki(2, "UCRETLENDIRMETURUSILME");
    const QString ad = metin(ds, "TANIMI");
    const QStringList kullanim = TarifeKullanimi(sayi(ds, "BLUCRKODU"));
    if (!kullanim.isEmpty()) {
        // Asking to change subscribers' tariffs fits only when the sole use found is subscriber
        // records. An "Abone Araç Kaydı" line does not match this ending.
        const bool sadeceAbone = kullanim.size() == 1 && kullanim.front().endsWith(QStringLiteral("Abone Kaydı Mevcut."));
        BilgiMesaji(ad + QStringLiteral("\r\n") + kullanim.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
                    (sadeceAbone ? QStringLiteral("Önce Bu Abonelerin Tarifelerini Değiştiriniz.")
                                 : QStringLiteral("Önce Bu Kayıtların Tarifelerini Değiştiriniz.")));
        throw ui::SilentAbort();
    }
    if (EvetHayirSor(ad + QStringLiteral(" silinsin mi?")) != IDYES)
        throw ui::SilentAbort();
    // The versions go in the same transaction as the master: both or none.
    db::Statement q(D_Genel->Vandrel_DB, &Tarife_Tr);
    q.prepare(QStringLiteral("DELETE FROM AYARUCRET WHERE BLMASKODU > 0 AND BLMASKODU=:M"));
    q.setParam(QStringLiteral("M"), sayi(ds, "BLUCRKODU"));
    q.execute();
}

// When the last master is gone, surumleriAc reopens the versions with key 0, which empties the
// version grid.
void TK_TarifeF::Tarife_DSAfterDelete(Ds&) {
    Tarife_Tr.commitRetaining();
    if (Tarife_DS.isEmpty())
        surumleriAc();
}

// On a database error, the retaining rollback undoes the versions' DELETE from
// Tarife_DSBeforeDelete together with the master's. The list is reopened and the error passed on.
void TK_TarifeF::TarifeSil() {
    try {
        Tarife_DS.remove();
    } catch (const db::DbError&) {
        Tarife_Tr.rollbackRetaining();
        YenidenAc(Tarife_DS);
        throw;
    }
}

void TK_TarifeF::Tarife_DSAfterCancel(Ds&) {
    // Cancelling a master reloads its saved versions, so any version rows changed under the
    // cancelled edit are dropped from view.
    if (Tarife_DS.active() && !Tarife_DS.isEmpty())
        surumleriAc();
    SureBirimiEtiketle();
    GorunumAyarla();
}

void TK_TarifeF::Tarife_DSCalcFields(Ds& ds) {
    ds.fieldByName(QStringLiteral("SAATDAKIKA_STR"))
        .setValue(metin(ds, "SAATDAKIKA") == QLatin1String("1") ? QStringLiteral("Dakika") : QStringLiteral("Saat"));
}

// ---------------------------------------------------------------- versions

void TK_TarifeF::AyarUcret_DSBeforeInsert(Ds&) {
    // Only the first version written by Tarife_DSAfterPost bypasses the master-state checks.
    if (ilkSurumYaziliyor_)
        return;
    // A version can be added only to a saved master that is not being edited.
    KosulluHata(Tarife_DS.editing(), QStringLiteral("Öncelikle kaydı tamamlayınız."), 1, BiDiDBNavigator1);
    KosulluHata(anaKod() <= 0, QStringLiteral("Öncelikle kayıt girişi yapınız."), 1, BiDiDBNavigator1);
}

void TK_TarifeF::AyarUcret_DSAfterInsert(Ds& ds) {
    yaz(ds, "TARIFE_TARIHI", ProgramTarihi);
    yaz(ds, "SAATDAKIKA", QStringLiteral("0"));
    yaz(ds, "TARIFE_TURU", 2);
    // A new version takes the master's calculation type and detail kind. Its date starts at
    // ProgramTarihi and its unit at hours; BeforePost later overwrites the unit with the master's.
    yaz(ds, "HESAPLAMA_TURU", tamsayi(Tarife_DS, "HESAPLAMA_TURU"));
    yaz(ds, "DETAY_KULLAN", tamsayi(Tarife_DS, "DETAY_KULLAN"));
    if (!ilkSurumYaziliyor_)
        KontrolOdakla(DBEditDetayGUNLUK);
}

void TK_TarifeF::AyarUcret_DSBeforeEdit(Ds&) {
    // Editing a version puts the master into edit. Saving the master then posts the version first.
    // Adding another version is refused until the master is saved.
    if (!Tarife_DS.editing())
        Tarife_DS.edit();
}

void TK_TarifeF::AyarUcret_DSBeforePost(Ds& ds) {
    // A detailed master needs a daily price above 0 in each version, so the daily variant has a
    // price to read.
    TutarSiniriDenetle(ds);
    KosulluHata(ds.fieldByName(QStringLiteral("TARIFE_TARIHI")).isNull(),
                kVeriGir + QStringLiteral("Geçerli Olduğu Tarih"), 1, DBEditTARIFE_TARIHI);
    if (tamsayi(Tarife_DS, "DETAY_KULLAN") == 2)
        KosulluHata(sayi(ds, "GUNLUK") <= 0, kVeriGir + QStringLiteral("Günlük Ücret"), 1, DBEditDetayGUNLUK);
    const double ana = anaKod();
    // One version per master and date. A check that cannot run refuses
    // the save rather than let a second version of the date in.
    int ayni = -1;
    try {
        db::Statement q(D_Genel->Vandrel_DB, &Tarife_Tr);
        q.prepare(QStringLiteral("SELECT COUNT(BLUCRKODU) FROM AYARUCRET WHERE BLUCRKODU<>:K AND BLMASKODU=:M AND "
                                 "TARIFE_TARIHI = :T"));
        // The row's own key is left out of the count, so saving a version again does not count it
        // against itself.
        q.setParam(QStringLiteral("K"), sayi(ds, "BLUCRKODU"));
        q.setParam(QStringLiteral("M"), ana);
        q.setParam(QStringLiteral("T"), ds.fieldByName(QStringLiteral("TARIFE_TARIHI")).value());
        q.execute();
        // ayni stays -1 when no row comes back or the query throws. Both cases refuse the save,
        // just as a count of 1 or more does.
        if (q.fetch())
            ayni = q.value(0).toInt();
        q.close();
    } catch (const db::DbError&) {
        ayni = -1;
    }
    KosulluHata(ayni < 0, QStringLiteral("Geçerlilik tarihi denetlenemedi, tarife kaydedilmedi."), 1,
                DBEditTARIFE_TARIHI);
    KosulluHata(ayni >= 1, QStringLiteral("İlgili geçerlilik tarihli bir tarife mevcut"), 1, DBEditTARIFE_TARIHI);
    // After the checks, the tiers are rebuilt and the key filled. The version is then tied to the
    // current master and takes its name and unit; an empty unit becomes "0".
    TarifeKademeleriniDuzenle(ds);
    D_Genel->AnahtarDoldur(ds.fieldByName(QStringLiteral("BLUCRKODU")), QStringLiteral("AYARUCRET_GEN"));
    yaz(ds, "BLMASKODU", ana);
    // A version carries its master's name, as the first version does.
    yaz(ds, "TANIMI", metin(Tarife_DS, "TANIMI"));
    const QString birim = metin(Tarife_DS, "SAATDAKIKA");
    yaz(ds, "SAATDAKIKA", birim.isEmpty() ? QStringLiteral("0") : birim);
}

void TK_TarifeF::AyarUcret_DSAfterPost(Ds&) { Tarife_Tr.commitRetaining(); }

void TK_TarifeF::AyarUcret_DSBeforeDelete(Ds& ds) {
    // The standard version cannot be deleted. Otherwise the master is put into edit, so the
    // deletion is handled together with the master's save.
    KosulluHata(tamsayi(ds, "TARIFE_TURU") == 1, QStringLiteral("Standart tarife silinemez."), 1, BiDiDBNavigator1);
    if (!Tarife_DS.editing())
        Tarife_DS.edit();
}

// ---------------------------------------------------------------- window

bool TK_TarifeF::KapatmaSor() {
    // Versions are asked about before masters. DegisiklikKaydetSor returning false for either one
    // keeps the window open.
    if (!DegisiklikKaydetSor(AyarUcret_DS))
        return false;
    if (!DegisiklikKaydetSor(Tarife_DS))
        return false;
    return true;
}

void TK_TarifeF::reject() {
    // Esc, "Kapat" and the window's close button all end here.
    bool kapat = false;
    // If KapatmaSor throws, runGuarded catches it and kapat stays false, so the window stays open.
    ui::runGuarded([&] { kapat = KapatmaSor(); });
    if (!kapat)
        return;
    // The fee calculation and the receipts read the tariffs as they are now.
    ui::runGuarded([] {
        // Both queries are reopened on every close, even when nothing was saved.
        YenidenAc(D_Genel->FisAyarUcret_Q);
        YenidenAc(D_Genel->QTarife);
    });
    QDialog::reject();
}

void TK_TarifeF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Each time the window is shown, it opens on the first band page.
    PageControl1->setCurrentIndex(0);
}

bool TK_TarifeF::eventFilter(QObject* o, QEvent* e) {
    // Enter in an edit moves on to the next control.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Only the form's data edits are handled here. Returning true swallows the Enter, so it
        // never reaches the dialog's default handling.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && qobject_cast<TMvDBCustomEdit*>(o)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
