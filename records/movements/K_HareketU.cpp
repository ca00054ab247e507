/*
 * A dialog card that shows one HAREKET row by its key and lets a permitted user edit and post it;
 * it has no insert or delete. The constructor makes the card's own transaction and dataset and
 * binds the widgets to the dataset's fields. On first show, FormShow fills the tariff choices and
 * opens the row that is current in the movement list. The dataset's hooks carry the work: before
 * edit checks the right, before post checks and completes the row and notes a cancelled
 * subscription extension, and after post hands the subscriber its earlier end date back and
 * commits. The wash choice is no field: it is read from three flag columns on scroll and written
 * back to them on post.
 */
#include "records/movements/K_HareketU.h"
#include "data/ParaKurallari.h"

#include "components/AlanBaglari.h"
#include "components/BiDiDBNavigator.h"
#include "components/MVFormHeader.h"
#include "components/MvDBCustomEdit.h"
#include "components/MvDBTimeEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "records/FormAciciU.h"
#include "platform/db/Statement.h"
#include "platform/ui/SilentAbort.h"
#include "records/movements/F_HareketU.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QDebug>
#include <QVBoxLayout>

#include <utility>

TK_HareketF* K_HareketF = nullptr;

namespace {

// Compared, Turkish-uppercased on both sides, with the trimmed OZEL_TANIM1 to tell a subscription
// extension movement in the post checks.
const QString kUzatma = QStringLiteral("Abonelik Uzatma");

// Builds a titled group of radio buttons whose ids are the item indexes and places it across two
// columns of Duzen. The group box owns both the buttons and the button group.
QButtonGroup* radyo(QWidget* Ust, QGridLayout* Duzen, int Satir, int Sutun, const char* Ad, const QString& Baslik,
                    const QStringList& Ogeler, int Sutunlar) {
    auto* kutu = new QGroupBox(Baslik, Ust);
    kutu->setObjectName(QString::fromLatin1(Ad));
    auto* d = new QGridLayout(kutu);
    d->setContentsMargins(4, 2, 4, 2);
    auto* g = new QButtonGroup(kutu);
    g->setObjectName(QString::fromLatin1(Ad));
    // Items fill column by column. For example, 4 items in 2 columns give 2 rows, with items 0–1
    // in the first column and 2–3 in the second; 3 items in 1 column give 3 rows.
    const int satirlar = (static_cast<int>(Ogeler.size()) + Sutunlar - 1) / Sutunlar;
    for (int i = 0; i < Ogeler.size(); ++i) {
        auto* r = new QRadioButton(Ogeler[i], kutu);
        r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(Ad)).arg(i));
        g->addButton(r, i);
        d->addWidget(r, i % satirlar, i / satirlar);
    }
    Duzen->addWidget(kutu, Satir, Sutun, 1, 2);
    return g;
}

QString metin(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asString(); }

} // namespace

// Every change goes through Hareket_Tr. A delete commits at once, a cancel drops any pending
// refund and rolls back to the last commit, and a post commits in Hareket_DsAfterPost.
TK_HareketF::TK_HareketF(QWidget* parent)
    : QDialog(parent),
      Hareket_Tr(D_Genel->Vandrel_DB, db::TransactionParams{true, true, false, false}),
      Hareket_Ds(D_Genel->Vandrel_DB, Hareket_Tr, QStringLiteral("Hareket_Ds")) {
    setObjectName(QStringLiteral("K_HareketF"));
    setWindowTitle(QStringLiteral("Hareket Kartı"));
    Hareket_Ds.setSelectSql(QStringLiteral("SELECT * FROM HAREKET"));
    Hareket_Ds.setTableName(QStringLiteral("HAREKET"));
    Hareket_Ds.beforeEdit = [this](db::DataSetBase& d) { Hareket_DsBeforeEdit(d); };
    Hareket_Ds.beforePost = [this](db::DataSetBase& d) { Hareket_DsBeforePost(d); };
    Hareket_Ds.afterPost = [this](db::DataSetBase& d) { Hareket_DsAfterPost(d); };
    Hareket_Ds.afterDelete = [this](db::DataSetBase&) { Hareket_Tr.commitRetaining(); };
    Hareket_Ds.afterCancel = [this](db::DataSetBase&) {
        iade_ = {};
        if (Hareket_Tr.active())
            Hareket_Tr.rollbackRetaining();
    };
    Hareket_Ds.afterScroll = [this](db::DataSetBase& d) { Hareket_DsAfterScroll(d); };
    olustur();
}

