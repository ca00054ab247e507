/*
 * Searches impound records: filter widgets on four tabs, a choice of sort order and a read-only
 * grid over one joined query. Each filter widget carries a field name or a whole SQL condition,
 * and the text FiltreKoduAl returns for the dialog is appended after the fixed FROM and WHERE of
 * kSecim. ListeSorgusu adds the chosen order, and SayimSorgusu builds a count that keeps only the
 * joins the filter names. FormShow fills the combos and leaves the list closed until "Filtrele"
 * opens it, which also stores the count query that the "?" button later uses. The card button
 * opens the current record and then reopens the list on it.
 */
#include "records/impound/F_YedEminU.h"

#include "components/ListeFormAraclari.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreCheckBox.h"
#include "components/MvFiltreComboBox.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreEdit.h"
#include "components/MvFiltreTimeEdit.h"
#include "data/D_GenelU.h"
#include "data/D_YediEminKurallar.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "records/KayitPenceresiU.h"
#include "platform/ui/SilentAbort.h"
#include "records/ListeCercevesiU.h"
#include "records/ListeSayimi.h"
#include "records/impound/K_YediEminU.h"
#include "records/impound/YediEminBasliklari.h"

#include <QButtonGroup>
#include <QScopeGuard>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// The single open list; the destructor clears this pointer only when it still points at the object
// being destroyed.
TF_YedEminF* F_YedEminF = nullptr;

namespace {

// Columns of the joined tables under names of their own: the tables share
// key and text column names. The key is compared as an expression: as a
// condition on the key index it would have the database read that whole
// index before the first row. Every order walks an index of the impound
// table, either way round: the names of the linked team, truck and firm are
// ordered by the copies each record keeps of them (SIRA_EKIP, SIRA_CEKICI,
// SIRA_FIRMA, kept by the database whenever a record or a linked row is
// written).
const char* const kSecim =
    "SELECT YEDIEMIN.*, CEKICI.PLAKA AS CEKICIPLAKA, CEKICI.MARKA AS CEKICIMARKA, CEKICI.SOFOR, "
    "CEKICI.ARACTANIM, CEKICI.TEL AS CEKICITEL, CEKICI.CEP AS CEKICICEP, TRAFIKEKIP.EKIPTANIM, "
    "TRAFIKEKIP.KARAKOL, TRAFIKEKIP.K_TEL1, TRAFIKEKIP.AADI AS EKIPAMIRADI, TRAFIKEKIP.ASOYADI AS EKIPAMIRSOYADI, "
    "CEKICI_FIRMA.FIRMA, A.EKIPTANIM AS CIKISEKIPTANIM, A.KARAKOL AS CIKISKARAKOL FROM YEDIEMIN\n"
    "LEFT JOIN CEKICI ON (CEKICI.BLCKKODU = YEDIEMIN.BLCKKODU)\n"
    "LEFT JOIN TRAFIKEKIP ON TRAFIKEKIP.BLEKKODU = YEDIEMIN.BLEKKODU\n"
    "LEFT JOIN CEKICI_FIRMA ON CEKICI_FIRMA.BLCFKODU = YEDIEMIN.BLCFKODU\n"
    "LEFT JOIN TRAFIKEKIP A ON A.BLEKKODU = YEDIEMIN.CIKISTALIMATIVERENEKIPBLKODU\n"
    "WHERE YEDIEMIN.BLYEKODU+0 > 0";

// Sort columns indexed by the radio button id (0 to 13), in the same order as kSiraAdlari;
// ListeSorgusu uses index 0 when no valid id is checked.
const char* const kSiralar[] = {"YEDIEMIN.RPLAKA",   "YEDIEMIN.SIRA_EKIP",   "YEDIEMIN.SIRA_CEKICI",
                                "YEDIEMIN.SIRA_FIRMA", "YEDIEMIN.EADI",        "YEDIEMIN.ESOYADI",
                                "YEDIEMIN.ESINIFI", "YEDIEMIN.EBELGENO",      "YEDIEMIN.RADI",
                                "YEDIEMIN.RSOYADIUNVAN", "YEDIEMIN.EVRAKNO",  "YEDIEMIN.EVRAKTARIHI",
                                "YEDIEMIN.CIKISTARIHI", "YEDIEMIN.ARACGELISTARIHI"};

// Captions of the sort radio buttons, one for each entry of kSiralar at the same index.
const char* const kSiraAdlari[] = {"Araç Plaka",  "Ekip Tanımı",   "Çekici",          "Firma",
                                   "Ehliyet Adı", "Ehliyet Soyadı", "Ehliyet Sınıfı", "Ehliyet Belge No",
                                   "Ruhsat Adı",  "Ruhsat Soyadı / Ticari Ünvanı", "Evrak No", "Evrak Tarihi",
                                   "Çıkış Tarihi", "Giriş Tarihi"};

// Throws when D_Genel is null, so the constructor fails in its initializer list before any widget
// exists.
TD_Genel& vm() {
    if (!D_Genel)
        throw std::logic_error("the impound list needs the data module");
    return *D_Genel;
}

} // namespace

