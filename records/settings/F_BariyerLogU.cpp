/*
 * Builds and runs the manual barrier log window. Filtre reads the filter tab into a
 * TBariyerLogFiltresi, and BariyerLogSorgusu turns that into a paged select, a reverse select and
 * a count, all over one WHERE text with named parameters. Filtrele reopens BariyerLog_Q with
 * these. The row count waits until the first page is shown: sayimiBaslat then takes it from the
 * dataset or passes the count statement to a background worker, and KayitSayisi can settle it at
 * once. sayimBekliyor_ and sorgu_ are the shared state that tells a late count whether it still
 * belongs to the list on screen.
 */
#include "records/settings/F_BariyerLogU.h"

#include "components/IslemU.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreTimeEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "records/KayitPenceresiU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/SilentAbort.h"
#include "records/ListeCercevesiU.h"
#include "records/ListeSayimi.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


#include <algorithm>
#include <set>

// Handle to the open log window, null whenever none is open; the settings opener sets and clears
// it.
TF_BariyerLogF* F_BariyerLogF = nullptr;

namespace {

// Sort columns: the column and its caption.
const std::pair<const char*, const char*> kSiralar[] = {
    {"BLKODU", "BL Kodu"}, {"TARIHI", "Tarih"}, {"SAATI", "Saat"}, {"KAYDEDEN", "Kaydeden"},
    {"ISLEMTURU", "İşlem Türü"}, {"ACIKLAMA", "Açıklama"}};

// A sort column from Siralar reaches the SQL text only when it equals one of the kSiralar names
// exactly. For example "TARIHI" passes, while "tarihi" or any other text is dropped.
bool siraAlaniMi(const QString& Alan) {
    return std::any_of(std::begin(kSiralar), std::end(kSiralar),
                       [&Alan](const auto& s) { return Alan == QLatin1String(s.first); });
}

} // namespace