// Closes the row and rolls back whatever no post or delete has committed.
TK_HareketF::~TK_HareketF() {
    Hareket_Ds.close();
    if (Hareket_Tr.active())
        Hareket_Tr.rollback();
}

void TK_HareketF::olustur() {
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 4);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Hareket Kartı"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);
    auto* g = new QGridLayout;
    g->setContentsMargins(8, 4, 8, 4);
    duzen->addLayout(g);
    db::DataSet& ds = Hareket_Ds;
    int satir = 0;
    auto etiket = [&](const QString& m, int s, int c) { g->addWidget(new QLabel(m, this), s, c); };
    auto tarih = [&](const char* ad, const char* alan) {
        auto* e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(ad));
        alanbag::Tarih(e, ds, QString::fromLatin1(alan));
        return e;
    };
    auto saat = [&](const char* ad, const char* alan) {
        auto* e = new TMvDBTimeEdit(this);
        e->setObjectName(QString::fromLatin1(ad));
        e->SetDataSource(&ds);
        e->SetDataField(QString::fromLatin1(alan));
        e->setMaximumWidth(60);
        return e;
    };
    auto edit = [&](const char* ad, const char* alan) {
        auto* e = new TMvDBCustomEdit(this);
        e->setObjectName(QString::fromLatin1(ad));
        e->SetDataSource(&ds);
        e->SetDataField(QString::fromLatin1(alan));
        return e;
    };
    etiket(QStringLiteral("Giriş Tarihi"), satir, 0);
    DateEditGIRISTARIHI = tarih("DateEditGIRISTARIHI", "GIRISTARIHI");
    g->addWidget(DateEditGIRISTARIHI, satir, 1);
    etiket(QStringLiteral("Giriş Saati"), satir, 2);
    TimeEditGIRISSAATI = saat("TimeEditGIRISSAATI", "GIRISSAATI");
    g->addWidget(TimeEditGIRISSAATI, satir++, 3);
    etiket(QStringLiteral("Çıkış Tarihi"), satir, 0);
    DateEditCIKISTARIHI = tarih("DateEditCIKISTARIHI", "CIKISTARIHI");
    g->addWidget(DateEditCIKISTARIHI, satir, 1);
    etiket(QStringLiteral("Çıkış Saati"), satir, 2);
    TimeEditCIKISSAATI = saat("TimeEditCIKISSAATI", "CIKISSAATI");
    g->addWidget(TimeEditCIKISSAATI, satir++, 3);

    etiket(QStringLiteral("Genel Toplam"), satir, 0);
    EditTOPLAMUCRET = edit("EditTOPLAMUCRET", "TOPLAMUCRET");
    EditTOPLAMUCRET->setToolTip(QStringLiteral("Park Ücreti + Extra Ücret + Yıkama Ücreti"));
    g->addWidget(EditTOPLAMUCRET, satir, 1);
    etiket(QStringLiteral("Ödeme Toplamı"), satir, 2);
    EditODENEN = edit("EditODENEN", "ODENEN");
    g->addWidget(EditODENEN, satir++, 3);
    etiket(QStringLiteral("Ek Ücret Toplamı"), satir, 0);
    EditEKUCRET = edit("EditEKUCRET", "EKUCRET");
    EditEKUCRET->setToolTip(QStringLiteral("Extra Ücret + Yıkama Ücreti"));
    g->addWidget(EditEKUCRET, satir++, 1);
    for (TMvDBCustomEdit* e : {EditTOPLAMUCRET, EditODENEN, EditEKUCRET})
        e->setAlignment(Qt::AlignRight);
    // A payment above the total is cut back to the total while typed.
    connect(EditODENEN, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Only text the user types into the focused field on an open row is checked. setText does
        // not emit textEdited, so the cut-back below does not re-enter this handler.
        if (!EditODENEN->hasFocus() || !Hareket_Ds.active())
            return;
        // The text is read with dots dropped as group marks and the comma made the decimal point,
        // so "1.250,50" gives 1250.5. A payment above the total is replaced by the total's own
        // text.
        const double odenen = QString(t).replace(u'.', QString()).replace(u',', u'.').toDouble();
        const double toplam = Hareket_Ds.active() ? Hareket_Ds.fieldByName(QStringLiteral("TOPLAMUCRET")).asFloat() : 0;
        if (odenen > toplam)
            EditODENEN->setText(Hareket_Ds.fieldByName(QStringLiteral("TOPLAMUCRET")).asString());
    });

    // The item index is the button id, and ids 0–3 store ODEMETURU 0, 1, -1 and -2 in that order.
    RadioGroupODEMETURU = radyo(this, g, satir, 0, "RadioGroupODEMETURU", QStringLiteral("Ödeme Şekli"),
                                {QStringLiteral("Nakit"), QStringLiteral("Kredi Kartı"),
                                 QStringLiteral("Abonelik İşlemi"), QStringLiteral("İptal")},
                                2);
    alanbag::Grup(RadioGroupODEMETURU, ds, QStringLiteral("ODEMETURU"),
                  {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("-2")});
    // The row advances only after this group, so payment kind and amount kind sit side by side, as
    // do vehicle state and wash.
    RadioGroupTUTARTURU = radyo(this, g, satir++, 2, "RadioGroupTUTARTURU", QStringLiteral("Tutar Türü"),
                                {QStringLiteral("Gider"), QStringLiteral("Gelir")}, 2);
    alanbag::Grup(RadioGroupTUTARTURU, ds, QStringLiteral("TUTARTURU"), {QStringLiteral("1"), QStringLiteral("2")});
    RadioGroupARACDURUM = radyo(this, g, satir, 0, "RadioGroupARACDURUM", QStringLiteral("Araç Durumu Değiştir"),
                                {QStringLiteral("Abonelik Çıkışı"), QStringLiteral("Araç Parkta"),
                                 QStringLiteral("Araç Çıkmış")},
                                1);
    alanbag::Grup(RadioGroupARACDURUM, ds, QStringLiteral("ARACDURUM"),
                  {QStringLiteral("A"), QStringLiteral("I"), QStringLiteral("O")});
    // Bound to no field: Hareket_DsAfterScroll sets it from the three wash flags, and
    // Hareket_DsBeforePost writes them back.
    RadioGroupYIKAMA = radyo(this, g, satir++, 2, "RadioGroupYIKAMA", QStringLiteral("Yıkama Ücreti"),
                             {QStringLiteral("Yok"), QStringLiteral("İç Yıkama"), QStringLiteral("Dış Yıkama"),
                              QStringLiteral("İç Dış Yıkama")},
                             1);
    // Pressed rather than clicked, so the row goes into edit as the press starts, before the
    // release changes the selection. An edit that Hareket_DsBeforeEdit refuses through ui::Abort
    // is run inside ui::runGuarded.
    connect(RadioGroupARACDURUM, &QButtonGroup::idPressed, this, [this](int) {
        ui::runGuarded([this] { durumTiklandi(); });
    });
    connect(RadioGroupYIKAMA, &QButtonGroup::idClicked, this,
            [this](int id) { ui::runGuarded([this, id] { yikamaTiklandi(id); }); });

    // Filled and bound to UCR_TURU in FormShow, not here.
    etiket(QStringLiteral("Ücret Türü"), satir, 0);
    ComboUCR_TURU = new QComboBox(this);
    ComboUCR_TURU->setObjectName(QStringLiteral("ComboUCR_TURU"));
    g->addWidget(ComboUCR_TURU, satir++, 1, 1, 3);
    etiket(QStringLiteral("Plaka"), satir, 0);
    EditPLAKA = edit("EditPLAKA", "PLAKA");
    alanbag::BuyukHarf(EditPLAKA);
    g->addWidget(EditPLAKA, satir++, 1, 1, 3);
    etiket(QStringLiteral("Açıklama"), satir, 0);
    EditACIKLA = edit("EditACIKLA", "ACIKLA");
    g->addWidget(EditACIKLA, satir++, 1, 1, 3);

    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(8, 0, 8, 0);
    BiDiDBNavigator1 = new TBiDiDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    // Only edit, post, cancel and refresh are shown: the card changes the opened row and never
    // adds or deletes one.
    BiDiDBNavigator1->SetVisibleButtons(
        TBiDiDBNavigator::ButtonBit(TBiDiDBNavigator::nbEdit) | TBiDiDBNavigator::ButtonBit(TBiDiDBNavigator::nbPost) |
        TBiDiDBNavigator::ButtonBit(TBiDiDBNavigator::nbCancel) |
        TBiDiDBNavigator::ButtonBit(TBiDiDBNavigator::nbRefresh));
    BiDiDBNavigator1->SetDataSource(&ds);
    alt->addWidget(BiDiDBNavigator1);
    alt->addStretch();
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("ButtonKapat"));
    kapat->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &TK_HareketF::reject);
    alt->addWidget(kapat);
    duzen->addLayout(alt);
    alanbag::OdakRenkleri(this);
}

