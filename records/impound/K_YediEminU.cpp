/*
 * Builds and runs the edit card for one impound record, bound to the shared YediEmin_Ds dataset of
 * D_Genel, with four tab pages for entry, exit, licence and attached files, and a bottom bar with
 * navigator, record stepping, print and close. The card registers itself with D_Genel->KartAc
 * under its class name and hands over callbacks that map field names to widgets, return to the
 * first page, refresh dependent state for each shown record and show the file preview. The first
 * showEvent runs FormShow, which fills the pick lists, opens the table, hooks the fee sum to the
 * truck, distance and extra-fee fields and, when AcilacakYediEminKodu is set, opens that single
 * record, prefilling exit data in exit mode. reject goes through FormClose, which may keep the
 * card open, and the destructor detaches the field hooks and closes the datasets. Helper queries
 * share D_Genel->GenelQ1 and leave it closed.
 */
#include "records/impound/K_YediEminU.h"

#include "components/AlanBaglari.h"
#include "components/BiDiDBNavigator.h"
#include "components/ListeFormAraclari.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "components/MvDBTimeEdit.h"
#include "data/D_GenelU.h"
#include "data/D_CekiciKurallar.h"
#include "data/D_YediEminKurallar.h"
#include "data/Genel.h"
#include "data/GeciciDosyalar.h"
#include "data/GenelForm.h"
#include "data/MvDosyaU.h"
#include "data/MvGenelU.h"
#include "records/KayitPenceresiU.h"
#include "platform/db/Statement.h"
#include "platform/ui/SilentAbort.h"
#include "records/payment/K_OdemeU.h"
#include "vehicleflow/UcretHesaplaU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QShortcut>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// The one open card; the destructor clears it only while it still points to the object being
// destroyed.
TK_YediEminF* K_YediEminF = nullptr;

namespace {

// Card name used both to register with KartAc and to unregister with KartKapat; the two calls must
// use the same text.
const QString kKart = QStringLiteral("TK_YediEminF");
// From this size on (bytes) a file is added or opened behind the wait panel.
constexpr double kUzunDosya = 4 * 1024 * 1024;

// Every page of the card and every helper below works on this one shared dataset rather than on a
// dataset held by the form.
db::DataSet& ye() { return D_Genel->YediEmin_Ds; }

// Normalises a key value to text for SQL conditions and combo option lists: commas in its text
// form become dots and the text is parsed as a number; a number is rounded to the nearest integer
// and printed without decimals, anything else comes back unchanged. "12,0" gives "12", "7.6" gives
// "8", "abc" stays "abc". Both combo codes and keys put into conditions pass through it, so a key
// read as 12.0 and one listed as 12 yield the same text.
QString anahtarMetni(const QVariant& v) {
    bool sayi = false;
    const double d = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&sayi);
    // std::llround rounds halves away from zero, so "2,5" gives "3" and "-2,5" gives "-3".
    return sayi ? QString::number(static_cast<qint64>(std::llround(d))) : v.toString();
}

// Names with their own keys, in name order, as the key combos show them.
QStringList adKodDoldur(QComboBox* Combo, const QString& Sql) {
    // ComboDoldur fills Combo from the query and collects the keys into kodlar; what its last flag
    // does is up to ComboDoldur.
    QStringList kodlar;
    ComboDoldur(D_Genel->GenelQ1, Sql, {Combo}, &kodlar, true);
    // An empty key is kept as an empty entry rather than dropped, so the number of keys does not
    // change.
    for (QString& k : kodlar)
        k = k.isEmpty() ? k : anahtarMetni(k);
    alanbag::SecenekleriYenile(Combo, kodlar);
    return kodlar;
}

// The values already stored, offered under a free-text edit.
void oneriler(TMvDBCustomEdit* Edit, const QString& Sql) {
    // Collects the stored values for a completer; blank or whitespace-only values are left out,
    // while kept values keep their own spacing.
    QStringList adlar;
    db::DataSet& q = D_Genel->GenelQ1;
    // GenelQ1 is shared with other helpers: it is closed before its SQL is replaced and closed
    // again after reading, so it is left closed on return.
    q.close();
    q.setSelectSql(Sql);
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (!q.field(0).asString().trimmed().isEmpty())
            adlar << q.field(0).asString();
    q.close();
    // The completer is parented to the edit and ignores case; the unfiltered popup lists every
    // value, not only those matching the typed prefix.
    auto* c = new QCompleter(adlar, Edit);
    c->setCaseSensitivity(Qt::CaseInsensitive);
    c->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // This runs again whenever the lists are refilled; deleting the previous completer first keeps
    // one completer per edit instead of a growing set of children. Edit must not be null, as both
    // the deletion and setCompleter dereference it.
    delete Edit->completer();
    Edit->setCompleter(c);
}

} // namespace