// The list query uses the data module's database and transaction; read-only because the list only
// displays rows and changes are made on the card.
TF_YedEminF::TF_YedEminF(QWidget* parent) : QDialog(parent), YedEmin_Q(vm().Vandrel_DB, vm().Vandrel_Tr, "YedEmin_Q") {
    setObjectName(QStringLiteral("F_YedEminF"));
    setWindowTitle(QStringLiteral("Yedi Emin Arama"));
    YedEmin_Q.setReadOnly(true);
    using FT = db::FieldType;
    // Calculated boolean copies of the stored flags; onCalcFields below fills them for each row.
    for (const char* a : {"KAZALI_", "GUNDUZ_", "GECE_", "HACIZ_", "GUVENLI_", "OLUMULU_", "ARACLI_"}) {
        YedEmin_Q.addField(QString::fromLatin1(a), FT::Boolean, 0, true);
    }
    YedEmin_Q.addField(QStringLiteral("GUNFARKI"), FT::Integer, 0, true);
    // A flag counts as set only when its text is exactly "1", so null or any other value gives
    // false.
    YedEmin_Q.onCalcFields = [](db::DataSetBase& d) {
        auto bir = [&d](const char* a) { return d.fieldByName(QString::fromLatin1(a)).asString() == QLatin1String("1"); };
        d.fieldByName(QStringLiteral("KAZALI_")).setValue(bir("KAZALI"));
        d.fieldByName(QStringLiteral("GUNDUZ_")).setValue(bir("GUNDUZ"));
        d.fieldByName(QStringLiteral("GECE_")).setValue(bir("GECE"));
        d.fieldByName(QStringLiteral("HACIZ_")).setValue(bir("HACIZ"));
        d.fieldByName(QStringLiteral("GUVENLI_")).setValue(bir("GUVENLIK"));
        // The two accident details are written only for a record marked as an accident.
        if (bir("KAZALI")) {
            d.fieldByName(QStringLiteral("OLUMULU_")).setValue(bir("OLUMLU"));
            d.fieldByName(QStringLiteral("ARACLI_")).setValue(bir("ARACLAKAZA"));
        }
        // Both days count; no exit yet gives 0.
        const QDate giris = d.fieldByName(QStringLiteral("ARACGELISTARIHI")).asDate();
        const QDate cikis = d.fieldByName(QStringLiteral("CIKISTARIHI")).asDate();
        // Entry on the 1st and exit on the 3rd gives daysTo 2, plus 1, so 3 days; a missing or
        // invalid date on either side gives 0.
        const qint64 gun = giris.isValid() && cikis.isValid() ? giris.daysTo(cikis) + 1 : 0;
        // An exit dated two or more days before the entry would give a negative count, which is
        // stored as 0.
        d.fieldByName(QStringLiteral("GUNFARKI")).setValue(gun < 0 ? 0 : gun);
    };
    YediEminListeBasliklari(YedEmin_Q);
    for (const char* a : {"TOPLAMODENMESIGEREKEN", "VANDRELTUCRET", "EKUCRET"})
        YedEmin_Q.props(QString::fromLatin1(a)).displayFormat = ParaFormati;
    YedEmin_Q.props(QStringLiteral("MESAFEMIKTAR")).displayFormat = QString::fromLatin1(MesafeBicimi);
    // The flags show as their marks, the links as the names they stand for
    // (the names' copies kept for the orders show through the joins).
    for (const char* a : {"KAZALI", "ARACLAKAZA", "OLUMLU", "GUNDUZ", "GECE", "HACIZ", "GUVENLIK", "BLCKKODU",
                          "BLCFKODU", "BLEKKODU", "CIKISTALIMATIVERENEKIPBLKODU", "MENEDENBIRIMBLKODU", "SIRA_EKIP",
                          "SIRA_CEKICI", "SIRA_FIRMA"})
        YedEmin_Q.props(QString::fromLatin1(a)).visible = false;

    // The frame supplies the toolbar, the standard buttons, the command buttons, the grid and the
    // status bar used below.
    auto* C = new liste::TListeCercevesi(this, QStringLiteral("Yedi Emin Arama"), {true, -1});
    C->AracCubugu();
    std::tie(ToolButtonBILGI, ToolButtonTablo, ToolButtonYazdir, ToolButtonKapat) =
        C->StandartDugmeler({"ToolButtonBILGI", QStringLiteral("Kartı Aç"), QStringLiteral("Kartı Aç (F8)")});
    // One filter action, passed to every edit field and to the "Filtrele" command, so that all of
    // them run IQGrapFiltreleClick.
    const auto filtrele = [this] { IQGrapFiltreleClick(); };

    auto* bolucu = new QSplitter(this);
    auto* solW = new QWidget;
    auto* sol = new QVBoxLayout(solW);
    sol->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each tab is a scroll area around a plain widget; the returned form layout is where that
    // tab's rows are added.
    auto sayfa = [this](const char* Ad, const QString& Baslik) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(Ad));
        auto* kaydir = new QScrollArea;
        kaydir->setWidgetResizable(true);
        kaydir->setWidget(w);
        PageControl1->addTab(kaydir, Baslik);
        return new QFormLayout(w);
    };
    // The object name is "Edit" plus the part after the dot, so "YEDIEMIN.EVRAKNO" becomes
    // "EditEVRAKNO"; the edit uses ftLike2 filtering and is given the filter action.
    auto edit = [this, C, filtrele](const char* Alan) {
        auto* e = new TMvFiltreEdit(this);
        const QString a = QString::fromLatin1(Alan);
        e->setObjectName(QStringLiteral("Edit") + a.section(QLatin1Char('.'), -1));
        e->F_FieldName = a;
        e->F_FilterType = ftLike2;
        C->EnterFiltreler(e, filtrele);
        return e;
    };
    // Two date edits, the first with dftBuyukEsit ("Tarihinden") and the second with dftKucukEsit
    // ("Tarihine"), named for example DateEditGiris1 and DateEditGiris2; when a time column is
    // given, each date edit gets its own time edit.
    auto tarihAraligi = [this](QFormLayout* f, const QString& Baslik, const char* Ad, const char* Alan,
                               const char* SaatAlan) {
        auto* kutu = new QGroupBox(Baslik);
        auto* g = new QGridLayout(kutu);
        for (int i = 0; i < 2; ++i) {
            auto* d = new TMvFiltreDateEdit(kutu);
            d->setObjectName(QStringLiteral("DateEdit%1%2").arg(QString::fromLatin1(Ad)).arg(i + 1));
            d->F_FieldName = QString::fromLatin1(Alan);
            d->F_FilterType = i == 0 ? dftBuyukEsit : dftKucukEsit;
            g->addWidget(d, i, 0);
            if (SaatAlan) {
                auto* t = new TMvFiltreTimeEdit(kutu);
                t->setObjectName(QStringLiteral("TimeEdit%1%2").arg(QString::fromLatin1(Ad)).arg(i + 1));
                t->F_FieldName = QString::fromLatin1(SaatAlan);
                t->setMaximumWidth(60);
                d->SetF_MvFltTimeEdit(t);
                g->addWidget(t, i, 1);
            }
            g->addWidget(new QLabel(i == 0 ? QStringLiteral("Tarihinden") : QStringLiteral("Tarihine"), kutu), i, 2);
        }
        f->addRow(kutu);
    };
    // A check box whose F_CheckedSQL holds a whole condition on the stored column, for example
    // "YEDIEMIN.GECE=1".
    auto onay = [this](QFormLayout* f, const char* Ad, const QString& Metin, const char* Kosul) {
        auto* c = new TMvFiltreCheckBox(this);
        c->setObjectName(QString::fromLatin1(Ad));
        c->setText(Metin);
        c->F_CheckedSQL = QString::fromLatin1(Kosul);
        f->addRow(c);
    };
    auto filtreCombo = [this](const char* Ad, const char* Alan) {
        auto* c = new TMvFiltreComboBox(this);
        c->setObjectName(QString::fromLatin1(Ad));
        c->F_FieldName = QString::fromLatin1(Alan);
        c->F_FilterType = ftLike2;
        c->setEditable(true);
        return c;
    };

    QFormLayout* f = sayfa("TabGiris1", QStringLiteral("Araç Giriş 1"));
    f->addRow(QStringLiteral("Evrak No"), edit("YEDIEMIN.EVRAKNO"));
    f->addRow(QStringLiteral("Ekip Tanımı"), ComboEkip = filtreCombo("ComboEkip", "TRAFIKEKIP.EKIPTANIM"));
    // Renamed so that FormShow can find it by name and give it the focus.
    auto* plaka = edit("YEDIEMIN.RPLAKA");
    plaka->setObjectName(QStringLiteral("EditPlaka"));
    f->addRow(QStringLiteral("Araç Plakası"), plaka);
    f->addRow(QStringLiteral("Çekici Tanım"), ComboCekici = filtreCombo("ComboCekici", "CEKICI.ARACTANIM"));
    tarihAraligi(f, QStringLiteral("Giriş Tarihi ve Zamanı"), "Giris", "YEDIEMIN.ARACGELISTARIHI",
                 "YEDIEMIN.ARACGELISZAMANI");
    f->addRow(QStringLiteral("Araç Trafikten"), edit("YEDIEMIN.ARACTRAFIKTEN"));
    f->addRow(QStringLiteral("Men Nedeni"), edit("YEDIEMIN.MENNEDENI"));
    onay(f, "CheckGunduz", QStringLiteral("Gündüz"), "YEDIEMIN.GUNDUZ=1");
    onay(f, "CheckGece", QStringLiteral("Gece"), "YEDIEMIN.GECE=1");
    onay(f, "CheckHaciz", QStringLiteral("Haciz"), "YEDIEMIN.HACIZ=1");
    onay(f, "CheckGuvenlik", QStringLiteral("Güvenlik"), "YEDIEMIN.GUVENLIK=1");
    f->addRow(QStringLiteral("Araç Tipi"), filtreCombo("ComboAracTipi", "YEDIEMIN.RARACTIPI"));
    f->addRow(QStringLiteral("T. Alan Görevli"), edit("YEDIEMIN.TESLIMALANVANDREL"));
    tarihAraligi(f, QStringLiteral("Evrak Tarihi"), "Evrak", "YEDIEMIN.EVRAKTARIHI", nullptr);
    // With F_SQLCode set, the combo's values are whole conditions; FormShow sets them with
    // SetValues, one for each item.
    ComboTarife = new TMvFiltreComboBox(this);
    ComboTarife->setObjectName(QStringLiteral("ComboTarife"));
    ComboTarife->F_SQLCode = true;
    f->addRow(QStringLiteral("Ücret Tarifesi"), ComboTarife);
    onay(f, "CheckCikmayan", QStringLiteral("Çıkış yapanları gösterme"), "YEDIEMIN.CIKISTARIHI is null");

    f = sayfa("TabGiris2", QStringLiteral("Araç Giriş 2"));
    onay(f, "CheckKazali", QStringLiteral("Kazalı"), "YEDIEMIN.KAZALI=1");
    onay(f, "CheckAraclaKaza", QStringLiteral("Araçla Kaza"), "YEDIEMIN.ARACLAKAZA=1");
    onay(f, "CheckOlumlu", QStringLiteral("Ölümlü Kaza"), "YEDIEMIN.OLUMLU=1");
    f->addRow(QStringLiteral("Diğer Araç Plaka"), edit("YEDIEMIN.DIGERARACPLAKA"));
    f->addRow(QStringLiteral("İlgili Kurum Dosya"), edit("YEDIEMIN.ILGILIKURUMDOSYA"));
    f->addRow(QStringLiteral("İlgili Kurum Evrak No"), edit("YEDIEMIN.ILGILIKURUMEVRAKNO"));
    f->addRow(QStringLiteral("İlgili Kurum"), edit("YEDIEMIN.ILGILIKURUM"));
    f->addRow(QStringLiteral("Kısa İsimler"), edit("YEDIEMIN.KISAISIMLER"));
    f->addRow(QStringLiteral("Araçta Bulunan"), edit("YEDIEMIN.ARACTABULUNAN"));

    f = sayfa("TabCikis", QStringLiteral("Araç Çıkış"));
    tarihAraligi(f, QStringLiteral("Çıkış Belge Tarihi"), "CikisBelge", "YEDIEMIN.CIKISBELGETARIHI", nullptr);
    tarihAraligi(f, QStringLiteral("Çıkış Tarihi ve Zamanı"), "Cikis", "YEDIEMIN.CIKISTARIHI", "YEDIEMIN.CIKISZAMANI");
    f->addRow(QStringLiteral("Teslim Eden"), edit("YEDIEMIN.TESLIMEDENVANDREL"));
    f->addRow(QStringLiteral("Teslim Alan"), edit("YEDIEMIN.TESLIMALAN"));
    // Filters on alias A, the second team join (the team that gave the exit instruction), so
    // SayimSorgusu keeps that join only when this combo sets a filter.
    f->addRow(QStringLiteral("Ekip Tanımı"), ComboCikisEkip = filtreCombo("ComboCikisEkip", "A.EKIPTANIM"));
    f->addRow(QStringLiteral("Fatura No"), edit("YEDIEMIN.FATURANO"));

    f = sayfa("TabRuhsat", QStringLiteral("Araç Ruh. ve Eh."));
    for (const auto& [alan, baslik] : std::initializer_list<std::pair<const char*, const char*>>{
             {"YEDIEMIN.EADI", "Eh. Adı"}, {"YEDIEMIN.ESOYADI", "Eh. Soyadı"}, {"YEDIEMIN.EBELGENO", "Eh. Belge No"},
             {"YEDIEMIN.ESINIFI", "Eh. Sınıfı"}, {"YEDIEMIN.EBABA", "Eh. Baba Adı"}, {"YEDIEMIN.EANNE", "Eh. Anne Adı"},
             {"YEDIEMIN.RVERILDIGIYER", "Ruh. Verildiği Yer"}, {"YEDIEMIN.RTEHSCILSIRA", "Ruh. Tescil Sıra"},
             {"YEDIEMIN.RMARKA", "Ruh. Marka"}, {"YEDIEMIN.RTICARIADI", "Ruh. Ticari Adı"},
             {"YEDIEMIN.RCINSI", "Ruh. Cinsi"}, {"YEDIEMIN.RARACTIPI", "Ruh. Tipi"}, {"YEDIEMIN.RADI", "Ruh. Adı"},
             {"YEDIEMIN.RSOYADIUNVAN", "Ruh. Soyadı / Ünvanı"}}) {
        auto* e = edit(alan);
        // Names these edits "EditR" plus the column, for example "EditREADI" for YEDIEMIN.EADI.
        e->setObjectName(QStringLiteral("EditR") + QString::fromLatin1(alan).section(QLatin1Char('.'), -1));
        f->addRow(QString::fromUtf8(baslik), e);
    }
    PageControl1->setMinimumWidth(410);
    sol->addWidget(PageControl1, 1);

    auto* sira = new QGroupBox(QStringLiteral("Sıralama"));
    sira->setObjectName(QStringLiteral("RadioGroupSira"));
    auto* sg = new QGridLayout(sira);
    RadioGroupSira = new QButtonGroup(sira);
    // Two buttons per grid row, rows 0 to 6, with ids 0 to 13 that index kSiralar; the reverse box
    // therefore goes on row 7.
    for (int i = 0; i < 14; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kSiraAdlari[i]), sira);
        r->setObjectName(QStringLiteral("RadioSira%1").arg(i));
        RadioGroupSira->addButton(r, i);
        sg->addWidget(r, i / 2, i % 2);
    }
    RadioGroupSira->button(0)->setChecked(true);
    CheckBoxTers = new QCheckBox(QStringLiteral("Sıralamayı Ters Çevir"), sira);
    CheckBoxTers->setObjectName(QStringLiteral("CheckBoxTers"));
    sg->addWidget(CheckBoxTers, 7, 0, 1, 2);
    sol->addWidget(sira);
    // A click on a sort button filters again at once, run through runGuarded.
    connect(RadioGroupSira, &QButtonGroup::idClicked, this, [this] { ui::runGuarded([this] { IQGrapFiltreleClick(); }); });

    auto* dugmeler = new QHBoxLayout;
    // The commands and "?" beside them.
    auto komutlar = liste::KomutlarMetniTuslu();
    // Added last, so its button comes back as k[3] after the three buttons of KomutlarMetniTuslu.
    komutlar.push_back({"MvWinButton1", QStringLiteral("?")});
    const auto k = C->Komutlar(solW, dugmeler, komutlar, {false, QSizePolicy::Preferred, false});
    // The order of k follows komutlar, and KomutlariBagla below binds the actions in the same
    // order: filter, all, clear.
    IQGrapFiltrele = k[0];
    IQGrapHepsi = k[1];
    IQGrapTemizle = k[2];
    MvWinButton1 = k[3];
    sol->addLayout(dugmeler);
    bolucu->addWidget(solW);

    // The grid shows YedEmin_Q, whose hidden columns and formats were set above.
    MVRXDBGrid1 = C->Grid(&YedEmin_Q, {}, -1, {false, false});
    bolucu->addWidget(MVRXDBGrid1);
    bolucu->setStretchFactor(1, 1);
    C->Duzen()->addWidget(bolucu, 1);
    StatusBar1 = C->DurumCubugu(true, false);

    C->KomutlariBagla({filtrele, [this] { IQGrapHepsiClick(); }, [this] { IQGrapTemizleClick(); }});
    C->KaydiAcar([this] { ToolButtonBILGIClick(); });
    C->Tikla(MvWinButton1, [this] { MvWinButton1Click(); });
    // FormShow runs once, at the first show, after all widgets exist.
    C->IlkGosterimde([this] { FormShow(); });
    C->RaporaBagla();
    setWindowState(windowState() | Qt::WindowMaximized);
}