// Reopens the dataset on the single row whose key is Kod, first making sure the transaction is
// started.
void TK_HareketF::Ac(double Kod) {
    Hareket_Ds.close();
    Hareket_Tr.ensureStarted();
    Hareket_Ds.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE BLHRKKODU=:KOD"));
    Hareket_Ds.setParam(QStringLiteral("KOD"), Kod);
    Hareket_Ds.open();
}

void TK_HareketF::FormShow() {
    // With no FormAcici, the layout call is skipped.
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, 33);
    QStringList kodlar;
    TarifeListesiDoldur(ComboUCR_TURU, nullptr, &kodlar);
    // Bound only after TarifeListesiDoldur has filled the items and collected their keys, which
    // are handed to the binding.
    alanbag::Secenek(ComboUCR_TURU, Hareket_Ds, QStringLiteral("UCR_TURU"), kodlar);
    for (const char* alan : {"TOPLAMUCRET", "ODENEN", "EKUCRET"})
        Hareket_Ds.props(QString::fromLatin1(alan)).displayFormat = ParaFormati;
    db::DataSet& liste = D_Genel->HareketAra_Ds;
    // When the list window exists and its search dataset holds rows, the card opens on the list's
    // current row. Otherwise a card that is not yet open opens on key 0, and an open one keeps its
    // row.
    if (F_HareketF && liste.active() && !liste.isEmpty())
        Ac(liste.fieldByName(QStringLiteral("BLHRKKODU")).asFloat());
    else if (!Hareket_Ds.active())
        Ac(0);
}