// Besides the shared record dataset the card owns menAciklama_, a dataset over TRAFIKMEN_ACIKLAMA
// on the same database and transaction objects, used by the men reason editor.
TK_YediEminF::TK_YediEminF(QWidget* parent)
    : QDialog(parent), menAciklama_(D_Genel->Vandrel_DB, D_Genel->Vandrel_Tr, QStringLiteral("TrafikMen_Ds")) {
    setObjectName(QStringLiteral("K_YediEminF"));
    setWindowTitle(QStringLiteral("Yedi Emin Kayıt"));
    menAciklama_.setSelectSql(QStringLiteral("SELECT * FROM TRAFIKMEN_ACIKLAMA ORDER BY ACIKLAMA"));
    menAciklama_.setKeyFields(QStringLiteral("BLKODU"));
    // New rows get BLKODU from the TRAFIKMEN_ACIKLAMA_GEN generator when they are posted, not when
    // they are inserted.
    menAciklama_.setGeneratorField(QStringLiteral("BLKODU"), QStringLiteral("TRAFIKMEN_ACIKLAMA_GEN"),
                                   db::DataSet::GeneratorApply::OnPost);
    // Each post or delete is committed at once and each cancel rolled back, in both cases keeping
    // the transaction open for the next edit in the panel.
    menAciklama_.afterPost = [](db::DataSetBase& d) { static_cast<db::DataSet&>(d).transaction().commitRetaining(); };
    menAciklama_.afterDelete = menAciklama_.afterPost;
    menAciklama_.afterCancel = [](db::DataSetBase& d) {
        static_cast<db::DataSet&>(d).transaction().rollbackRetaining();
    };
    // The widgets must exist before the callbacks below can reach them.
    olustur();
    // The callbacks handed over capture this; the destructor unregisters the card with KartKapat
    // under the same name.
    TAcikKart kart;
    kart.Form = this;
    // Maps a field name to its editor by the naming scheme the page builders use.
    kart.AlanKontrolu = [this](const QString& Alan) { return alanKontrolu(Alan); };
    // Shows the entry page and puts the focus on the document number editor, if one is found.
    kart.IlkSayfayaGec = [this] {
        PageControl1->setCurrentWidget(TabGiris);
        if (QWidget* w = alanKontrolu(QStringLiteral("EVRAKNO")))
            w->setFocus();
    };
    // Run for each record the card shows: the accident groups are re-enabled from the boxes
    // without clearing anything, the truck's per-km rate is reloaded for later fee sums, and the
    // money fields are locked or unlocked by the record's release state.
    kart.KayitGoster = [this] {
        KazaKutulariDegisti(false);
        CekiciKmUcretiAl();
        ParaAlanlariniKilitle();
    };
    kart.ResimGoster = [this](bool Goster) { resimGoster(Goster); };
    D_Genel->KartAc(kKart, kart);
    // Lets other code ask whether the card is open; the destructor sets it back to nullptr.
    YediEminKartiAcik = [] { return true; };
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The fee hooks installed by FormShow capture this; they are detached first so that a later change
// of those fields on the shared dataset cannot call into a destroyed card. findField is
// null-checked, as the fields need not exist at this point.
TK_YediEminF::~TK_YediEminF() {
    YediEminKartiAcik = nullptr;
    // Nothing of the shared data is touched when D_Genel is null.
    if (D_Genel) {
        for (const char* a : {"BLCKKODU", "MESAFEMIKTAR", "EKUCRET"})
            if (db::Field* f = ye().findField(QString::fromLatin1(a)))
                f->onChange = nullptr;
        D_Genel->KartKapat(kKart);
        // An unsaved edit is cancelled, not posted, before the record dataset and the file list
        // are closed.
        if (ye().editing())
            ye().cancel();
        ye().close();
        D_Genel->Dosya_DS.close();
    }
    if (K_YediEminF == this)
        K_YediEminF = nullptr;
}

// Tries the prefixes in a fixed order and returns the first child named prefix plus field, so
// "EVRAKNO" finds "EditEVRAKNO" and "BLCKKODU" finds "ComboBLCKKODU"; a field without such a
// widget gives nullptr. Since this needs unique names, second copies of a field elsewhere carry a
// suffix, as EditRPLAKA2 and EditRPLAKA3 do.
QWidget* TK_YediEminF::alanKontrolu(const QString& Alan) {
    const QString ad = Alan;
    for (const QString& onek : {QStringLiteral("Edit"), QStringLiteral("Combo"), QStringLiteral("DateEdit"),
                                QStringLiteral("TimeEdit"), QStringLiteral("Memo")})
        if (QWidget* w = findChild<QWidget*>(onek + ad))
            return w;
    return nullptr;
}

// Lays out the header, the four pages in tab order and the bottom bar, then adds the shortcuts.
void TK_YediEminF::olustur() {
    db::DataSet& ds = ye();
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 4);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Yedi Emin Kayıt"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The page members set here are used later to switch pages, in FormShow and in IlkSayfayaGec.
    PageControl1->addTab(TabGiris = girisSayfasi(), QStringLiteral("Araç Giriş Kayıt"));
    PageControl1->addTab(TabCikis = cikisSayfasi(), QStringLiteral("Araç Çıkış Kayıt"));
    PageControl1->addTab(TabRuhsat = ruhsatSayfasi(), QStringLiteral("Araç ve Ehliyet Bilgileri"));
    PageControl1->addTab(TabDosyalar = dosyaSayfasi(), QStringLiteral("Dosyalar-Evraklar"));
    duzen->addWidget(PageControl1, 1);

    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(8, 0, 8, 0);
    BiDiDBNavigator1 = new TBiDiDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    using N = TBiDiDBNavigator;
    // Moving between records is left to the two stepping buttons, so the navigator shows only
    // editing and refresh buttons.
    BiDiDBNavigator1->SetVisibleButtons(N::ButtonBit(N::nbInsert) | N::ButtonBit(N::nbDelete) |
                                        N::ButtonBit(N::nbEdit) | N::ButtonBit(N::nbPost) |
                                        N::ButtonBit(N::nbCancel) | N::ButtonBit(N::nbRefresh));
    BiDiDBNavigator1->SetConfirmDelete(false);
    BiDiDBNavigator1->SetDataSource(&ds);
    // The navigator is tied to the shared record dataset both as data source and for its actions,
    // with the card as the action list.
    BiDiDBNavigator1->SetDataSourceAct(&ds);
    BiDiDBNavigator1->SetActionList(this);
    alt->addWidget(BiDiDBNavigator1);
    ButtonSonraki = new QPushButton(QStringLiteral("Sonraki Kayıt"), this);
    ButtonSonraki->setObjectName(QStringLiteral("ButtonSonraki"));
    ButtonOnceki = new QPushButton(QStringLiteral("Önceki Kayıt"), this);
    ButtonOnceki->setObjectName(QStringLiteral("ButtonOnceki"));
    for (QPushButton* b : {ButtonSonraki, ButtonOnceki}) {
        b->setAutoDefault(false);
        alt->addWidget(b);
    }
    // Both stepping buttons call KayitGez with the list dataset ListeDataSet, the shared record
    // dataset, the YEDIEMIN table and its BLYEKODU key; only the step name passed differs.
    connect(ButtonSonraki, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            KayitGez(QStringLiteral("DataSetPrior"), ListeDataSet, ye(), QStringLiteral("YEDIEMIN"),
                     QStringLiteral("BLYEKODU"), this);
        });
    });
    connect(ButtonOnceki, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            KayitGez(QStringLiteral("DataSetNext"), ListeDataSet, ye(), QStringLiteral("YEDIEMIN"),
                     QStringLiteral("BLYEKODU"), this);
        });
    });
    alt->addStretch();
    // "Yazdır" (F4): the record's document through the main window's print
    // drop-down; alone on a bar of its own, so that the drop-down knows it.
    auto* yazdirCubugu = new QWidget(this);
    yazdirCubugu->setObjectName(QStringLiteral("ToolBar1"));
    auto* yazdirDuzeni = new QHBoxLayout(yazdirCubugu);
    yazdirDuzeni->setContentsMargins(0, 0, 0, 0);
    ToolButton1 = new QToolButton(yazdirCubugu);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Yazdır"));
    ToolButton1->setToolTip(QStringLiteral("Yazdır (F4)"));
    ToolButton1->setFocusPolicy(Qt::NoFocus);
    yazdirDuzeni->addWidget(ToolButton1);
    alt->addWidget(yazdirCubugu);
    // RaporServisi can be null, in which case the print button gets no report drop-down.
    if (RaporServisi)
        RaporServisi->OzelRaporBagla(ToolButton1);
    // Kapat goes through reject, the same path as Escape, so FormClose may keep the card open.
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("ButtonKapat"));
    kapat->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &TK_YediEminF::reject);
    alt->addWidget(kapat);
    duzen->addLayout(alt);

    // Each shortcut runs its action inside ui::runGuarded, as the buttons do.
    auto kisayol = [this](const QKeySequence& Tus, std::function<void()> Islem) {
        auto* k = new QShortcut(Tus, this);
        connect(k, &QShortcut::activated, this, [Islem] { ui::runGuarded(Islem); });
    };
    // F2 does what the "Çekici Hrk." button does; F4 clicks the print button rather than printing
    // directly, so it does whatever OzelRaporBagla attached to that button.
    kisayol(QKeySequence(Qt::Key_F2), [this] { CekiciHrkClick(); });
    kisayol(QKeySequence(Qt::Key_F4), [this] { ToolButton1->click(); });
    // Called after every page and the bottom bar exist.
    alanbag::OdakRenkleri(this);
}