// Each active filter adds one AND line to k. Values go in as named parameters in s.Parametreler,
// except the selected keys, which are integers written into the text. The same condition text then
// feeds the list, its reverse and the count.
TBariyerLogSorgusu BariyerLogSorgusu(const TBariyerLogFiltresi& f, const QStringList& Kolonlar) {
    TBariyerLogSorgusu s;
    // The key is compared as an expression: a condition on it alone would
    // have the database read the whole key index before the first row.
    QStringList k{QStringLiteral("WHERE BLKODU+0 > 0")};
    // Parameters are appended in the order their conditions are added. TARIH1 and TARIH2 appear
    // twice in their condition but are listed once each.
    auto param = [&s](const QString& Ad, const QVariant& Deger) { s.Parametreler.emplace_back(Ad, Deger); };
    if (!f.Secilenler.empty()) {
        QStringList anahtarlar;
        for (qint64 a : f.Secilenler)
            anahtarlar << QString::number(a);
        // The keys are written as decimal digits, so {7, 12} gives "AND BLKODU IN (7, 12)".
        k << QStringLiteral("AND BLKODU IN (") + anahtarlar.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // Any other value, including 0 for all types, adds no condition.
    if (f.IslemTuru == 1 || f.IslemTuru == 2) {
        k << QStringLiteral("AND ISLEMTURU = :ISLEMTURU");
        param(QStringLiteral("ISLEMTURU"), f.IslemTuru);
    }
    // A date with its time bounds the moment; without a time the whole day.
    if (f.TarihBas.isValid()) {
        // With a start day D and 08:30, the list keeps every row dated after D and D's own rows
        // from 08:30 on.
        if (f.SaatBas) {
            k << QStringLiteral("AND (TARIHI > :TARIH1 OR (TARIHI = :TARIH1 AND SAATI >= :SAAT1))");
            param(QStringLiteral("SAAT1"), *f.SaatBas);
        } else {
            k << QStringLiteral("AND TARIHI >= :TARIH1");
        }
        // Bound after the branch because both forms of the condition use TARIH1.
        param(QStringLiteral("TARIH1"), f.TarihBas);
    }
    if (f.TarihBit.isValid()) {
        if (f.SaatBit) {
            k << QStringLiteral("AND (TARIHI < :TARIH2 OR (TARIHI = :TARIH2 AND SAATI <= :SAAT2))");
            param(QStringLiteral("SAAT2"), *f.SaatBit);
        } else {
            k << QStringLiteral("AND TARIHI <= :TARIH2");
        }
        param(QStringLiteral("TARIH2"), f.TarihBit);
    }
    bool ok = false;
    // An empty or non-numeric text leaves ok false and adds no condition for that bound.
    const qint64 kod1 = f.KodBas.trimmed().toLongLong(&ok);
    if (ok) {
        k << QStringLiteral("AND BLKODU >= :KOD1");
        param(QStringLiteral("KOD1"), kod1);
    }
    // ok is reused, and this call overwrites it, so each bound is checked on its own.
    const qint64 kod2 = f.KodBit.trimmed().toLongLong(&ok);
    if (ok) {
        k << QStringLiteral("AND BLKODU <= :KOD2");
        param(QStringLiteral("KOD2"), kod2);
    }
    // A text longer than its column is in no row (and the database would
    // refuse to cut it to the column's width).
    if (const QString kaydeden = f.Kaydeden.trimmed(); kaydeden.size() > 20) {
        k << QStringLiteral("AND 1=0");
    } else if (!kaydeden.isEmpty()) {
        // UPPERTR on both sides makes the user name an exact match regardless of case, whereas the
        // description below uses CONTAINING.
        k << QStringLiteral("AND UPPERTR(KAYDEDEN) = UPPERTR(CAST(:KAYDEDEN AS VARCHAR(20)))");
        param(QStringLiteral("KAYDEDEN"), kaydeden);
    }
    if (const QString aciklama = f.Aciklama.trimmed(); aciklama.size() > 250) {
        k << QStringLiteral("AND 1=0");
    } else if (!aciklama.isEmpty()) {
        k << QStringLiteral("AND UPPERTR(ACIKLAMA) CONTAINING UPPERTR(CAST(:ACIKLAMA AS VARCHAR(250)))");
        param(QStringLiteral("ACIKLAMA"), aciklama);
    }
    const QString kosul = k.join(QLatin1Char('\n'));
    // Rows of equal values in key order, the way round of the last column
    // before it, so that the list read from either end gives the same rows;
    // each order reads only the page it shows.
    std::vector<std::pair<QString, bool>> sira;
    // Only column names that pass siraAlaniMi are kept, each with its direction flag;
    // SiraliListeSql then gets BLKODU as the last key of the order.
    for (const auto& [alan, ters] : f.Siralar)
        if (siraAlaniMi(alan))
            sira.emplace_back(alan, ters);
    // When the caller gives no column list, the six columns the grid shows are used.
    const liste::TListeSirasi l = liste::SiraliListeSql(
        Kolonlar.isEmpty() ? QStringList{"BLKODU", "KAYDEDEN", "ISLEMTURU", "TARIHI", "SAATI", "ACIKLAMA"} : Kolonlar,
        QStringLiteral("BARIYERLOG"), kosul, sira, QStringLiteral("BLKODU"), s.Parametreler);
    s.Sql = l.Sql;
    s.TersSql = l.TersSql;
    // The count shares kosul but not the order, so it takes the same parameters and needs no
    // paging.
    s.SayimSql = QStringLiteral("SELECT COUNT(*) FROM BARIYERLOG\n") + kosul;
    return s;
}

// Returns the sum of the rows the database reports as deleted. An empty key list returns 0 without
// starting a transaction.
int BariyerLoglariniSil(db::Database& Veritabani, const std::vector<qint64>& Anahtarlar) {
    if (Anahtarlar.empty())
        return 0;
    db::Transaction tr(Veritabani);
    tr.start();
    int silinen = 0;
    // Keys as plain integers, a few hundred to a statement.
    constexpr size_t kParca = 500;
    for (size_t i = 0; i < Anahtarlar.size(); i += kParca) {
        QStringList liste;
        for (size_t j = i; j < std::min(Anahtarlar.size(), i + kParca); ++j)
            liste << QString::number(Anahtarlar[j]);
        // Each chunk gets its own statement bound to tr; if one throws, commit is not reached.
        db::Statement komut(Veritabani, &tr);
        komut.execute(QStringLiteral("DELETE FROM BARIYERLOG WHERE BLKODU IN (") + liste.join(QStringLiteral(", ")) +
                      QLatin1Char(')'));
        silinen += komut.rowsAffected();
        komut.close();
    }
    tr.commit();
    return silinen;
}

// The dataset runs on D_Genel's shared database and transaction. The count callbacks are wired
// before anything can start the worker.
TF_BariyerLogF::TF_BariyerLogF(QWidget* parent)
    : QDialog(parent), BariyerLog_Q(D_Genel->Vandrel_DB, D_Genel->Vandrel_Tr, QStringLiteral("BariyerLog_Q")) {
    setObjectName(QStringLiteral("F_BariyerLogF"));
    sayimIscisi_.ready = [this](const std::vector<QVariant>& Satir) {
        // A result is shown only while a count is still awaited; an empty row is shown as 0.
        if (sayimBekliyor_)
            sayimiGoster(Satir.empty() ? 0 : Satir[0].toInt());
    };
    // A count the second connection could not make is made in the list's.
    sayimIscisi_.failed = [this](std::exception_ptr) { ui::runGuarded([this] { KayitSayisi(); }); };
    setWindowTitle(QStringLiteral("Manuel Bariyer Kullanım Logları"));
    BariyerLog_Q.setReadOnly(true);
    // IslemTuruSTR is a calculated 25-character text column filled by D_Genel's handler. The grid
    // shows it in place of ISLEMTURU.
    BariyerLog_Q.addField(QStringLiteral("IslemTuruSTR"), db::FieldType::String, 25, true);
    BariyerLog_Q.onCalcFields = [](db::DataSetBase& d) {
        if (D_Genel)
            D_Genel->BariyerLog_DsCalcFields(d);
    };
    olustur();
    // FormCreate: the main window's client area, maximised.
    if (KayitPenceresi)
        resize(KayitPenceresi->Pencere()->size());
    setWindowState(windowState() | Qt::WindowMaximized);
    // The delete button is visible only to users who hold the BARIYERLOGSILME right.
    ToolButtonLogSil->setVisible(YetkiVarMi(QStringLiteral("BARIYERLOGSILME")));
}

TF_BariyerLogF::~TF_BariyerLogF() = default;

// Lays out the header, toolbar, filter tab, grid and status bar through TListeCercevesi, then
// connects the commands. The handlers use these widgets, so they are connected last.
void TF_BariyerLogF::olustur() {
    auto* C = new liste::TListeCercevesi(this, QStringLiteral("Manuel Bariyer Kullanım Logları"));
    MVFormHeader1 = C->Baslik();
    ToolBar1 = C->AracCubugu();
    ToolButtonYazdir = C->YazdirDugmesi(QString());
    ToolButtonTablo = C->TabloDugmesi(QString());
    ToolButtonLogSil = C->AracDugmesi({"ToolButtonLogSil", QStringLiteral("Listelenen Logları Sil")});
    C->AracDuzeni()->addStretch();
    ToolButtonKapat = C->KapatDugmesi(QString());

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabFiltre = new QWidget;
    TabFiltre->setObjectName(QStringLiteral("TabFiltre"));
    PageControl1->addTab(TabFiltre, QStringLiteral("Filtre"));
    C->Duzen()->addWidget(PageControl1);
    auto* fd = new QHBoxLayout(TabFiltre);

    auto* turKutusu = new QGroupBox(QStringLiteral("İşlem Türleri"), TabFiltre);
    turKutusu->setObjectName(QStringLiteral("GroupBoxISLEMTURU"));
    auto* td = new QVBoxLayout(turKutusu);
    RadioGroupISLEMTURU = new QButtonGroup(turKutusu);
    // Button ids 0, 1 and 2 follow this array; Filtre maps them to IslemTuru 1, 2 and 0.
    const char* turler[] = {"Giriş İşlemleri", "Çıkış İşlemleri", "Tüm İşlemler"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(turler[i]), turKutusu);
        r->setObjectName(QStringLiteral("RadioISLEMTURU%1").arg(i));
        RadioGroupISLEMTURU->addButton(r, i);
        td->addWidget(r);
    }
    RadioGroupISLEMTURU->button(2)->setChecked(true);
    fd->addWidget(turKutusu);

    auto* alanlar = new QGridLayout;
    auto etiket = [this](const QString& Metin) { return new QLabel(Metin, TabFiltre); };
    DateEditTARIH1 = new TMvFiltreDateEdit(TabFiltre);
    DateEditTARIH1->setObjectName(QStringLiteral("DateEditTARIH1"));
    DateEditTARIH2 = new TMvFiltreDateEdit(TabFiltre);
    DateEditTARIH2->setObjectName(QStringLiteral("DateEditTARIH2"));
    TimeEditSAAT1 = new TMvFiltreTimeEdit(TabFiltre);
    TimeEditSAAT1->setObjectName(QStringLiteral("TimeEditSAAT1"));
    TimeEditSAAT2 = new TMvFiltreTimeEdit(TabFiltre);
    TimeEditSAAT2->setObjectName(QStringLiteral("TimeEditSAAT2"));
    alanlar->addWidget(etiket(QStringLiteral("İşlem Tarihi")), 0, 0);
    alanlar->addWidget(DateEditTARIH1, 0, 1);
    alanlar->addWidget(TimeEditSAAT1, 0, 2);
    alanlar->addWidget(etiket(QStringLiteral("-")), 0, 3);
    alanlar->addWidget(DateEditTARIH2, 0, 4);
    alanlar->addWidget(TimeEditSAAT2, 0, 5);
    // At most 18 digits keeps every accepted code within qint64, so toLongLong in the query
    // builder cannot overflow. An empty text is also accepted.
    auto* rakam = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), this);
    EditKOD1 = new QLineEdit(TabFiltre);
    EditKOD1->setObjectName(QStringLiteral("EditKOD1"));
    EditKOD2 = new QLineEdit(TabFiltre);
    EditKOD2->setObjectName(QStringLiteral("EditKOD2"));
    EditKOD1->setValidator(rakam);
    EditKOD2->setValidator(rakam);
    alanlar->addWidget(etiket(QStringLiteral("Bilg.Kodu")), 1, 0);
    alanlar->addWidget(EditKOD1, 1, 1, 1, 2);
    alanlar->addWidget(etiket(QStringLiteral("-")), 1, 3);
    alanlar->addWidget(EditKOD2, 1, 4, 1, 2);
    ComboKAYDEDEN = new QComboBox(TabFiltre);
    ComboKAYDEDEN->setObjectName(QStringLiteral("ComboKAYDEDEN"));
    ComboKAYDEDEN->setEditable(true);
    alanlar->addWidget(etiket(QStringLiteral("Kullanıcı Adı")), 2, 0);
    alanlar->addWidget(ComboKAYDEDEN, 2, 1, 1, 2);
    EditACIKLAMA = new QLineEdit(TabFiltre);
    EditACIKLAMA->setObjectName(QStringLiteral("EditACIKLAMA"));
    alanlar->addWidget(etiket(QStringLiteral("Açıklama")), 3, 0);
    alanlar->addWidget(EditACIKLAMA, 3, 1, 1, 5);
    alanlar->setColumnStretch(6, 1);
    fd->addLayout(alanlar, 3);

    auto* siraKutusu = new QGroupBox(QStringLiteral("Sıralama"), TabFiltre);
    siraKutusu->setObjectName(QStringLiteral("GroupBoxSIRA"));
    auto* sd = new QVBoxLayout(siraKutusu);
    auto* siraIzgara = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        ComboSIRA[i] = new QComboBox(siraKutusu);
        ComboSIRA[i]->setObjectName(QStringLiteral("ComboSIRA%1").arg(i + 1));
        // The "Yok" item carries empty data, which Filtre skips; the other items carry the column
        // names from kSiralar.
        ComboSIRA[i]->addItem(QStringLiteral("Yok"), QString());
        for (const auto& [alan, baslik] : kSiralar)
            ComboSIRA[i]->addItem(QString::fromUtf8(baslik), QString::fromLatin1(alan));
        CheckDESC[i] = new QCheckBox(QStringLiteral("Ters"), siraKutusu);
        CheckDESC[i]->setObjectName(QStringLiteral("CheckDESC%1").arg(i + 1));
        siraIzgara->addWidget(new QLabel(QStringLiteral("%1.").arg(i + 1), siraKutusu), i, 0);
        siraIzgara->addWidget(ComboSIRA[i], i, 1);
        siraIzgara->addWidget(CheckDESC[i], i, 2);
    }
    siraIzgara->setColumnStretch(1, 1);
    sd->addLayout(siraIzgara);
    sd->addStretch();
    fd->addWidget(siraKutusu, 1);

    auto* dugmeler = new QVBoxLayout;
    const auto k = C->Komutlar(TabFiltre, dugmeler,
                               {{"IQGrapFiltrele", QStringLiteral("Filtrele (F2)")},
                                {"IQGrapTemizle", QStringLiteral("Temizle (F3)")}});
    IQGrapFiltrele = k[0];
    IQGrapTemizle = k[1];
    dugmeler->addStretch();
    fd->addLayout(dugmeler);

    MVRXDBGrid1 = C->Grid(&BariyerLog_Q,
                          {{"BLKODU", "BL Kodu"},
                           {"KAYDEDEN", "Kaydeden"},
                           {"IslemTuruSTR", "İşlem Türü"},
                           {"TARIHI", "Tarih"},
                           {"SAATI", "Saat"},
                           {"ACIKLAMA", "Açıklama", 420}},
                          110, {true, true});
    C->Duzen()->addWidget(MVRXDBGrid1, 1);

    StatusBar1 = C->DurumCubugu(true, true);
    const auto paneller = C->SayiPanelleri();
    // Panel 1 holds the record count: Filtrele clears it and sayimiGoster fills it.
    StatusBar1Paneller = {paneller[0], paneller[1]};

    const auto filtrele = [this] { Filtrele(); };
    // Pressing Enter in any of these fields runs Filtrele.
    C->EnterFiltreler({DateEditTARIH1, DateEditTARIH2, TimeEditSAAT1, TimeEditSAAT2, EditKOD1, EditKOD2, ComboKAYDEDEN,
                       EditACIKLAMA},
                      filtrele);
    C->EnterTutulur();
    C->KomutlariBagla({filtrele, nullptr, [this] { Temizle(); }});
    C->Tikla(ToolButtonLogSil, [this] { LogSilExecute(); });
    // FormShow runs at first showing; it loads the user names and sets the starting filter through
    // Temizle.
    C->IlkGosterimde([this] { FormShow(); });
    C->RaporaBagla();
}