// Runs on every row change. yukleniyor_ keeps the click handlers from putting the row into edit
// while the wash radio is set from the row.
void TK_HareketF::Hareket_DsAfterScroll(db::DataSetBase& ds) {
    yukleniyor_ = true;
    int id = 0;
    if (!ds.isEmpty()) {
        // Checked in order, so the later flag wins: with IC, DIS and ICDIS all "1" the id is 3. An
        // empty dataset or no flag set gives 0, "Yok".
        if (metin(ds, "ICYIKAMA") == QLatin1String("1")) id = 1;
        if (metin(ds, "DISYIKAMA") == QLatin1String("1")) id = 2;
        if (metin(ds, "ICDISYIKAMA") == QLatin1String("1")) id = 3;
    }
    RadioGroupYIKAMA->button(id)->setChecked(true);
    yukleniyor_ = false;
}

// The first press of a state button starts the edit; while the row is already editing, nothing
// more happens.
void TK_HareketF::durumTiklandi() {
    if (!yukleniyor_ && Hareket_Ds.active() && !Hareket_Ds.editing())
        Hareket_Ds.edit();
}

void TK_HareketF::yikamaTiklandi(int) {
    if (!yukleniyor_ && Hareket_Ds.active() && !Hareket_Ds.editing())
        Hareket_Ds.edit();
}

// A refused right stops the edit before it starts, through ui::Abort.
void TK_HareketF::Hareket_DsBeforeEdit(db::DataSetBase&) {
    if (!D_Genel->DataSetYetkiKontrol(3, QStringLiteral("HAREKETDUZENLE")))
        ui::Abort();
}