// Builds the entry page inside a scroll area. The helper lambdas name each editor with a type
// prefix and the field name, the scheme alanKontrolu depends on; a widget renamed here drops out
// of the focus moves, the money locking and the suggestion lists that look it up by name.
QWidget* TK_YediEminF::girisSayfasi() {
    db::DataSet& ds = ye();
    auto* sayfa = new QWidget;
    sayfa->setObjectName(QStringLiteral("TabGiris"));
    auto* kaydir = new QScrollArea;
    kaydir->setWidgetResizable(true);
    auto* icerik = new QWidget;
    auto* kutu = new QGroupBox(QStringLiteral("Araç Vandrel Giriş Kaydı"), icerik);
    auto* g = new QGridLayout(kutu);
    auto* ic = new QVBoxLayout(icerik);
    ic->addWidget(kutu);
    ic->addStretch();
    kaydir->setWidget(icerik);
    (new QVBoxLayout(sayfa))->addWidget(kaydir);

    // The optional parent lets the accident group reuse these helpers for its own children.
    auto edit = [&](const char* Alan, QWidget* Ust = nullptr) {
        auto* e = new TMvDBCustomEdit(Ust ? Ust : kutu);
        e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(Alan));
        e->SetDataSource(&ds);
        e->SetDataField(QString::fromLatin1(Alan));
        return e;
    };
    auto tarih = [&](const char* Alan, QWidget* Ust = nullptr) {
        auto* d = new QDateEdit(Ust ? Ust : kutu);
        d->setObjectName(QStringLiteral("DateEdit") + QString::fromLatin1(Alan));
        d->setCalendarPopup(true);
        alanbag::Tarih(d, ds, QString::fromLatin1(Alan));
        return d;
    };
    auto combo = [&](const char* Alan, QWidget* Ust = nullptr) {
        auto* c = new QComboBox(Ust ? Ust : kutu);
        c->setObjectName(QStringLiteral("Combo") + QString::fromLatin1(Alan));
        alanbag::Secenek(c, ds, QString::fromLatin1(Alan), {});
        return c;
    };
    auto etiket = [&](const QString& Metin, int Satir, int Sutun) { g->addWidget(new QLabel(Metin, kutu), Satir, Sutun); };
    auto dugme = [&](const char* Ad, const QString& Metin) {
        auto* b = new QPushButton(Metin, kutu);
        b->setObjectName(QString::fromLatin1(Ad));
        b->setAutoDefault(false);
        return b;
    };

    // Each row holds two label and editor pairs in columns 0 to 3; s moves on only after the
    // right-hand pair is placed.
    int s = 0;
    etiket(QStringLiteral("Evrak Numarası"), s, 0);
    g->addWidget(edit("EVRAKNO"), s, 1);
    etiket(QStringLiteral("Evrak Tarihi"), s, 2);
    g->addWidget(tarih("EVRAKTARIHI"), s++, 3);
    etiket(QStringLiteral("Araç Plakası"), s, 0);
    auto* plaka = edit("RPLAKA");
    alanbag::BuyukHarf(plaka);
    g->addWidget(plaka, s, 1);
    etiket(QStringLiteral("Giriş Tarihi ve Zamanı"), s, 2);
    auto* giris = new QHBoxLayout;
    DateEditARACGELISTARIHI = tarih("ARACGELISTARIHI");
    giris->addWidget(DateEditARACGELISTARIHI);
    // The entry time editor is a TMvDBTimeEdit bound directly, so its name is set by hand to fit
    // the TimeEdit prefix.
    TimeEditARACGELISZAMANI = new TMvDBTimeEdit(kutu);
    TimeEditARACGELISZAMANI->setObjectName(QStringLiteral("TimeEditARACGELISZAMANI"));
    TimeEditARACGELISZAMANI->SetDataSource(&ds);
    TimeEditARACGELISZAMANI->SetDataField(QStringLiteral("ARACGELISZAMANI"));
    giris->addWidget(TimeEditARACGELISZAMANI);
    g->addLayout(giris, s++, 3);
    etiket(QStringLiteral("Açıklama"), s, 0);
    // Wide fields span columns 1 to 3.
    g->addWidget(edit("YEACIKLAMA"), s++, 1, 1, 3);
    etiket(QStringLiteral("Araca Uygulanacak Vandrel Tarifesi"), s, 0);
    ComboVANDRELTARIFESI = combo("VANDRELTARIFESI");
    g->addWidget(ComboVANDRELTARIFESI, s++, 1);
    etiket(QStringLiteral("Çekici Tanımı"), s, 0);
    auto* cekici = new QHBoxLayout;
    ComboBLCKKODU = combo("BLCKKODU");
    cekici->addWidget(ComboBLCKKODU, 1);
    auto* cekiciKayit = dugme("ButtonCekiciKayit", QStringLiteral("Çekici Kayıt"));
    cekici->addWidget(cekiciKayit);
    ButtonCekiciHrk = dugme("ButtonCekiciHrk", QStringLiteral("Çekici Hrk."));
    cekici->addWidget(ButtonCekiciHrk);
    g->addLayout(cekici, s, 1);
    etiket(QStringLiteral("Çekici Ücreti"), s, 2);
    auto* ucret = new QHBoxLayout;
    // The tow fee shown here is written by CekmeUcretiHesapla while the record is edited.
    ucret->addWidget(edit("TOPLAMODENMESIGEREKEN"));
    ucret->addWidget(new QLabel(QStringLiteral("(KM Ücreti + Ek Ücret)"), kutu));
    g->addLayout(ucret, s++, 3);
    etiket(QStringLiteral("Araç Tipi"), s, 0);
    g->addWidget(edit("RARACTIPI"), s, 1);
    etiket(QStringLiteral("Getirme zamanı"), s, 2);
    g->addWidget(edit("ZAMANISLEM"), s++, 3);
    etiket(QStringLiteral("Mesafe / Birimi"), s, 0);
    auto* mesafe = new QHBoxLayout;
    mesafe->addWidget(edit("MESAFEMIKTAR"));
    auto* birim = edit("MESAFE");
    // Unit suggestions only; CekmeUcretiHesapla itself writes "km" when the unit is empty and a
    // distance above zero is given.
    birim->setCompleter(new QCompleter(QStringList{"km", "metre", "mm"}, birim));
    birim->completer()->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    mesafe->addWidget(birim);
    g->addLayout(mesafe, s, 1);
    etiket(QStringLiteral("Ek Ücret"), s, 2);
    auto* ek = new QHBoxLayout;
    ek->addWidget(edit("EKUCRET"));
    ek->addWidget(new QLabel(QStringLiteral("Ek Ücret Açıklaması"), kutu));
    auto* ekAciklama = edit("EKUCRET_ACIKLAMA");
    ekAciklama->setCompleter(
        new QCompleter(QStringList{QStringLiteral("Kurtarıcı Ücreti"), QStringLiteral("Diğer")}, ekAciklama));
    ekAciklama->completer()->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    ek->addWidget(ekAciklama);
    g->addLayout(ek, s++, 3);
    etiket(QStringLiteral("Çekicinin Aracı Aldığı Yer"), s, 0);
    g->addWidget(edit("CEKICININALDIGIYER"), s, 1);
    etiket(QStringLiteral("T. Alan Oto. Görevlisi"), s, 2);
    g->addWidget(edit("TESLIMALANVANDREL"), s++, 3);
    etiket(QStringLiteral("Aracı Men Eden Birmin Adı"), s, 0);
    g->addWidget(edit("ARACIMENEDENBIRIM"), s, 1);
    etiket(QStringLiteral("Trafikten Men Eden Ekip"), s, 2);
    auto* ekip = new QHBoxLayout;
    ComboBLEKKODU = combo("BLEKKODU");
    ekip->addWidget(ComboBLEKKODU, 1);
    auto* ekipKayit = dugme("ButtonEkipKayit", QStringLiteral("Ekip Kayıt"));
    ekip->addWidget(ekipKayit);
    g->addLayout(ekip, s++, 3);
    etiket(QStringLiteral("Varsa Mak. No"), s, 0);
    g->addWidget(edit("MAKNO"), s, 1);
    etiket(QStringLiteral("Araçın Men\nEdildiği Adres"), s, 2);
    g->addWidget(edit("MENADRESI"), s++, 3);
    etiket(QStringLiteral("Araç Trafikten"), s, 0);
    // The same four texts, the first one empty, serve as the combo's items and as the option list
    // handed to alanbag::Secenek.
    auto* trafikten = new QComboBox(kutu);
    trafikten->setObjectName(QStringLiteral("ComboARACTRAFIKTEN"));
    trafikten->addItems({QString(), QStringLiteral("Men"), QStringLiteral("Gecici Men"), QStringLiteral("Baglamalı")});
    alanbag::Secenek(trafikten, ds, QStringLiteral("ARACTRAFIKTEN"),
                     {QString(), QStringLiteral("Men"), QStringLiteral("Gecici Men"), QStringLiteral("Baglamalı")});
    g->addWidget(trafikten, s, 1);
    etiket(QStringLiteral("Trafikten Men Nedeni"), s, 2);
    auto* men = new QHBoxLayout;
    auto* menNedeni = edit("MENNEDENI");
    men->addWidget(menNedeni, 1);
    auto* menDugme = dugme("ButtonMenNedeni", QStringLiteral("..."));
    men->addWidget(menDugme);
    g->addLayout(men, s++, 3);
    etiket(QStringLiteral("Araçta Bulunan\nSökülebilir Ekipman"), s, 0);
    g->addWidget(edit("ARACTABULUNAN"), s++, 1, 1, 3);

    auto* bayraklar = new QHBoxLayout;
    auto onay = [&](const char* Alan, const QString& Metin) {
        auto* c = new QCheckBox(Metin, kutu);
        c->setObjectName(QStringLiteral("CheckBox") + QString::fromLatin1(Alan));
        alanbag::Onay(c, ds, QString::fromLatin1(Alan));
        return c;
    };
    // Boxes whose change re-runs KazaKutulariDegisti; Fiili Haciz is the one flag box on this row
    // left out.
    std::vector<QCheckBox*> kazaKutulari;
    for (const auto& [alan, metin] : std::initializer_list<std::pair<const char*, QString>>{
             {"HACIZ", QStringLiteral("Haciz")},
             {"GUVENLIK", QStringLiteral("Güvenlik")},
             {"GUNDUZ", QStringLiteral("Gündüz")},
             {"GECE", QStringLiteral("Gece")}}) {
        auto* c = onay(alan, metin);
        bayraklar->addWidget(c);
        kazaKutulari.push_back(c);
    }
    bayraklar->addWidget(onay("FIILIHACIZ", QStringLiteral("Fiili Haciz")));
    CheckBoxKAZALI = onay("KAZALI", QStringLiteral("Araç Kazalı"));
    kazaKutulari.push_back(CheckBoxKAZALI);
    bayraklar->addWidget(CheckBoxKAZALI);
    bayraklar->addStretch();
    g->addLayout(bayraklar, s++, 0, 1, 4);

    // The accident group and its two inner groups are enabled by KazaKutulariDegisti from the
    // KAZALI, ARACLAKAZA and OLUMLU boxes.
    GroupBoxKaza = new QGroupBox(QStringLiteral("Kaza Bilgileri"), kutu);
    GroupBoxKaza->setObjectName(QStringLiteral("GroupBoxKaza"));
    auto* kg = new QGridLayout(GroupBoxKaza);
    kg->addWidget(new QLabel(QStringLiteral("İlgili Kuruma"), GroupBoxKaza), 0, 0);
    auto* kurum = new QComboBox(GroupBoxKaza);
    kurum->setObjectName(QStringLiteral("ComboILGILIKURUMDOSYA"));
    const QStringList kurumlar{QString(), QStringLiteral("Dosya Gönderildi"), QStringLiteral("Dosya Gönderilmedi")};
    kurum->addItems(kurumlar);
    alanbag::Secenek(kurum, ds, QStringLiteral("ILGILIKURUMDOSYA"), kurumlar);
    kg->addWidget(kurum, 0, 1);
    kg->addWidget(new QLabel(QStringLiteral("Evrak no/ Kurum"), GroupBoxKaza), 0, 2);
    kg->addWidget(edit("ILGILIKURUMEVRAKNO", GroupBoxKaza), 0, 3);
    kg->addWidget(edit("ILGILIKURUM", GroupBoxKaza), 0, 4);
    CheckBoxARACLAKAZA = new QCheckBox(QStringLiteral("Araçlı Kaza"), GroupBoxKaza);
    CheckBoxARACLAKAZA->setObjectName(QStringLiteral("CheckBoxARACLAKAZA"));
    alanbag::Onay(CheckBoxARACLAKAZA, ds, QStringLiteral("ARACLAKAZA"));
    kg->addWidget(CheckBoxARACLAKAZA, 1, 0);
    GroupBoxAracli = new QGroupBox(GroupBoxKaza);
    GroupBoxAracli->setObjectName(QStringLiteral("GroupBoxAracli"));
    auto* ag = new QHBoxLayout(GroupBoxAracli);
    ag->addWidget(new QLabel(QStringLiteral("Diğer Araç Plaka"), GroupBoxAracli));
    ag->addWidget(edit("DIGERARACPLAKA", GroupBoxAracli));
    kg->addWidget(GroupBoxAracli, 1, 1, 1, 4);
    CheckBoxOLUMLU = new QCheckBox(QStringLiteral("Ölümlü"), GroupBoxKaza);
    CheckBoxOLUMLU->setObjectName(QStringLiteral("CheckBoxOLUMLU"));
    alanbag::Onay(CheckBoxOLUMLU, ds, QStringLiteral("OLUMLU"));
    kg->addWidget(CheckBoxOLUMLU, 2, 0);
    GroupBoxOlumlu = new QGroupBox(GroupBoxKaza);
    GroupBoxOlumlu->setObjectName(QStringLiteral("GroupBoxOlumlu"));
    auto* og = new QHBoxLayout(GroupBoxOlumlu);
    og->addWidget(new QLabel(QStringLiteral("Kısa İsimleri"), GroupBoxOlumlu));
    og->addWidget(edit("KISAISIMLER", GroupBoxOlumlu));
    kg->addWidget(GroupBoxOlumlu, 2, 1, 1, 4);
    g->addWidget(GroupBoxKaza, s++, 0, 1, 4);
    // Editor columns 1 and 3 take the spare width, while the label columns keep their size.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // A shown record moves the boxes (toggled): the groups follow. The
    // operator's click, once its field is written, also clears.
    kazaKutulari.push_back(CheckBoxARACLAKAZA);
    kazaKutulari.push_back(CheckBoxOLUMLU);
    for (QCheckBox* c : kazaKutulari) {
        connect(c, &QCheckBox::toggled, this, [this] { ui::runGuarded([this] { KazaKutulariDegisti(false); }); });
        connect(c, &QCheckBox::clicked, this, [this] { ui::runGuarded([this] { KazaKutulariDegisti(true); }); });
    }
    // The truck and team card buttons go through kartAc, which refreshes the lists afterwards and
    // puts the record's own keys back.
    connect(cekiciKayit, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { kartAc("TK_CekiciF"); }); });
    connect(ekipKayit, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { kartAc("TK_PolisF"); }); });
    connect(ButtonCekiciHrk, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { CekiciHrkClick(); }); });
    connect(menDugme, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { MenNedeniDuzenle(); }); });
    return sayfa;
}