// Reads the widgets as they stand without checking them; BariyerLogSorgusu decides which values
// become conditions.
TBariyerLogFiltresi TF_BariyerLogF::Filtre() const {
    TBariyerLogFiltresi f;
    const int tur = RadioGroupISLEMTURU->checkedId();
    // Id 0 (entries) gives 1 and id 1 gives 2. Id 2, or no checked button (-1), gives 0, which
    // means no type condition.
    f.IslemTuru = tur == 0 ? 1 : tur == 1 ? 2 : 0;
    f.TarihBas = DateEditTARIH1->Date();
    f.TarihBit = DateEditTARIH2->Date();
    f.SaatBas = TimeEditSAAT1->TamSaat();
    f.SaatBit = TimeEditSAAT2->TamSaat();
    f.KodBas = EditKOD1->text();
    f.KodBit = EditKOD2->text();
    f.Kaydeden = ComboKAYDEDEN->currentText();
    f.Aciklama = EditACIKLAMA->text();
    // Carries the keys from an earlier multi-row selection until Temizle or a delete clears them.
    f.Secilenler = secilenler_;
    // Sort levels keep their combo order. A "Yok" level is skipped without stopping the levels
    // after it.
    for (int i = 0; i < 5; ++i) {
        const QString alan = ComboSIRA[i]->currentData().toString();
        if (!alan.isEmpty())
            f.Siralar.emplace_back(alan, CheckDESC[i]->isChecked());
    }
    return f;
}