// Checks run first, each pointing at the widget to fix. Then the row is completed: amounts
// rounded, an amount kind given, the user stamped, the stay reset when the car is back inside, and
// the wash flags set. Last, a refund to the subscriber is noted for after the post.
void TK_HareketF::Hareket_DsBeforePost(db::DataSetBase& ds) {
    auto alan = [&ds](const char* a) -> db::Field& { return ds.fieldByName(QString::fromLatin1(a)); };
    KosulluHata(alan("GIRISTARIHI").isNull(), QStringLiteral(" Giriş Tarihi boş geçilmez"), 1, DateEditGIRISTARIHI);
    KosulluHata(alan("GIRISSAATI").isNull(), QStringLiteral(" Giriş Saati boş geçilmez"), 1, TimeEditGIRISSAATI);
    if (!alan("CIKISTARIHI").isNull()) {
        const QDate giris = alan("GIRISTARIHI").asDate(), cikis = alan("CIKISTARIHI").asDate();
        KosulluHata(giris > cikis, QStringLiteral(" Giriş Tarihi Çıkış Tarihinden büyük olamaz."), 1,
                    DateEditCIKISTARIHI);
        // Times are compared only on the same day and only when an exit time is set. For example,
        // entry 14:00 and exit 13:30 on the same day is refused.
        KosulluHata(giris == cikis && !alan("CIKISSAATI").isNull() &&
                        alan("GIRISSAATI").value().toTime() > alan("CIKISSAATI").value().toTime(),
                    QStringLiteral(" Giriş Saati Çıkış Saatinden büyük olamaz."), 1, TimeEditCIKISSAATI);
    }
    const QString durum = alan("ARACDURUM").asString();
    const QVariant odeme = alan("ODEMETURU").value();
    // A null payment kind counts as cash (0) for the checks below.
    const int odemeTuru = odeme.isNull() ? 0 : odeme.toInt();
    const QString plaka = TurkceBuyukYaz(alan("PLAKA").asString().trimmed());
    // A subscription exit state or a subscriber payment needs a subscriber with this plate. The
    // typed plate is matched against UPPER(PLAKA) of ABONE.
    if (durum == QLatin1String("A") || odemeTuru == -1) {
        db::Statement st(Hareket_Ds.database(), &Hareket_Tr);
        st.prepare(QStringLiteral("SELECT COUNT(*) FROM ABONE WHERE UPPER(PLAKA)=:PLAKA"));
        st.setParam(QStringLiteral("PLAKA"), plaka);
        st.execute();
        // When no row is fetched, the count is taken as none.
        const int n = st.fetch() ? st.value(0).toInt() : 0;
        st.close();
        KosulluHata(n == 0, plaka + QStringLiteral(" plakalı Aracın abone kaydı yok. Abone durumunu düzeltin."), 1,
                    RadioGroupARACDURUM->buttons().value(0));
    }
    // Amounts are kept as the car park's money shows them, and money typed
    // into a row without an amount kind is the cash book's income.
    HareketTutarlariniYuvarla(ds);
    HareketTutarTurunuVer(ds);
    // Within what the totals add, either side of zero: a plate's balance
    // and the lists' sums are exact sums of these.
    for (auto [ad, kutu] : {std::pair<const char*, QWidget*>{"TOPLAMUCRET", EditTOPLAMUCRET},
                            {"ODENEN", EditODENEN},
                            {"EKUCRET", EditEKUCRET}}) {
        const QString red = TutarSiniriMesaji(alan(ad).asFloat());
        KosulluHata(!red.isEmpty(), red, 1, kutu);
    }
    // A charge above zero is required, except for a subscription exit ("A") or a cancelled
    // movement (-2). For example, a cash exit with total 0 is refused.
    KosulluHata(durum != QLatin1String("A") && odemeTuru != -2 && !(alan("TOPLAMUCRET").asFloat() > 0),
                QStringLiteral(" Toplam Tutar bölümü boş geçilmez"), 1, EditTOPLAMUCRET);
    KosulluHata(plaka.isEmpty(), QStringLiteral(" Araç Plakası boş geçilmez"), 1, EditPLAKA);
    // An exit or a subscription exit records the current user as the one who let the car out.
    if (durum == QLatin1String("O") || durum == QLatin1String("A"))
        alan("CIKAN").setValue(KullaniciAdi);
    if (durum == QLatin1String("I")) {
        // Back inside: the stay is open again, with nothing charged or paid.
        alan("CIKISTARIHI").clear();
        alan("CIKISSAATI").setValue(QTime(0, 0));
        alan("GIREN").setValue(KullaniciAdi);
        alan("ACIKLA").clear();
        alan("ODEMETURU").setValue(0);
        alan("TOPLAMUCRET").setValue(0.0);
        alan("ODENEN").setValue(0.0);
    }
    // All three flags are reset, then the chosen id 1–3 sets its one flag, so at most one is "1";
    // id 0 ("Yok") leaves all three "0".
    const int yikama = RadioGroupYIKAMA->checkedId();
    alan("ICYIKAMA").setValue(QStringLiteral("0"));
    alan("DISYIKAMA").setValue(QStringLiteral("0"));
    alan("ICDISYIKAMA").setValue(QStringLiteral("0"));
    if (yikama == 1) alan("ICYIKAMA").setValue(QStringLiteral("1"));
    if (yikama == 2) alan("DISYIKAMA").setValue(QStringLiteral("1"));
    if (yikama == 3) alan("ICDISYIKAMA").setValue(QStringLiteral("1"));

    // A subscription extension that becomes cancelled hands the subscriber
    // its previous end date back once the movement is written.
    iade_ = {};
    // oldValue is the payment kind before this edit. A null or invalid old value counts as not
    // cancelled, so only a change into -2 arms the refund; re-posting a row that is already
    // cancelled does not.
    const QVariant eskiOdeme = alan("ODEMETURU").oldValue();
    const bool eskidenIptal = !eskiOdeme.isNull() && eskiOdeme.isValid() && eskiOdeme.toInt() == -2;
    if (TurkceBuyukYaz(alan("OZEL_TANIM1").asString().trimmed()) == TurkceBuyukYaz(kUzatma) &&
        alan("ODEMETURU").asInteger() == -2 && !eskidenIptal) {
        // iade_ was cleared above, so a post that does not match leaves no refund pending from an
        // earlier one.
        iade_.Var = true;
        iade_.Plaka = plaka;
        iade_.Tanim = alan("OZEL_TANIM2").asString().trimmed();
    }
}