TF_YedEminF::~TF_YedEminF() {
    if (F_YedEminF == this)
        F_YedEminF = nullptr;
}

void TF_YedEminF::FormShow() {
    TD_Genel& v = vm();
    if (FormAcici) {
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("Rapor1")));
        RaporServisi->RaporGridSakla(MVRXDBGrid1);
    }
    // Maximised; without a window manager to do it, the screen's work area.
    setWindowState(windowState() | Qt::WindowMaximized);
    if (QScreen* ekran = screen())
        setGeometry(ekran->availableGeometry());
    PageControl1->setCurrentIndex(0);
    if (auto* w = findChild<QWidget*>(QStringLiteral("EditPlaka")))
        w->setFocus();
    // The list stays closed until a filter is run, so opening the window reads no impound rows.
    YedEmin_Q.close();
    // Both team combos take the same team list; the exit combo filters on the alias A join.
    ComboDoldur(v.GenelQ1, QStringLiteral("SELECT EKIPTANIM, BLEKKODU FROM TRAFIKEKIP ORDER BY EKIPTANIM"),
                {ComboEkip, ComboCikisEkip}, nullptr, true);
    ComboDoldur(v.GenelQ1, QStringLiteral("SELECT ARACTANIM, BLCKKODU FROM CEKICI ORDER BY ARACTANIM"), {ComboCekici},
                nullptr, true);
    ComboTarife->clear();
    ComboTarife->addItems(QStringList{QStringLiteral("Hepsi"), QStringLiteral("Standart")});
    // Kept in the same order as the combo items: "Hepsi" has an empty condition, "Standart" has
    // tariff 0, and each named tariff added below appends one condition.
    QStringList kosullar{QString(), QStringLiteral("YEDIEMIN.VANDRELTARIFESI = 0")};
    db::DataSet& q = v.GenelQ1;
    q.close();
    q.setSelectSql(QStringLiteral(
        "SELECT TANIMI, BLUCRKODU FROM AYARUCRET WHERE COALESCE(BLMASKODU,0) = 0 AND BLUCRKODU <> 0 ORDER BY TANIMI"));
    q.open();
    // A named tariff called "Standart" (a fresh site's first tariff) is the
    // same choice as the fixed item: one "Standart" lists both.
    QStringList standart{QStringLiteral("0")};
    for (q.first(); !q.eof(); q.next()) {
        // The key is read as a float and rounded, so 12.0 becomes "12" in the condition.
        const QString kod = QString::number(static_cast<qint64>(std::llround(q.field(1).asFloat())));
        // A tariff named "Standart" (trimmed, upper-cased) gets no item of its own; its code goes
        // into the standard condition.
        if (TurkceBuyukYaz(q.field(0).asString().trimmed()) == QLatin1String("STANDART")) {
            standart << kod;
            continue;
        }
        ComboTarife->addItem(q.field(0).asString());
        kosullar << QStringLiteral("YEDIEMIN.VANDRELTARIFESI = ") + kod;
    }
    // With a named "Standart" tariff of code 5, item 1 becomes "YEDIEMIN.VANDRELTARIFESI IN (0,
    // 5)".
    if (standart.size() > 1)
        kosullar[1] = QStringLiteral("YEDIEMIN.VANDRELTARIFESI IN (") + standart.join(QStringLiteral(", ")) + u')';
    q.close();
    ComboTarife->SetValues(kosullar);
    ComboTarife->setCurrentIndex(0);
    // The vehicle type combo lists the distinct types found in the impound table.
    if (auto* c = findChild<TMvFiltreComboBox*>(QStringLiteral("ComboAracTipi")))
        ComboDoldur(v.GenelQ1, QStringLiteral("SELECT RARACTIPI FROM YEDIEMIN GROUP BY RARACTIPI"), {c}, nullptr, true);
}