// Builds the exit page; its editors carry explicit names, with a suffix where a field also appears
// on the entry page.
QWidget* TK_YediEminF::cikisSayfasi() {
    db::DataSet& ds = ye();
    auto* sayfa = new QWidget;
    sayfa->setObjectName(QStringLiteral("TabCikis"));
    auto* sd = new QVBoxLayout(sayfa);
    auto* kutu = new QGroupBox(QStringLiteral("Araç Çıkış Kaydı"), sayfa);
    sd->addWidget(kutu);
    sd->addWidget(new QLabel(QStringLiteral("Çıkış işlemi için Ana Menüyü kullanabilirsiniz."), sayfa));
    sd->addStretch();
    auto* g = new QGridLayout(kutu);
    int s = 0;
    auto satir = [&](const QString& Baslik, QWidget* w) {
        g->addWidget(new QLabel(Baslik, kutu), s, 0);
        g->addWidget(w, s++, 1);
        return w;
    };
    auto edit = [&](const char* Ad, const char* Alan, bool SaltOkunur = false) {
        auto* e = new TMvDBCustomEdit(kutu);
        e->setObjectName(QString::fromLatin1(Ad));
        e->SetDataSource(&ds);
        e->SetDataField(QString::fromLatin1(Alan));
        e->SetReadOnly(SaltOkunur);
        return e;
    };
    // Plate shown read-only under the name EditRPLAKA2, so alanKontrolu("RPLAKA") still resolves
    // to the entry page editor.
    satir(QStringLiteral("Araç Plakası"), edit("EditRPLAKA2", "RPLAKA", true));
    satir(QStringLiteral("Araç Çıkış Açıklama"), edit("EditCIKISACIKLAMA", "CIKISACIKLAMA"));
    satir(QStringLiteral("Teslim Eden Vandrel Görevlisi"), edit("EditTESLIMEDENVANDREL", "TESLIMEDENVANDREL"));
    auto* belgeTarihi = new QDateEdit(kutu);
    belgeTarihi->setObjectName(QStringLiteral("DateEditCIKISBELGETARIHI"));
    belgeTarihi->setCalendarPopup(true);
    alanbag::Tarih(belgeTarihi, ds, QStringLiteral("CIKISBELGETARIHI"));
    satir(QStringLiteral("Çıkış Belge Tarihi"), belgeTarihi);
    satir(QStringLiteral("Çıkış Belge Numarası"), edit("EditCIKISBELGENO", "CIKISBELGENO"));
    auto* cikis = new QWidget(kutu);
    auto* cd = new QHBoxLayout(cikis);
    cd->setContentsMargins(0, 0, 0, 0);
    // Exit date and time are read-only on the card; in exit mode FormShow fills them from the
    // payment screen.
    DateEditCIKISTARIHI = new QDateEdit(cikis);
    DateEditCIKISTARIHI->setObjectName(QStringLiteral("DateEditCIKISTARIHI"));
    alanbag::Tarih(DateEditCIKISTARIHI, ds, QStringLiteral("CIKISTARIHI"));
    DateEditCIKISTARIHI->setReadOnly(true);
    TimeEditCIKISZAMANI = new TMvDBTimeEdit(cikis);
    TimeEditCIKISZAMANI->setObjectName(QStringLiteral("TimeEditCIKISZAMANI"));
    TimeEditCIKISZAMANI->SetDataSource(&ds);
    TimeEditCIKISZAMANI->SetDataField(QStringLiteral("CIKISZAMANI"));
    TimeEditCIKISZAMANI->SetReadOnly(true);
    cd->addWidget(DateEditCIKISTARIHI);
    cd->addWidget(TimeEditCIKISZAMANI);
    satir(QStringLiteral("Çıkış Tarihi ve Zamanı"), cikis);
    satir(QStringLiteral("Teslim Alan Araç Sahibi veya Vekili"), edit("EditTESLIMALAN", "TESLIMALAN"));
    auto* ekip = new QWidget(kutu);
    auto* ed = new QHBoxLayout(ekip);
    ed->setContentsMargins(0, 0, 0, 0);
    // Named with the Combo prefix and its field, so alanKontrolu finds it; ListeleriDoldur fills
    // it with the same team list as ComboBLEKKODU.
    ComboCIKISTALIMATIVERENEKIPBLKODU = new QComboBox(ekip);
    ComboCIKISTALIMATIVERENEKIPBLKODU->setObjectName(QStringLiteral("ComboCIKISTALIMATIVERENEKIPBLKODU"));
    alanbag::Secenek(ComboCIKISTALIMATIVERENEKIPBLKODU, ds, QStringLiteral("CIKISTALIMATIVERENEKIPBLKODU"), {});
    ed->addWidget(ComboCIKISTALIMATIVERENEKIPBLKODU, 1);
    auto* ekipKayit = new QPushButton(QStringLiteral("Ekip Kayıt"), ekip);
    ekipKayit->setObjectName(QStringLiteral("ButtonEkipKayit2"));
    ekipKayit->setAutoDefault(false);
    connect(ekipKayit, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { kartAc("TK_PolisF"); }); });
    ed->addWidget(ekipKayit);
    satir(QStringLiteral("Çıkış Talimatı Veren Ekip Tanımı"), ekip);
    satir(QStringLiteral("Çıkış Talimatı Veren Birim"), edit("EditCIKISTALIMATIVERENBIRIMADI", "CIKISTALIMATIVERENBIRIMADI"));
    // The day difference is only shown, never typed.
    satir(QStringLiteral("Gün Farkı"), edit("EditGUNFARKI", "GUNFARKI", true));
    auto* ucret = new QGroupBox(QStringLiteral("Araç Çıkışı İle İlgili"), kutu);
    auto* ug = new QGridLayout(ucret);
    int u = 0;
    // Only the invoice number is editable; the fees and the total are read-only, the tow fee shown
    // a second time under EditTOPLAMODENMESIGEREKEN2.
    for (const auto& [ad, alan, baslik, salt] :
         std::initializer_list<std::tuple<const char*, const char*, QString, bool>>{
             {"EditFATURANO", "FATURANO", QStringLiteral("Fatura No"), false},
             {"EditVANDRELUCRETCAL", "VANDRELUCRETCAL", QStringLiteral("Vandrel Ücreti"), true},
             {"EditTOPLAMODENMESIGEREKEN2", "TOPLAMODENMESIGEREKEN", QStringLiteral("Çekici Ücreti"), true},
             {"EditTOPLAMUCRET", "TOPLAMUCRET", QStringLiteral("Toplam"), true}}) {
        ug->addWidget(new QLabel(baslik, ucret), u, 0);
        auto* e = new TMvDBCustomEdit(ucret);
        e->setObjectName(QString::fromLatin1(ad));
        e->SetDataSource(&ds);
        e->SetDataField(QString::fromLatin1(alan));
        e->SetReadOnly(salt);
        ug->addWidget(e, u++, 1);
    }
    g->addWidget(ucret, s++, 0, 1, 2);
    g->setColumnStretch(1, 1);
    return sayfa;
}