// Resets only the filter widgets and the selected keys; the list keeps its rows until Filtrele
// runs.
void TF_BariyerLogF::Temizle() {
    RadioGroupISLEMTURU->button(2)->setChecked(true);
    DateEditTARIH1->Clear();
    DateEditTARIH2->Clear();
    TimeEditSAAT1->SetTime(1.0);
    TimeEditSAAT2->SetTime(1.0);
    EditKOD1->clear();
    EditKOD2->clear();
    EditACIKLAMA->clear();
    secilenler_.clear();
    // A staff member sees the own rows; the administrator every user's.
    ComboKAYDEDEN->setEditText(YetkiliGiris ? QString() : KullaniciAdi);
}

void TF_BariyerLogF::Filtrele() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IslemGoster();
    // The guard hides the progress display and restores the cursor even when building or opening
    // the query throws.
    const auto bitir = qScopeGuard([] {
        IslemGizle();
        QApplication::restoreOverrideCursor();
    });
    // Several rows selected in the grid: the list narrows to them.
    if (BariyerLog_Q.active() && MVRXDBGrid1->selectionModel()) {
        const QModelIndexList secili = MVRXDBGrid1->selectionModel()->selectedRows();
        // A single selected row keeps any earlier narrowing. Two or more rows replace it with
        // their keys, without duplicates and in ascending order because of the set.
        if (secili.size() > 1) {
            const int alan = BariyerLog_Q.fieldByName(QStringLiteral("BLKODU")).index();
            std::set<qint64> anahtarlar;
            for (const QModelIndex& i : secili)
                anahtarlar.insert(BariyerLog_Q.fieldValue(i.row(), alan).toLongLong());
            secilenler_.assign(anahtarlar.begin(), anahtarlar.end());
        }
    }
    const TBariyerLogSorgusu s = BariyerLogSorgusu(
        Filtre(), liste::TabloKolonlari(BariyerLog_Q.database(), BariyerLog_Q.transaction(), QStringLiteral("BARIYERLOG")));
    // The dataset is closed before its SQL and parameters change.
    BariyerLog_Q.close();
    BariyerLog_Q.setSelectSql(s.Sql);
    BariyerLog_Q.setReverseSql(s.TersSql);
    for (const auto& [ad, deger] : s.Parametreler)
        BariyerLog_Q.setParam(ad, deger);
    // The worker is stopped before reopening so that a count for the old list cannot land on the
    // new one.
    sayimIscisi_.stop();
    BariyerLog_Q.open();
    // sayimiBaslat and KayitSayisi compare sorgu_.Sql with selectSql to tell whether the dataset
    // still shows this query.
    sorgu_ = s;
    // The count comes from the database after the first page is on the
    // screen, on a connection of its own: counting reads every row listed,
    // the list only the page it shows.
    sayimBekliyor_ = true;
    StatusBar1Paneller[1]->clear();
    // The zero-delay timer lets the first page be drawn before counting starts. runGuarded wraps
    // the call because it runs after Filtrele has returned.
    QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { sayimiBaslat(); }); });
    MVRXDBGrid1->setFocus();
}