void TK_HareketF::Hareket_DsAfterPost(db::DataSetBase&) {
    // Copied and cleared first, so no later post can repeat this refund.
    const TUzatmaIadesi iade = iade_;
    iade_ = {};
    bool geriAlindi = false;
    if (iade.Var) {
        // The end date goes back only while it is still the one this
        // extension gave; the dates are written "dd.MM.yyyy".
        const QDate eski = QDate::fromString(EsittirParcasi(iade.Tanim, 1).trimmed(), QStringLiteral("dd.MM.yyyy"));
        const QDate yeni = QDate::fromString(EsittirParcasi(iade.Tanim, 2).trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (eski.isValid() && yeni.isValid()) {
            try {
                db::Statement st(Hareket_Ds.database(), &Hareket_Tr);
                st.prepare(QStringLiteral("UPDATE ABONE SET ABONELIKBITIS=:ESKI "
                                          "WHERE UPPER(PLAKA)=:PLAKA AND ABONELIKBITIS=:YENI"));
                st.setParam(QStringLiteral("ESKI"), eski);
                st.setParam(QStringLiteral("PLAKA"), iade.Plaka);
                st.setParam(QStringLiteral("YENI"), yeni);
                st.execute();
                // When no row matches, for example because the subscriber's end date has changed
                // since the extension, geriAlindi stays false.
                geriAlindi = st.rowsAffected() > 0;
                st.close();
            } catch (const std::exception& e) {
                // A failed update is only logged: the movement is still committed below, and the
                // user is told the date was not restored.
                qWarning().noquote() << "Subscriber end date not restored:" << e.what();
            }
        }
    }
    // The movement and any restored end date are committed together, and the transaction stays
    // open for the card.
    Hareket_Tr.commitRetaining();
    if (!iade.Var)
        return;
    if (geriAlindi)
        BilgiMesaji(QStringLiteral(
            "Abone işlemi iptal edilmiş ve Abonenin Abonelik Bitiş Tarihi eski haline alınmıştır."));
    else
        BilgiMesaji(QStringLiteral("Abone işlemi iptal edilmiştir.\r\nAbonenin Abone Bitiş Tarihini eski haline "
                                   "alırken hata oluştu.\r\nAbonelik Tarihini Abone kaydından düzeltiniz."));
}

// reject does not use this answer; it looks at whether the dataset is still editing.
bool TK_HareketF::FormClose() { return DegisiklikKaydetSor(Hareket_Ds); }

void TK_HareketF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show runs FormShow, so showing the dialog again keeps its binding and row as
    // they are.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    ui::runGuarded([this] { FormShow(); });
}

void TK_HareketF::reject() {
    // Yes posts, No cancels; a post the checks refuse keeps the card open
    // on its changes.
    ui::runGuarded([this] { FormClose(); });
    // Escape and the Kapat button both end here. The dialog stays open while the dataset is still
    // editing.
    if (!Hareket_Ds.editing())
        QDialog::reject();
}