// The tables and conditions of the list, from FROM on.
QString TF_YedEminF::ListeKaynagi() {
    const QString secim = QString::fromLatin1(kSecim);
    // Cuts kSecim at "FROM YEDIEMIN\n", so the list and the count share the same joins and the
    // base WHERE; the filter follows on its own line.
    QString sql = secim.mid(secim.indexOf(QStringLiteral("FROM YEDIEMIN\n")));
    const QString filtre = FiltreKoduAl(this);
    if (!filtre.isEmpty())
        sql += QLatin1Char('\n') + filtre;
    return sql;
}

// Each joined table is joined by its primary key and adds no row: the count
// joins only those the filter names, and reads the impound records alone
// when it names none.
QString TF_YedEminF::SayimSorgusu() {
    // The query is split into lines, so each LEFT JOIN of kSecim is a line that can be dropped on
    // its own.
    QStringList satirlar = ListeKaynagi().split(u'\n');
    const QString filtre = FiltreKoduAl(this);
    satirlar.removeIf([&](const QString& Satir) {
        // For "LEFT JOIN TRAFIKEKIP A ON ..." the alias "A" is captured; for "LEFT JOIN CEKICI ON
        // (...)" nothing is captured and the third word, "CEKICI", is used.
        static const QRegularExpression katilim(QStringLiteral("^LEFT JOIN \\w+(?: (\\w+))? ON"));
        const QRegularExpressionMatch m = katilim.match(Satir);
        if (!m.hasMatch())
            return false;
        const QString ad = m.captured(1).isEmpty() ? Satir.section(u' ', 2, 2) : m.captured(1);
        // A join is kept only when the filter holds its name followed by a dot, case-insensitive;
        // a filter on TRAFIKEKIP.EKIPTANIM keeps the TRAFIKEKIP join and drops A unless "A." also
        // appears.
        return !filtre.contains(QRegularExpression(QStringLiteral("\\b%1\\.").arg(ad),
                                                   QRegularExpression::CaseInsensitiveOption));
    });
    // The remaining lines, from FROM down to the filter, follow the COUNT select.
    return QStringLiteral("SELECT COUNT(*) ") + satirlar.join(u'\n');
}