void TF_BariyerLogF::sayimiBaslat() {
    // Returns when the count is already settled, for example by KayitSayisi running before the
    // timer fired.
    if (!sayimBekliyor_)
        return;
    // A list the first page holds whole is its own count.
    if (!BariyerLog_Q.active() || BariyerLog_Q.selectSql() != sorgu_.Sql ||
        (BariyerLog_Q.allFetched() && !BariyerLog_Q.hasRowsBefore())) {
        KayitSayisi();
        return;
    }
    // The worker gets the connection parameters rather than the connection, so it opens its own.
    // Its result comes back through the ready or failed callback.
    sayimIscisi_.start(D_Genel->Vandrel_DB.params(), sorgu_.SayimSql, sorgu_.Parametreler);
}

void TF_BariyerLogF::sayimiGoster(int Sayi) {
    sayimBekliyor_ = false;
    kayitSayisi_ = Sayi;
    StatusBar1Paneller[1]->setText(QString::number(kayitSayisi_));
}

// Returns the stored count once it is settled. Otherwise it stops any background count and settles
// the count within this call.
int TF_BariyerLogF::KayitSayisi() {
    if (!sayimBekliyor_)
        return kayitSayisi_;
    sayimIscisi_.stop();
    // Shows 0 when the dataset no longer shows sorgu_'s query.
    if (!BariyerLog_Q.active() || BariyerLog_Q.selectSql() != sorgu_.Sql)
        sayimiGoster(0);
    else if (BariyerLog_Q.allFetched() && !BariyerLog_Q.hasRowsBefore())
        sayimiGoster(BariyerLog_Q.recordCount());
    else
        sayimiGoster(ListeSayimi(BariyerLog_Q, sorgu_.SayimSql, sorgu_.Parametreler));
    return kayitSayisi_;
}