// Builds the licence and driver page: three column groups side by side in one scroll area.
QWidget* TK_YediEminF::ruhsatSayfasi() {
    db::DataSet& ds = ye();
    auto* sayfa = new QWidget;
    sayfa->setObjectName(QStringLiteral("TabRuhsat"));
    auto* kaydir = new QScrollArea;
    kaydir->setWidgetResizable(true);
    auto* icerik = new QWidget;
    auto* yatay = new QHBoxLayout(icerik);
    kaydir->setWidget(icerik);
    (new QVBoxLayout(sayfa))->addWidget(kaydir);
    using Alan = std::pair<const char*, const char*>;
    auto grup = [&](const QString& Baslik, std::initializer_list<Alan> Alanlar) {
        auto* kutu = new QGroupBox(Baslik, icerik);
        auto* g = new QGridLayout(kutu);
        int s = 0;
        // Field names ending in TARIH or TARIHI get a date editor, so "EVERITARIH" and
        // "RILKTESCILTARIHI" become dates while "RNOTERSATISNO" stays a text edit.
        for (const auto& [alan, baslik] : Alanlar) {
            // Labels are decoded as UTF-8 because they hold Turkish letters.
            g->addWidget(new QLabel(QString::fromUtf8(baslik), kutu), s, 0);
            const QString ad = QString::fromLatin1(alan);
            db::Field* f = nullptr;
            Q_UNUSED(f);
            const bool tarih = ad.endsWith(QLatin1String("TARIH")) || ad.endsWith(QLatin1String("TARIHI"));
            if (tarih) {
                auto* d = new QDateEdit(kutu);
                d->setObjectName(QStringLiteral("DateEdit") + ad);
                d->setCalendarPopup(true);
                alanbag::Tarih(d, ds, ad);
                g->addWidget(d, s++, 1);
                continue;
            }
            auto* e = new TMvDBCustomEdit(kutu);
            // The plate and the vehicle type of the first page are edited there.
            e->setObjectName(QStringLiteral("Edit") + ad + (ad == QLatin1String("RPLAKA") || ad == QLatin1String("RARACTIPI")
                                                                 ? QStringLiteral("3")
                                                                 : QString()));
            e->SetDataSource(&ds);
            e->SetDataField(ad);
            // Digits only, of any length including none.
            if (ad == QLatin1String("RTCKIMLIKVERGINO"))
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
            g->addWidget(e, s++, 1);
        }
        // The row after the last field takes the extra height, keeping the fields at the top of
        // their group.
        g->setRowStretch(s, 1);
        yatay->addWidget(kutu);
    };
    grup(QStringLiteral("Araç Ruhsat 1"),
         {{"RVERILDIGIYER", "Verildiği Yer"}, {"RPLAKA", "Plaka"}, {"RTEHSCILSIRA", "Tescil Sıra No"},
          {"RMARKA", "Marka"}, {"RTICARIADI", "Ticari Adı"}, {"RCINSI", "Cinsi"},
          {"RILKTESCILTARIHI", "İlk Tescil Tarihi"}, {"RTESCILTARIHI", "Tescil Tarihi"}, {"RARACTIPI", "Tipi"},
          {"RMODELARACSINIF", "Model / Sınıf"}, {"RRENK", "Renk"}, {"RMOTORNO", "Motor No"}, {"RSASENO", "Şase No"},
          {"RNETAGIRLIK", "Net Ağırlık"}, {"RKATARAGIRLIGI", "Katar Ağırlığı"}, {"RKOLTUKSAYISI", "Koltuk Sayısı"},
          {"RSILIDIRHACMI", "Silindir Hacmi"}, {"RYAKIT", "Yakıt"}, {"RKULLANIMAMACI", "Kullanım Amacı"},
          {"RAZAMIYUK", "Azami Yüklü Ağırlık"}, {"RROAZAMIYUK", "Römork Azami Yük"},
          {"RAYAKTAYOLCU", "Ayakta Yolcu"}, {"RMOTORGUCU", "Motor Gücü"}, {"RGUCAGO", "Güç / Ağırlık"},
          {"RTIPONAYNO", "Tip Onay No"}});
    grup(QStringLiteral("Araç Ruhsat 2"),
         {{"RTCKIMLIKVERGINO", "Tc Kimlik No / Vergi no"}, {"RSOYADIUNVAN", "Soyadı / Ünvanı"}, {"RADI", "Adı"},
          {"RADRESI", "Adresi"}, {"RARACHAKSAHIBI", "Araç Üzerinde Hak Sahibi"},
          {"RNOTERSATISTARIH", "Noter Satış Tarihi"}, {"RNOTERSATISNO", "Noter Satış No"},
          {"RNOTERINADI", "Noterin Adı"}, {"RONAYLAYANSICIL", "Onaylayan Sicil"},
          {"RBELGESERINO", "Belge Seri No"}, {"RDIGERBILGILER", "Diğer Bilgiler"}});
    grup(QStringLiteral("Araç Şöför Ehliyet Bilgileri"),
         {{"EADI", "Adı"}, {"ESOYADI", "Soyadı"}, {"EVERIYER", "Verildiği Yer"}, {"EBELGENO", "Belge No"},
          {"EVERITARIH", "Veriliş Tarihi"}, {"ECIHAZ", "Cihaz"}, {"ESINIFI", "Sınıfı"},
          {"EIL_ILCE", "İl / İlçe"}, {"EMAHALLE", "Mahalle"}, {"ECILT", "Cilt"}, {"ESAYFA", "Sayfa"},
          {"EKUTUK", "Kütük"}, {"EBABA", "Baba Adı"}, {"EANNE", "Anne Adı"}, {"EDOGUMYERI", "Doğum Yeri"},
          {"EDOGUMTARIHI", "Doğum Tarihi"}, {"EKAN", "Kan Grubu"}, {"EDUZENLEYEN", "Düzenleyen"},
          {"TCKIMLIKNO", "TC Kimlik No"}});
    return sayfa;
}