QString TF_YedEminF::ListeSorgusu() {
    const QString secim = QString::fromLatin1(kSecim);
    QString sql = secim.left(secim.indexOf(QStringLiteral("FROM YEDIEMIN\n"))) + ListeKaynagi();
    // checkedId is -1 when no button is checked, so index 0 (plate) is used then.
    const int s = RadioGroupSira->checkedId();
    // Rows of equal values in key order, the same way round, so that the
    // list read from either end gives the same rows.
    const QString ters = CheckBoxTers->isChecked() ? QStringLiteral(" DESC") : QString();
    // "Çıkış Tarihi" reversed gives "ORDER BY YEDIEMIN.CIKISTARIHI DESC, YEDIEMIN.BLYEKODU DESC".
    return sql + QStringLiteral("\nORDER BY ") + QString::fromLatin1(kSiralar[s >= 0 && s < 14 ? s : 0]) + ters +
           QStringLiteral(", YEDIEMIN.BLYEKODU") + ters;
}

void TF_YedEminF::IQGrapFiltreleClick() {
    BekleyinizGoster(this, nullptr);
    // The wait indicator is hidden on every exit, including when opening the query throws.
    auto gizle = qScopeGuard([this] { BekleyinizGizle(this, nullptr); });
    YedEmin_Q.close();
    YedEmin_Q.setSelectSql(ListeSorgusu());
    // Stored at filter time, so "?" counts the rows of the list shown, even after the filter
    // widgets have been changed.
    sayimSql_ = SayimSorgusu();
    YedEmin_Q.open();
    MVRXDBGrid1->setFocus();
    StatusBar1->clearMessage();
}