void TF_BariyerLogF::LogSilExecute() {
    // A positive key in the current row is taken as the sign that the list holds a real row.
    const bool satirVar = BariyerLog_Q.active() && !BariyerLog_Q.isEmpty() &&
                          BariyerLog_Q.fieldByName(QStringLiteral("BLKODU")).asLargeInt() > 0;
    KosulluHata(!satirVar, QStringLiteral(" Silinecek bir kayıt bulunamadı"), 0, ToolButtonLogSil);
    if (SoruKutusu(QStringLiteral("Listelenen loglar silinecektir\r\nDevam etmek istiyor musunuz?"), MB_ICONQUESTION,
                   MB_DEFBUTTON2) != IDYES)
        return;
    // Exactly the rows listed, by their keys: rows another workstation
    // wrote since the list was made are not touched.
    BariyerLog_Q.fetchAll();
    const int alan = BariyerLog_Q.fieldByName(QStringLiteral("BLKODU")).index();
    std::vector<qint64> anahtarlar;
    anahtarlar.reserve(static_cast<size_t>(BariyerLog_Q.recordCount()));
    for (int r = 0; r < BariyerLog_Q.recordCount(); ++r)
        anahtarlar.push_back(BariyerLog_Q.fieldValue(r, alan).toLongLong());
    BariyerLoglariniSil(BariyerLog_Q.database(), anahtarlar);
    // The same message appears however many rows were deleted; the returned count is not used.
    BilgiMesaji(QStringLiteral("İşlem Tamamlandı"));
    // The narrowing is dropped before refiltering, because the listed rows it pointed to are gone.
    secilenler_.clear();
    Filtrele();
}