// Builds the files page over D_Genel->Dosya_DS: editors, navigator, grid and buttons on the left,
// the preview image on the right.
QWidget* TK_YediEminF::dosyaSayfasi() {
    db::DataSet& dosya = D_Genel->Dosya_DS;
    auto* sayfa = new QWidget;
    sayfa->setObjectName(QStringLiteral("TabDosyalar"));
    auto* yatay = new QHBoxLayout(sayfa);
    auto* sol = new QVBoxLayout;
    auto* ust = new QGridLayout;
    int s = 0;
    for (const auto& [alan, baslik] : std::initializer_list<std::pair<const char*, QString>>{
             {"DOSYAADI", QStringLiteral("Dosya Adı")},
             {"ACIKLAMA", QStringLiteral("Açıklama")},
             {"OZELKODU", QStringLiteral("Özel Kodu")}}) {
        ust->addWidget(new QLabel(baslik, sayfa), s, 0);
        auto* e = new TMvDBCustomEdit(sayfa);
        // The EditDosya prefix keeps these editors out of alanKontrolu's lookup for the record's
        // fields; "ACIKLAMA" would look for EditACIKLAMA and not find them.
        e->setObjectName(QStringLiteral("EditDosya") + QString::fromLatin1(alan));
        e->SetDataSource(&dosya);
        e->SetDataField(QString::fromLatin1(alan));
        ust->addWidget(e, s++, 1);
    }
    sol->addLayout(ust);
    auto* nav = new TBiDiDBNavigator(sayfa);
    nav->setObjectName(QStringLiteral("BiDiDBNavigator2"));
    using N = TBiDiDBNavigator;
    // There is no insert button: rows are added only through Dosya Ekle.
    nav->SetVisibleButtons(N::ButtonBit(N::nbFirst) | N::ButtonBit(N::nbPrior) | N::ButtonBit(N::nbNext) |
                           N::ButtonBit(N::nbLast) | N::ButtonBit(N::nbDelete) | N::ButtonBit(N::nbEdit) |
                           N::ButtonBit(N::nbPost) | N::ButtonBit(N::nbCancel));
    nav->SetConfirmDelete(false);
    nav->SetDataSource(&dosya);
    sol->addWidget(nav);
    GridDosya = new TMVRXDBGrid(sayfa);
    GridDosya->setObjectName(QStringLiteral("GridDosya"));
    for (const auto& [alan, baslik] : std::initializer_list<std::pair<const char*, QString>>{
             {"DOSYAADI", QStringLiteral("Dosya Adı")},
             {"ACIKLAMA", QStringLiteral("Açıklama")},
             {"OZELKODU", QStringLiteral("Özel Kodu")}})
        dosya.props(QString::fromLatin1(alan)).displayLabel = baslik;
    // The keys and the file contents stay out of the grid.
    for (const char* alan : {"BLKODU", "BAGKODU", "FILEDATA", "ZIPLI_DOSYA"})
        dosya.props(QString::fromLatin1(alan)).visible = false;
    GridDosya->setDataSet(&dosya);
    sol->addWidget(GridDosya, 1);
    auto* dugmeler = new QGridLayout;
    auto dugme = [&](QPushButton*& b, const char* Ad, const QString& Metin, int r, int c) {
        b = new QPushButton(Metin, sayfa);
        b->setObjectName(QString::fromLatin1(Ad));
        b->setAutoDefault(false);
        dugmeler->addWidget(b, r, c);
    };
    dugme(ButtonDosyaAc, "ButtonDosyaAc", QStringLiteral("Dosyayı Aç"), 0, 0);
    dugme(ButtonDosyaDuzenle, "ButtonDosyaDuzenle", QStringLiteral("Dosyayı Düzenle"), 0, 1);
    dugme(ButtonDosyaEkle, "ButtonDosyaEkle", QStringLiteral("Dosya Ekle"), 0, 2);
    dugme(ButtonDosyaYazdir, "ButtonDosyaYazdir", QStringLiteral("Dosyayı Yazdır"), 1, 0);
    dugme(ButtonTamEkran, "ButtonTamEkran", QStringLiteral("Tam Ekran"), 1, 1);
    sol->addLayout(dugmeler);
    yatay->addLayout(sol, 1);
    // The preview label; resimGoster and DosyaAcClick scale the image to its size at that moment.
    ImageResim = new QLabel(sayfa);
    ImageResim->setObjectName(QStringLiteral("ImageResim"));
    ImageResim->setAlignment(Qt::AlignCenter);
    ImageResim->setMinimumSize(320, 240);
    ImageResim->setFrameShape(QFrame::StyledPanel);
    yatay->addWidget(ImageResim, 1);
    // Open, edit and print share DosyaAcClick: (false, false) opens, (true, false) edits and
    // stores back, (false, true) prints.
    connect(ButtonDosyaAc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { DosyaAcClick(false, false); }); });
    connect(ButtonDosyaDuzenle, &QPushButton::clicked, this,
            [this] { ui::runGuarded([this] { DosyaAcClick(true, false); }); });
    connect(ButtonDosyaYazdir, &QPushButton::clicked, this,
            [this] { ui::runGuarded([this] { DosyaAcClick(false, true); }); });
    connect(ButtonDosyaEkle, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { DosyaEkleClick(); }); });
    connect(ButtonTamEkran, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { TamEkranClick(); }); });
    return sayfa;
}

// Refills every key combo and suggestion list from the database; runs at first show and again
// after a truck or team card was opened, so entries added there appear.
void TK_YediEminF::ListeleriDoldur() {
    adKodDoldur(ComboBLCKKODU, QStringLiteral("SELECT ARACTANIM, BLCKKODU FROM CEKICI ORDER BY ARACTANIM"));
    // The entry team combo and the exit-order team combo get the same list.
    for (QComboBox* c : {ComboBLEKKODU, ComboCIKISTALIMATIVERENEKIPBLKODU})
        adKodDoldur(c, QStringLiteral("SELECT EKIPTANIM, BLEKKODU FROM TRAFIKEKIP ORDER BY EKIPTANIM"));
    QStringList kodlar;
    // Tariffs are those whose BLMASKODU is null or zero, unordered; unlike the other combos every
    // key is normalised, an empty one still giving empty text.
    ComboDoldur(D_Genel->GenelQ1,
                QStringLiteral("SELECT TANIMI, BLUCRKODU FROM AYARUCRET WHERE COALESCE(BLMASKODU,0) = 0"),
                {ComboVANDRELTARIFESI}, &kodlar, false);
    for (QString& k : kodlar)
        k = anahtarMetni(k);
    alanbag::SecenekleriYenile(ComboVANDRELTARIFESI, kodlar);
    // These lookups rely on the entry page editors being the only ones with these names; the
    // licence page copy of the vehicle type is named EditRARACTIPI3.
    oneriler(findChild<TMvDBCustomEdit*>(QStringLiteral("EditRARACTIPI")),
             QStringLiteral("SELECT RARACTIPI FROM YEDIEMIN GROUP BY RARACTIPI"));
    oneriler(findChild<TMvDBCustomEdit*>(QStringLiteral("EditZAMANISLEM")),
             QStringLiteral("SELECT ZAMANISLEM FROM YEDIEMIN GROUP BY ZAMANISLEM"));
    oneriler(findChild<TMvDBCustomEdit*>(QStringLiteral("EditMENNEDENI")),
             QStringLiteral("SELECT ACIKLAMA FROM TRAFIKMEN_ACIKLAMA GROUP BY ACIKLAMA"));
}

// Runs once, from the first showEvent. The table must be open before the fee hooks are attached,
// since fieldByName needs its fields.
void TK_YediEminF::FormShow() {
    TD_Genel& v = *D_Genel;
    db::DataSet& ds = ye();
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("Raporlar1")));
    // Maximised; without a window manager to do it, the screen's work area.
    setWindowState(windowState() | Qt::WindowMaximized);
    if (QScreen* ekran = screen())
        setGeometry(ekran->availableGeometry());
    for (const char* a : {"TOPLAMODENMESIGEREKEN", "EKUCRET", "VANDRELUCRETCAL", "TOPLAMUCRET"})
        ds.props(QString::fromLatin1(a)).displayFormat = ParaFormati;
    ds.props(QStringLiteral("MESAFEMIKTAR")).displayFormat = QString::fromLatin1(MesafeBicimi);
    PageControl1->setCurrentWidget(TabGiris);
    ListeleriDoldur();
    if (!v.Hesap_Ds.active())
        v.Hesap_Ds.open();
    // Opened first under the condition BLYEKODU <0, so the fields exist for the hooks attached
    // below before any record is chosen.
    TabloAc(ds, QStringLiteral("YEDIEMIN"), QStringLiteral("BLYEKODU <0"));
    // The tow fee follows the truck, the distance and the extra fee, however
    // they change.
    ds.fieldByName(QStringLiteral("BLCKKODU")).onChange = [this](db::Field&) {
        CekiciKmUcretiAl();
        CekmeUcretiHesapla();
    };
    for (const char* a : {"MESAFEMIKTAR", "EKUCRET"})
        ds.fieldByName(QString::fromLatin1(a)).onChange = [this](db::Field&) { CekmeUcretiHesapla(); };
    // A code of -1 means no record was asked for; otherwise the exit page opens on that one record
    // alone.
    if (AcilacakYediEminKodu != -1) {
        PageControl1->setCurrentWidget(TabCikis);
        TabloAc(ds, QStringLiteral("YEDIEMIN"),
                QStringLiteral("BLYEKODU =") + QString::number(static_cast<qint64>(AcilacakYediEminKodu)));
        ds.locate(QStringLiteral("BLYEKODU"), AcilacakYediEminKodu);
        // Exit mode with the payment screen open: the record goes into edit and takes its exit
        // date and document date from the payment's movement, or the program date when that has
        // none.
        if (K_OdemeF && YediEminCikisModu && !ds.isEmpty()) {
            if (!ds.editing())
                ds.edit();
            db::DataSet& h = K_OdemeF->HareketIslemDS;
            const QVariant tarih = h.fieldByName(QStringLiteral("CIKISTARIHI")).value();
            const QVariant saat = h.fieldByName(QStringLiteral("CIKISSAATI")).value();
            ds.fieldByName(QStringLiteral("CIKISTARIHI")).setValue(tarih.isNull() ? QVariant(ProgramTarihi) : tarih);
            ds.fieldByName(QStringLiteral("CIKISBELGETARIHI"))
                .setValue(tarih.isNull() ? QVariant(ProgramTarihi) : tarih);
            // Only hour, minute and second are kept, so 14:05:09.750 is stored as 14:05:09.
            const QTime s = saat.isNull() ? ProgramSaati : saat.toTime();
            ds.fieldByName(QStringLiteral("CIKISZAMANI")).setValue(QTime(s.hour(), s.minute(), s.second()));
            // The stay is priced by the tariff the payment screen asked the
            // money for, so that the hand-over stores what was taken.
            ds.fieldByName(QStringLiteral("VANDRELTARIFESI")).setValue(static_cast<double>(K_OdemeF->TarifeKodu));
            if (QWidget* w = findChild<QWidget*>(QStringLiteral("EditCIKISACIKLAMA")))
                w->setFocus();
        }
    } else if (QWidget* w = alanKontrolu(QStringLiteral("EVRAKNO"))) {
        w->setFocus();
    }
    // In exit mode the entry and exit times and the tariff cannot be changed on the card;
    // FormClose enables them again.
    if (YediEminCikisModu)
        for (QWidget* w : std::initializer_list<QWidget*>{DateEditARACGELISTARIHI, TimeEditARACGELISZAMANI,
                                                          DateEditCIKISTARIHI, TimeEditCIKISZAMANI,
                                                          ComboVANDRELTARIFESI})
            w->setEnabled(false);
    // Run last, so the lock reflects the record opened above.
    ParaAlanlariniKilitle();
}