void TF_YedEminF::IQGrapTemizleClick() {
    FormFiltreTemizle(this);
    for (TMvFiltreComboBox* c : {ComboEkip, ComboCikisEkip, ComboCekici})
        c->setCurrentIndex(0);
    ComboTarife->setCurrentIndex(0);
}

void TF_YedEminF::IQGrapHepsiClick() {
    IQGrapTemizleClick();
    IQGrapFiltreleClick();
}

void TF_YedEminF::ToolButtonBILGIClick() {
    // With no open list or no rows there is no record to open; a message is shown instead.
    if (!YedEmin_Q.active() || YedEmin_Q.isEmpty()) {
        MesajGoster(QStringLiteral("Listelenmiş Kayıt Bulunamadı."), MesajTipi, MVRXDBGrid1);
        return;
    }
    const double kod = YedEmin_Q.fieldByName(QStringLiteral("BLYEKODU")).asFloat();
    // The code of the record to open is passed in AcilacakYediEminKodu; the scope guard sets it
    // back to -1 on every exit path.
    AcilacakYediEminKodu = kod;
    auto bitir = qScopeGuard([] { AcilacakYediEminKodu = -1; });
    FormAcGoster(K_YediEminF, false);
    // The card gets the list's query as ListeDataSet, is shown modally and is deleted when it
    // closes.
    K_YediEminF->ListeDataSet = &YedEmin_Q;
    K_YediEminF->exec();
    delete K_YediEminF;
    // Reopened to show changes made on the card, then moved back to the same record by its
    // BLYEKODU.
    YedEmin_Q.close();
    YedEmin_Q.open();
    YedEmin_Q.locate(QStringLiteral("BLYEKODU"), kod);
}

void TF_YedEminF::MvWinButton1Click() {
    // Does nothing while the list has not been opened.
    if (!YedEmin_Q.active())
        return;
    // counted by the database: the list stays on its row with what it read
    const int n = ListeSayimi(YedEmin_Q, sayimSql_.isEmpty() ? SayimSorgusu() : sayimSql_, {});
    StatusBar1->showMessage(QStringLiteral("Kayıt Sayısı : %1").arg(n));
}