// Applies the saved form settings and fills the user filter with a fresh read of PERSONEL. Temizle
// runs only after that, so it can set the staff user's own name in the filled combo.
void TF_BariyerLogF::FormShow() {
    if (FormAcici) {
        FormAcici->FormAyar(this, nullptr, -1);
        RaporServisi->RaporGridSakla(MVRXDBGrid1);
    }
    setWindowTitle(QStringLiteral("Manuel Bariyer Kullanım Logları"));
    PageControl1->setCurrentWidget(TabFiltre);
    // The user filter offers the staff's user names, "Yetkili" first.
    ComboKAYDEDEN->clear();
    ComboKAYDEDEN->addItem(QStringLiteral("Yetkili"));
    db::Statement q(D_Genel->Vandrel_DB, &D_Genel->Vandrel_Tr);
    // The statement runs in D_Genel's shared transaction, which is started here if needed.
    D_Genel->Vandrel_Tr.ensureStarted();
    q.execute(QStringLiteral("SELECT USERNAME FROM PERSONEL WHERE USERNAME IS NOT NULL ORDER BY USERNAME"));
    while (q.fetch())
        ComboKAYDEDEN->addItem(q.value(0).toString());
    q.close();
    Temizle();
}

// Stops the worker and clears the wait flag, so a late result or the pending timer finds nothing
// left to do. The dataset is then closed before the dialog finishes.
void TF_BariyerLogF::done(int r) {
    sayimIscisi_.stop();
    sayimBekliyor_ = false;
    BariyerLog_Q.close();
    if (KayitPenceresi)
        KayitPenceresi->DurumMesajiTemizle();
    QDialog::done(r);
}