// Enables or disables each money field named in YediEminParaAlanlari, found through alanKontrolu;
// a name without a widget is skipped.
void TK_YediEminF::ParaAlanlariniKilitle() {
    // A released vehicle's money was taken and booked: its sources stay as
    // they are (the record rules refuse a change as well).
    db::DataSet& ds = ye();
    const bool teslim = YediEminTeslimEdildi(ds);
    for (const char* ad : YediEminParaAlanlari)
        if (QWidget* w = alanKontrolu(QString::fromLatin1(ad)))
            w->setEnabled(!teslim && !(YediEminCikisModu && w == ComboVANDRELTARIFESI));
}

// Called through reject. Returns false when DegisiklikSorKapat declines, leaving the card open as
// it was; otherwise the fee hooks are detached before the dataset closes, and exit mode ends with
// its widgets enabled again.
bool TK_YediEminF::FormClose() {
    db::DataSet& ds = ye();
    if (!DegisiklikSorKapat(ds))
        return false;
    for (const char* a : {"BLCKKODU", "MESAFEMIKTAR", "EKUCRET"})
        if (db::Field* f = ds.findField(QString::fromLatin1(a)))
            f->onChange = nullptr;
    ds.close();
    if (YediEminCikisModu) {
        for (QWidget* w : std::initializer_list<QWidget*>{DateEditARACGELISTARIHI, TimeEditARACGELISZAMANI,
                                                          DateEditCIKISTARIHI, TimeEditCIKISZAMANI,
                                                          ComboVANDRELTARIFESI})
            w->setEnabled(true);
        // The next FormShow sees normal mode unless YediEminCikisModu is set again first.
        YediEminCikisModu = false;
    }
    return true;
}

// Loads KMBAZINDAUCRET of the record's truck into CekiciKmUcreti, leaving 0 when the dataset is
// closed, the truck is empty or no CEKICI row is found.
void TK_YediEminF::CekiciKmUcretiAl() {
    CekiciKmUcreti = 0;
    db::DataSet& ds = ye();
    if (!ds.active() || ds.fieldByName(QStringLiteral("BLCKKODU")).isNull())
        return;
    db::DataSet& q = D_Genel->GenelQ1;
    // The key is normalised, so a truck code of 12.0 gives the condition "BLCKKODU =12".
    if (TabloAc(q, QStringLiteral("CEKICI"),
                QStringLiteral("BLCKKODU =") +
                    anahtarMetni(ds.fieldByName(QStringLiteral("BLCKKODU")).value())))
        CekiciKmUcreti = q.fieldByName(QStringLiteral("KMBAZINDAUCRET")).asFloat();
    // GenelQ1 is shared and closed after reading, whether a row was found or not.
    q.close();
}

// Recomputes the tow fee only while the record is being edited; outside editing nothing is
// written.
void TK_YediEminF::CekmeUcretiHesapla() {
    db::DataSet& ds = ye();
    if (!ds.editing())
        return;
    // Fee is the rounded distance times the per-km rate plus the extra fee, money-rounded: with a
    // rounded distance of 12, a rate of 30 and an extra fee of 50 the stored fee is
    // ParaYuvarla(410).
    const double tutar =
        MesafeYuvarla(ds.fieldByName(QStringLiteral("MESAFEMIKTAR")).asFloat()) * static_cast<double>(CekiciKmUcreti) +
        ds.fieldByName(QStringLiteral("EKUCRET")).asFloat();
    ds.fieldByName(QStringLiteral("TOPLAMODENMESIGEREKEN")).setValue(ParaYuvarla(tutar));
    // An empty unit with a distance above zero is set to "km".
    if (ds.fieldByName(QStringLiteral("MESAFE")).asString().isEmpty() &&
        ds.fieldByName(QStringLiteral("MESAFEMIKTAR")).asFloat() > 0)
        ds.fieldByName(QStringLiteral("MESAFE")).setValue(QStringLiteral("km"));
}

// Enables the accident group when KAZALI is checked and each inner group when its own box is
// checked as well. With Temizle, as after an operator click, and only while the record is edited,
// it also clears data the unchecked boxes no longer cover.
void TK_YediEminF::KazaKutulariDegisti(bool Temizle) {
    db::DataSet& ds = ye();
    const bool kaza = CheckBoxKAZALI->isChecked();
    GroupBoxKaza->setEnabled(kaza);
    GroupBoxAracli->setEnabled(kaza && CheckBoxARACLAKAZA->isChecked());
    GroupBoxOlumlu->setEnabled(kaza && CheckBoxOLUMLU->isChecked());
    if (!Temizle || !ds.active() || !ds.editing())
        return;
    // Writes null only where a value is present, so fields already empty are not written.
    auto temizle = [&ds](const char* a) {
        if (!ds.fieldByName(QString::fromLatin1(a)).isNull())
            ds.fieldByName(QString::fromLatin1(a)).setValue(QVariant());
    };
    // Not an accident: every accident field is cleared and both inner flags set to "0", each only
    // when it differs.
    if (!kaza) {
        for (const char* a : {"ILGILIKURUMDOSYA", "KISAISIMLER", "DIGERARACPLAKA", "ILGILIKURUMEVRAKNO", "ILGILIKURUM"})
            temizle(a);
        for (const char* a : {"ARACLAKAZA", "OLUMLU"})
            if (ds.fieldByName(QString::fromLatin1(a)).asString() != QLatin1String("0"))
                ds.fieldByName(QString::fromLatin1(a)).setValue(QStringLiteral("0"));
        return;
    }
    // Still an accident: only the part whose own box is unchecked is cleared.
    if (!CheckBoxARACLAKAZA->isChecked())
        temizle("DIGERARACPLAKA");
    if (!CheckBoxOLUMLU->isChecked())
        temizle("KISAISIMLER");
}

// Clears the preview and, when Goster is set and a file row exists, reads the current file's
// FILEDATA through DosyaAc and shows it scaled to the label with its aspect kept; a file that
// yields no image leaves the label empty.
void TK_YediEminF::resimGoster(bool Goster) {
    resim_ = QPixmap();
    ImageResim->clear();
    db::DataSet& d = D_Genel->Dosya_DS;
    if (!Goster || !d.active() || d.isEmpty())
        return;
    DosyaAc(d.fieldByName(QStringLiteral("DOSYAADI")).asString(),
            [this](const QImage& r) {
                resim_ = QPixmap::fromImage(r);
                if (!resim_.isNull())
                    ImageResim->setPixmap(resim_.scaled(ImageResim->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            },
            d, QStringLiteral("FILEDATA"), false, false, TDosyaFiili::Ac);
}

// Opens, edits or prints the current file through DosyaAc and records the copy it returns with
// GeciciDosyaKaydet. Nothing happens without a current record; with no file rows the operator is
// told so.
void TK_YediEminF::DosyaAcClick(bool Duzenle, bool Yazdir) {
    db::DataSet& d = D_Genel->Dosya_DS;
    if (!ye().active() || ye().isEmpty())
        return;
    if (!d.active() || d.isEmpty()) {
        BilgiMesaji(QStringLiteral("Hiç dosya eklenmemiş."));
        return;
    }
    // A long file takes a while to read and unpack, and to store back after
    // editing: the card says so meanwhile, but not while the operator is
    // asked whether the editing is over.
    const std::vector<QVariant> boyut =
        db::firstRow(D_Genel->Vandrel_DB, D_Genel->Vandrel_Tr,
                     QStringLiteral("SELECT OCTET_LENGTH(FILEDATA) FROM DOSYA WHERE BLKODU = :K"),
                     {{QStringLiteral("K"), d.fieldByName(QStringLiteral("BLKODU")).value()}});
    // kUzunDosya is 4194304 bytes, so a 5 MB file shows the wait panel and a 3 MB one does not; an
    // empty size query also waits, since the size is then unknown.
    const bool bekle = boyut.empty() || boyut[0].toDouble() >= kUzunDosya;
    bool beklemede = false;
    // Tracks whether the panel is up, so show and hide are each called once however often the
    // state is set.
    auto mesgul = [this, &beklemede](bool Mesgul, const QString& Metin) {
        if (Mesgul && !beklemede)
            BekleyinizGoster(this, nullptr, Metin);
        else if (!Mesgul && beklemede)
            BekleyinizGizle(this, nullptr);
        beklemede = Mesgul;
    };
    if (bekle)
        mesgul(true, QStringLiteral("Dosya açılıyor, lütfen bekleyiniz..."));
    // Hides the panel on every way out of this method, including an exception from DosyaAc.
    auto gizle = qScopeGuard([&mesgul] { mesgul(false, QString()); });
    // Only editing passes an image callback, so the preview follows the stored changes; opening
    // and printing leave it as it is.
    const QString kopya = DosyaAc(d.fieldByName(QStringLiteral("DOSYAADI")).asString(),
            Duzenle ? std::function<void(const QImage&)>([this](const QImage& r) {
                resim_ = QPixmap::fromImage(r);
                ImageResim->setPixmap(resim_.isNull() ? QPixmap()
                                                      : resim_.scaled(ImageResim->size(), Qt::KeepAspectRatio,
                                                                      Qt::SmoothTransformation));
            })
                    : std::function<void(const QImage&)>(),
            d, QStringLiteral("FILEDATA"), Duzenle, true, Yazdir ? TDosyaFiili::Yazdir : TDosyaFiili::Ac,
            [&](bool Mesgul) {
                if (bekle)
                    mesgul(Mesgul, QStringLiteral("Dosya kaydediliyor, lütfen bekleyiniz..."));
            });
    GeciciDosyaKaydet(kopya);
}

// Needs a shown record with a key, since added files are tied to BLYEKODU; a cancelled dialog
// gives an empty list and adds nothing.
void TK_YediEminF::DosyaEkleClick() {
    db::DataSet& ds = ye();
    if (!ds.active() || ds.isEmpty() || ds.fieldByName(QStringLiteral("BLYEKODU")).isNull())
        return;
    const QStringList dosyalar =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Dosya Ekle"), QString(),
                                      QStringLiteral("Tüm Dosyalar (*)"), nullptr, QFileDialog::DontUseNativeDialog);
    DosyalariEkle(dosyalar);
}

// Adds each file to Dosya_DS under the record's normalised key; a path that no longer exists is
// skipped. Files of kUzunDosya bytes or more each get their own wait panel, hidden by the scope
// guard even when DosyaEkle throws.
void TK_YediEminF::DosyalariEkle(const QStringList& Dosyalar) {
    db::DataSet& ds = ye();
    const QString bag = anahtarMetni(ds.fieldByName(QStringLiteral("BLYEKODU")).value());
    for (const QString& f : Dosyalar) {
        if (!QFileInfo::exists(f))
            continue;
        const bool bekle = QFileInfo(f).size() >= kUzunDosya;
        if (bekle)
            BekleyinizGoster(this, nullptr,
                             QStringLiteral("%1 ekleniyor, lütfen bekleyiniz...").arg(QFileInfo(f).fileName()));
        auto gizle = qScopeGuard([this, bekle] {
            if (bekle)
                BekleyinizGizle(this, nullptr);
        });
        DosyaEkle(f, bag, D_Genel->Dosya_DS, QStringLiteral("FILEDATA"), true, 0, true);
    }
}

// Enlarges only an image already loaded by resimGoster or by an edit.
void TK_YediEminF::TamEkranClick() {
    if (!resim_.isNull())
        ResimBuyut(resim_);
}

// Refused with a message while the record is being edited, and silently when there is no record or
// no truck (BLCKKODU 0 or below); otherwise the TK_HesapUF form is opened.
void TK_YediEminF::CekiciHrkClick() {
    db::DataSet& ds = ye();
    if (ds.editing()) {
        if (D_Genel->MesajBilgiVandrel)
            D_Genel->MesajBilgiVandrel(QStringLiteral("Lütfen kaydı tamamlayınız"), BiDiDBNavigator1);
        return;
    }
    if (!ds.active() || ds.isEmpty() || ds.fieldByName(QStringLiteral("BLCKKODU")).asFloat() <= 0)
        return;
    if (FormAcici)
        FormAcici->FormAc(QStringLiteral("TK_HesapUF"));
}

// Opens the truck or team card named by FormAdi, then refills the lists. The record's truck and
// team keys are read before and written back after the refill when present, so the record shows
// its own choices again; doing so puts the record into edit.
void TK_YediEminF::kartAc(const char* FormAdi) {
    db::DataSet& ds = ye();
    const QVariant cekici = ds.active() ? ds.fieldByName(QStringLiteral("BLCKKODU")).value() : QVariant();
    const QVariant ekip = ds.active() ? ds.fieldByName(QStringLiteral("BLEKKODU")).value() : QVariant();
    const QVariant cikisEkip =
        ds.active() ? ds.fieldByName(QStringLiteral("CIKISTALIMATIVERENEKIPBLKODU")).value() : QVariant();
    if (FormAcici)
        FormAcici->FormAc(QString::fromLatin1(FormAdi));
    ListeleriDoldur();
    if (!ds.active() || ds.isEmpty())
        return;
    // The lists were refilled: the record shows its own truck and teams again.
    const bool cekiciKarti = qstrcmp(FormAdi, "TK_CekiciF") == 0;
    // Only a non-null saved key leads to the write-back; for the team card either team key is
    // enough, and both are written, a null one as null.
    if ((cekiciKarti && !cekici.isNull()) || (!cekiciKarti && (!ekip.isNull() || !cikisEkip.isNull()))) {
        if (!ds.editing())
            ds.edit();
        if (cekiciKarti) {
            ds.fieldByName(QStringLiteral("BLCKKODU")).setValue(cekici);
        } else {
            ds.fieldByName(QStringLiteral("BLEKKODU")).setValue(ekip);
            ds.fieldByName(QStringLiteral("CIKISTALIMATIVERENEKIPBLKODU")).setValue(cikisEkip);
        }
    }
}

// Opens the men reason list in a panel with an editor, a grid and a navigator over menAciklama_. A
// double-click copies the chosen ACIKLAMA into the record's MENNEDENI, putting the record into
// edit, and closes the window holding the panel unless that window is the card itself. Afterwards
// the suggestions under the men reason editor are rebuilt, taking in entries added in the panel.
void TK_YediEminF::MenNedeniDuzenle() {
    db::DataSet& d = menAciklama_;
    if (!d.active())
        d.open();
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelMenAciklama"));
    auto* pd = new QVBoxLayout(panel);
    auto* satir = new QHBoxLayout;
    satir->addWidget(new QLabel(QStringLiteral("Açıklama : "), panel));
    auto* e = new TMvDBCustomEdit(panel);
    e->setObjectName(QStringLiteral("EditMenAciklama"));
    e->SetDataSource(&d);
    e->SetDataField(QStringLiteral("ACIKLAMA"));
    satir->addWidget(e, 1);
    pd->addLayout(satir);
    auto* grid = new TMVRXDBGrid(panel);
    grid->setObjectName(QStringLiteral("GridMenAciklama"));
    grid->setDataSet(&d);
    pd->addWidget(grid, 1);
    auto* nav = new TBiDiDBNavigator(panel);
    using N = TBiDiDBNavigator;
    nav->SetVisibleButtons(N::ButtonBit(N::nbPrior) | N::ButtonBit(N::nbNext) | N::ButtonBit(N::nbInsert) |
                           N::ButtonBit(N::nbDelete) | N::ButtonBit(N::nbPost) | N::ButtonBit(N::nbCancel) |
                           N::ButtonBit(N::nbRefresh));
    nav->SetDataSource(&d);
    pd->addWidget(nav);
    panel->resize(480, 360);
    // Connected with the panel as context, so the connection ends when the panel is deleted.
    connect(grid, &QAbstractItemView::doubleClicked, panel, [this, panel, &d] {
        ui::runGuarded([&] {
            if (d.isEmpty())
                return;
            db::DataSet& ds = ye();
            if (!ds.active() || ds.isEmpty())
                return;
            if (!ds.editing())
                ds.edit();
            ds.fieldByName(QStringLiteral("MENNEDENI")).setValue(d.fieldByName(QStringLiteral("ACIKLAMA")).value());
            if (QWidget* w = panel->window(); w && w != this)
                w->close();
        });
    });
    PanelGoster(panel, QStringLiteral("Trafik Men Açıklama Kayıt"), true);
    // The panel is deleted once control returns to the event loop after PanelGoster returns.
    panel->deleteLater();
    oneriler(findChild<TMvDBCustomEdit*>(QStringLiteral("EditMENNEDENI")),
             QStringLiteral("SELECT ACIKLAMA FROM TRAFIKMEN_ACIKLAMA GROUP BY ACIKLAMA"));
}

// FormShow runs only on the first show, not each time the card is shown again after being hidden.
void TK_YediEminF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (gosterildi_)
        return;
    gosterildi_ = true;
    ui::runGuarded([this] { FormShow(); });
}

// kapaniyor_ stops a second close from starting while FormClose is still running; the dialog
// closes only when FormClose returns true.
void TK_YediEminF::reject() {
    if (kapaniyor_)
        return;
    kapaniyor_ = true;
    bool kapat = false;
    ui::runGuarded([&] { kapat = FormClose(); });
    kapaniyor_ = false;
    if (kapat)
        QDialog::reject();
}
