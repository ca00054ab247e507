/*
 * A dialog that extends one subscriber's subscription. FormShow must run first: it takes the
 * current row of Abone_Ds, reloads that subscriber into QAbone by key, looks up the tariff fee and
 * fills the read-only labels and the amounts. When it returns false the dialog should not be
 * shown. Each radio click recomputes the new end date through YeniBitisTarihi. Tamam runs
 * MvWinButton1Click, which validates the input, checks for an extension already made today and
 * checks the right, then calls AbonelikUzatmaYaz, which updates ABONE and inserts a HAREKET row in
 * one transaction. It then refreshes the data sets and offers a receipt.
 */
#include "records/subscribers/K_AboneUzatU.h"
#include "data/ParaKurallari.h"
#include "components/ParaKutusu.h"

#include "components/MVFormHeader.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/OturumU.h"
#include "records/KayitPenceresiU.h"
#include "platform/db/Statement.h"
#include "platform/text/Turkish.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QVBoxLayout>

#include <stdexcept>

// Set by the constructor and cleared by the destructor only while it still points at that
// instance.
TK_AboneUzatF* K_AboneUzatF = nullptr;

namespace {

// The caption for radio id n is element n-1, and the order matches the day counts in
// UzatilacakGunSayisi. Id 5, "30 Gün", is the default.
const char* const kGunler[] = {"10 Gün", "15 Gün", "20 Gün", "25 Gün", "30 Gün (1 Ay)", "40 Gün", "50 Gün",
                               "60 Gün (2 Ay)"};
// Ids 1 to 4 mean Saturday excluded, Sunday excluded, both excluded and none excluded, as
// YeniBitisTarihi tests them. kIslemMetin gives the text for the same id and is stored in the
// movement's ACIKLA.
const char* const kIslemSecenek[] = {"Cumartesi günlerini hariç tut", "Pazar günlerini hariç tut",
                                     "C.tesi ve Pazar günlerini hariç tut", "Tüm hafta"};
const char* const kIslemMetin[] = {"Cumartesi günleri hariç tutuldu", "Pazar günleri hariç tutuldu",
                                   "C.tesi ve Pazar günleri hariç tutuldu", "Tüm hafta"};
// Written into OZEL_TANIM1 and also searched for by the same-day duplicate check, so both places
// must use this one value.
const QString kUzatma = QStringLiteral("Abonelik Uzatma");

// A comma marks the decimal point, and any dots are then dropped as thousands separators:
// "1.250,50" becomes "1250.50", which is 1250.5. With no comma the dot is the decimal point, so
// "12.5" gives 12.5 and "1.250" gives 1.25. Spaces are removed, and text that does not parse gives
// 0.
double tutarOku(const QString& Metin) {
    QString t = Metin.trimmed();
    t.remove(u' ');
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    return t.toDouble();
}

// The same dd.MM.yyyy form is used on the end date label and in TANIM2 and ACIKLA.
QString tarihMetni(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

// Any id outside 1 to 8, including -1 when no button is checked, falls back to 30 days.
int UzatilacakGunSayisi(int Secim) {
    static const int gunler[] = {10, 15, 20, 25, 30, 40, 50, 60};
    return Secim >= 1 && Secim <= 8 ? gunler[Secim - 1] : 30;
}

// An out-of-range id gives an empty text, which then goes into ACIKLA as it is.
QString UzatilacakGunMetni(int Secim) {
    return Secim >= 1 && Secim <= 8 ? QString::fromUtf8(kGunler[Secim - 1]) : QString();
}

QString UzatmaIslemMetni(int Secim) {
    return Secim >= 1 && Secim <= 4 ? QString::fromUtf8(kIslemMetin[Secim - 1]) : QString();
}

// Counting starts the day after Bitis and skips excluded weekend days until Gun days are counted.
// The result is the last counted day. Example: Bitis is a Friday, Gun is 1 and UzatmaIslem is 3.
// Saturday and Sunday are skipped and Monday is returned. Gun 0 returns Bitis itself. Any
// UzatmaIslem other than 1 to 3 skips nothing, giving Bitis plus Gun days.
QDate YeniBitisTarihi(const QDate& Bitis, int Gun, int UzatmaIslem) {
    QDate d = Bitis;
    int sayilan = 0;
    while (sayilan < Gun) {
        d = d.addDays(1);
        const int g = d.dayOfWeek();
        const bool cumartesi = g == Qt::Saturday, pazar = g == Qt::Sunday;
        if ((UzatmaIslem == 1 && cumartesi) || (UzatmaIslem == 2 && pazar) || (UzatmaIslem == 3 && (cumartesi || pazar)))
            continue;
        ++sayilan;
    }
    return d;
}

// The movement key is drawn before the transaction starts. The end date update and the movement
// insert then share one transaction, and commit is reached only after both statements have
// executed.
double AbonelikUzatmaYaz(TD_Genel& Veri, const TAboneUzatma& U) {
    const int kod = Veri.NewKodu(1, QStringLiteral("HAREKET_GEN"));
    // A key of zero or below stops the call before anything is written.
    if (kod <= 0)
        throw std::runtime_error("HAREKET_GEN could not be drawn");
    db::Transaction tr(Veri.Vandrel_DB, db::TransactionParams{true, true, false, false});
    tr.start();
    {
        db::Statement abone(Veri.Vandrel_DB, &tr);
        abone.prepare(QStringLiteral("UPDATE ABONE SET ABONELIKBITIS=:YENI WHERE BLABONEKODU=:KOD"));
        abone.setParam(QStringLiteral("YENI"), U.YeniBitis);
        abone.setParam(QStringLiteral("KOD"), U.AboneKodu);
        abone.execute();
        // Exactly one row must change. Zero rows means no subscriber has that key any more, and
        // throwing here keeps the movement row from being inserted.
        if (abone.rowsAffected() != 1)
            throw std::runtime_error("the subscriber to extend is gone");
        abone.close();
    }
    const QString eski = tarihMetni(U.EskiBitis), yeni = tarihMetni(U.YeniBitis);
    db::Statement h(Veri.Vandrel_DB, &tr);
    // The entry and exit columns receive the same date and time. The ARACDURUM 'A' and OZEL_TANIM1
    // values written here are what the duplicate check in MvWinButton1Click counts.
    h.prepare(QStringLiteral(
        "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, CIKISTARIHI, GIRISSAATI, CIKISSAATI, ARACDURUM, "
        "TOPLAMUCRET, ODENEN, ODEMETURU, TUTARTURU, OZEL_TANIM1, OZEL_TANIM2, ACIKLA, ICYIKAMA, DISYIKAMA, "
        "PESIN, KASA, CIKAN) VALUES (:KOD, :PLAKA, :TARIH, :TARIH, :SAAT, :SAAT, 'A', :TUTAR, :ODENEN, :ODEMETURU, "
        "'2', :TANIM1, :TANIM2, :ACIKLA, '0', '0', 0, '0', :CIKAN)"));
    h.setParam(QStringLiteral("KOD"), static_cast<double>(kod));
    h.setParam(QStringLiteral("PLAKA"), U.Plaka);
    h.setParam(QStringLiteral("TARIH"), U.Tarih);
    h.setParam(QStringLiteral("SAAT"), U.Saat);
    // Stored as the car park's money shows them.
    h.setParam(QStringLiteral("TUTAR"), ParaYuvarla(U.Tutar));
    // The paid amount is stored only when payment was ticked and the amount is positive. Otherwise
    // 0 is stored, so the movement records the total with nothing paid.
    h.setParam(QStringLiteral("ODENEN"), U.OdemeYapti && U.Odenen > 0 ? ParaYuvarla(U.Odenen) : 0.0);
    // Button id 2, "Kredi Kartı", stores 1. Cash or no selection stores 0. This function never
    // writes the -2 that the duplicate check leaves out.
    h.setParam(QStringLiteral("ODEMETURU"), U.OdemeSekli == 2 ? 1 : 0);
    h.setParam(QStringLiteral("TANIM1"), kUzatma);
    // The old and new end dates joined by '=', both in dd.MM.yyyy form.
    h.setParam(QStringLiteral("TANIM2"), eski + u'=' + yeni);
    h.setParam(QStringLiteral("ACIKLA"), QStringLiteral("(Eski Abone Tarihi :") + eski +
                                             QStringLiteral(", Yeni Abone Tarihi :") + yeni +
                                             QStringLiteral(") (Uzatılan Gün : ") + U.GunMetni +
                                             QStringLiteral(", Abonelik Uzatma Şekli :") + U.IslemMetni +
                                             QStringLiteral(")"));
    h.setParam(QStringLiteral("CIKAN"), U.Kullanici);
    h.execute();
    h.close();
    tr.commit();
    // The key goes back to the caller, which reopens Hareket_Ds on it.
    return kod;
}

// Hareket_Ds has its own transaction and is read-only. Its query selects a single movement by key,
// and that key is only set after a write.
TK_AboneUzatF::TK_AboneUzatF(QWidget* parent)
    : QDialog(parent),
      Hareket_Tr(D_Genel->Vandrel_DB, db::TransactionParams{true, true, false, false}),
      Hareket_Ds(D_Genel->Vandrel_DB, Hareket_Tr, QStringLiteral("Hareket_Ds")) {
    setObjectName(QStringLiteral("K_AboneUzatF"));
    setWindowTitle(QStringLiteral("Abonelik Uzatma"));
    Hareket_Ds.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE BLHRKKODU=:KOD"));
    Hareket_Ds.setReadOnly(true);
    K_AboneUzatF = this;
    olustur();
}

TK_AboneUzatF::~TK_AboneUzatF() {
    if (K_AboneUzatF == this)
        K_AboneUzatF = nullptr;
    Hareket_Ds.close();
}

// The defaults set here are 30 days (id 5), whole week (id 4), cash, and payment ticked so the
// payment panel starts visible.
void TK_AboneUzatF::olustur() {
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 6);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Abonelik Uzatma"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);
    auto* govde = new QHBoxLayout;
    govde->setContentsMargins(8, 4, 8, 4);
    duzen->addLayout(govde, 1);

    // The subscriber, read-only.
    auto* abone = new QGroupBox(QStringLiteral("Abone Bilgileri"), this);
    abone->setObjectName(QStringLiteral("PanelAbone"));
    auto* ad = new QGridLayout(abone);
    int satir = 0;
    // Adds a caption and a framed value label on the next grid row and advances satir. The value
    // label is returned so that FormShow can fill it.
    auto bilgi = [&](const char* Ad, const QString& Baslik) {
        ad->addWidget(new QLabel(Baslik, abone), satir, 0);
        auto* l = new QLabel(abone);
        l->setObjectName(QString::fromLatin1(Ad));
        l->setMinimumWidth(160);
        l->setFrameShape(QFrame::StyledPanel);
        ad->addWidget(l, satir++, 1);
        return l;
    };
    LabelAdiSoyadi = bilgi("LabelAdiSoyadi", QStringLiteral("Adı Soyadı"));
    LabelPLAKA = bilgi("LabelPLAKA", QStringLiteral("Plaka"));
    LabelCEPTEL = bilgi("LabelCEPTEL", QStringLiteral("Cep Tel"));
    LabelISYERIADI = bilgi("LabelISYERIADI", QStringLiteral("İşyeri Adı"));
    LabelISTEL = bilgi("LabelISTEL", QStringLiteral("İş Tel"));
    LabelABONELIKBITIS = bilgi("LabelABONELIKBITIS", QStringLiteral("Abonelik Bitiş"));
    LabelKARTNO = bilgi("LabelKARTNO", QStringLiteral("Kart No"));
    LabelPARKGIRISI = bilgi("LabelPARKGIRISI", QStringLiteral("Park'a Giriş Şekli"));
    ad->setRowStretch(satir, 1);
    govde->addWidget(abone);

    auto* sag = new QVBoxLayout;
    // Lays out Sayi buttons column by column in Sutun columns, with ids starting at 1 so checkedId
    // matches the 1-based Secim arguments. Example: 8 items in 2 columns make 4 rows, and item i=5
    // lands on row 1, column 1. Varsayilan must be an existing id, since button() is used without
    // a check.
    auto radyo = [&](const char* Ad, const QString& Baslik, const char* const* Ogeler, int Sayi, int Varsayilan,
                     int Sutun) {
        auto* kutu = new QGroupBox(Baslik, this);
        kutu->setObjectName(QString::fromLatin1(Ad));
        auto* d = new QGridLayout(kutu);
        auto* g = new QButtonGroup(kutu);
        g->setObjectName(QString::fromLatin1(Ad));
        // Rounds up, so 8 items in 2 columns give 4 rows and 4 items in 1 column give 4 rows.
        const int satirlar = (Sayi + Sutun - 1) / Sutun;
        for (int i = 0; i < Sayi; ++i) {
            auto* r = new QRadioButton(QString::fromUtf8(Ogeler[i]), kutu);
            r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(Ad)).arg(i + 1));
            g->addButton(r, i + 1);
            d->addWidget(r, i % satirlar, i / satirlar);
        }
        g->button(Varsayilan)->setChecked(true);
        sag->addWidget(kutu);
        return g;
    };
    DBRadioUzatilacakGun = radyo("DBRadioUzatilacakGun", QStringLiteral("Uzatılacak Gün Sayısı"), kGunler, 8, 5, 2);
    DBRadioUzatmaIslem = radyo("DBRadioUzatmaIslem", QStringLiteral("Uzatma işleminde"), kIslemSecenek, 4, 4, 1);

    auto* tg = new QGridLayout;
    tg->addWidget(new QLabel(QStringLiteral("Yeni Abonelik Bitiş Tarihi"), this), 0, 0);
    DBDateYeniAboneTarihi = new QDateEdit(this);
    DBDateYeniAboneTarihi->setObjectName(QStringLiteral("DBDateYeniAboneTarihi"));
    DBDateYeniAboneTarihi->setCalendarPopup(true);
    DBDateYeniAboneTarihi->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The minimum date is shown as a blank, and MvWinButton1Click reads it as no date entered.
    DBDateYeniAboneTarihi->setMinimumDate(QDate(1900, 1, 1));
    DBDateYeniAboneTarihi->setSpecialValueText(QStringLiteral(" "));
    tg->addWidget(DBDateYeniAboneTarihi, 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("Ödenecek Tutar"), this), 1, 0);
    CalcTutar = new QLineEdit(this);
    CalcTutar->setObjectName(QStringLiteral("CalcTutar"));
    CalcTutar->setAlignment(Qt::AlignRight);
    ParaKutusu(CalcTutar);
    tg->addWidget(CalcTutar, 1, 1);
    LabelParaSimge = new QLabel(this);
    LabelParaSimge->setObjectName(QStringLiteral("LabelParaSimge"));
    tg->addWidget(LabelParaSimge, 1, 2);
    DBCheckOdeme = new QCheckBox(QStringLiteral("Ödeme Yaptı"), this);
    DBCheckOdeme->setObjectName(QStringLiteral("DBCheckOdeme"));
    DBCheckOdeme->setChecked(true);
    tg->addWidget(DBCheckOdeme, 2, 0, 1, 2);
    sag->addLayout(tg);

    PanelOdeme = new QGroupBox(QStringLiteral("Ödeme"), this);
    PanelOdeme->setObjectName(QStringLiteral("PanelOdeme"));
    auto* od = new QGridLayout(PanelOdeme);
    od->addWidget(new QLabel(QStringLiteral("Ödenen Tutar"), PanelOdeme), 0, 0);
    CalcOdenen = new QLineEdit(PanelOdeme);
    CalcOdenen->setObjectName(QStringLiteral("CalcOdenen"));
    CalcOdenen->setAlignment(Qt::AlignRight);
    ParaKutusu(CalcOdenen);
    od->addWidget(CalcOdenen, 0, 1);
    od->addWidget(new QLabel(QStringLiteral("Kalan Tutar"), PanelOdeme), 1, 0);
    CalcKalan = new QLineEdit(PanelOdeme);
    CalcKalan->setObjectName(QStringLiteral("CalcKalan"));
    CalcKalan->setAlignment(Qt::AlignRight);
    CalcKalan->setReadOnly(true);
    od->addWidget(CalcKalan, 1, 1);
    auto* sekil = new QGroupBox(QStringLiteral("Ödeme Şekli"), PanelOdeme);
    sekil->setObjectName(QStringLiteral("DBRadioOdemeSekli"));
    auto* sd = new QHBoxLayout(sekil);
    DBRadioOdemeSekli = new QButtonGroup(sekil);
    DBRadioOdemeSekli->setObjectName(QStringLiteral("DBRadioOdemeSekli"));
    for (int i = 1; i <= 2; ++i) {
        auto* r = new QRadioButton(i == 1 ? QStringLiteral("Nakit") : QStringLiteral("Kredi Kartı"), sekil);
        r->setObjectName(QStringLiteral("DBRadioOdemeSekli_%1").arg(i));
        DBRadioOdemeSekli->addButton(r, i);
        sd->addWidget(r);
    }
    DBRadioOdemeSekli->button(1)->setChecked(true);
    od->addWidget(sekil, 2, 0, 1, 2);
    sag->addWidget(PanelOdeme);
    sag->addStretch();
    govde->addLayout(sag, 1);

    auto* dugmeler = new QHBoxLayout;
    dugmeler->setContentsMargins(8, 0, 8, 0);
    dugmeler->addStretch();
    auto* tamam = new QPushButton(QStringLiteral("Tamam"), this);
    tamam->setObjectName(QStringLiteral("MvWinButton1"));
    tamam->setAutoDefault(false);
    auto* vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    vazgec->setObjectName(QStringLiteral("MvWinButton2"));
    vazgec->setAutoDefault(false);
    dugmeler->addWidget(tamam);
    dugmeler->addWidget(vazgec);
    duzen->addLayout(dugmeler);

    // Any of the three groups recomputes the date, including the payment method, which does not
    // change it.
    for (QButtonGroup* g : {DBRadioUzatilacakGun, DBRadioUzatmaIslem, DBRadioOdemeSekli})
        connect(g, &QButtonGroup::idClicked, this, [this] { ui::runGuarded([this] { DBRadioUzatilacakGunClick(); }); });
    connect(DBCheckOdeme, &QCheckBox::clicked, this, [this] { DBCheckOdemeClick(); });
    // textEdited fires only on user typing, not on setText, so copying into CalcOdenen does not
    // run that field's handler.
    connect(CalcTutar, &QLineEdit::textEdited, this, [this] {
        // The paid amount follows the amount to pay.
        CalcOdenen->setText(CalcTutar->text());
        kalanYaz();
    });
    // A paid amount above the amount to pay is cut back to it. Example: 100 to pay and 150 typed
    // gives 100 paid and 0 remaining.
    connect(CalcOdenen, &QLineEdit::textEdited, this, [this] {
        if (Odenen() > Tutar())
            SetOdenen(Tutar());
        kalanYaz();
    });
    // The dialog closes only when MvWinButton1Click reports a write. A false result keeps it open
    // for correction.
    connect(tamam, &QPushButton::clicked, this, [this] {
        bool yazildi = false;
        ui::runGuarded([&] { yazildi = MvWinButton1Click(); });
        if (yazildi)
            accept();
    });
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
}

// The amounts as they will be stored, at the car park's precision: the
// remaining amount shown is the one that stays owed.
double TK_AboneUzatF::Tutar() const { return ParaYuvarla(tutarOku(CalcTutar->text())); }
// Parsed with tutarOku, then rounded exactly as AbonelikUzatmaYaz will round the stored value.
double TK_AboneUzatF::Odenen() const { return ParaYuvarla(tutarOku(CalcOdenen->text())); }
// Written with OndalikBasamak decimals and read back through tutarOku, so Tutar() gives the value
// just set.
void TK_AboneUzatF::SetTutar(double v) { CalcTutar->setText(text::formatNumber(v, OndalikBasamak, false)); }
void TK_AboneUzatF::SetOdenen(double v) { CalcOdenen->setText(text::formatNumber(v, OndalikBasamak, false)); }

// Example: 100 to pay and 40 paid shows 60. Right after FormShow both amounts hold the fee, so 0
// is shown.
void TK_AboneUzatF::kalanYaz() {
    CalcKalan->setText(text::formatNumber(Tutar() - Odenen(), OndalikBasamak, false));
}

// Returns false, with nothing to show, when Abone_Ds has no current row, when the key finds no
// ABONE row, or when the subscriber's tariff is not found (after a message). Otherwise both
// amounts start at the tariff fee.
bool TK_AboneUzatF::FormShow() {
    TD_Genel& v = *D_Genel;
    db::DataSet& a = v.Abone_Ds;
    if (!a.active() || a.isEmpty())
        return false;
    aboneKodu_ = a.fieldByName(QStringLiteral("BLABONEKODU")).asFloat();
    db::DataSet& q = v.QAbone;
    q.close();
    q.setSelectSql(QStringLiteral("SELECT * FROM ABONE WHERE BLABONEKODU=:KOD"));
    q.setParam(QStringLiteral("KOD"), aboneKodu_);
    q.open();
    if (q.isEmpty())
        return false;
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, -1);
    plaka_ = q.fieldByName(QStringLiteral("PLAKA")).asString();
    eskiBitis_ = q.fieldByName(QStringLiteral("ABONELIKBITIS")).asDate();
    LabelAdiSoyadi->setText(q.fieldByName(QStringLiteral("AdiSoyadi")).asString());
    LabelPLAKA->setText(plaka_);
    LabelCEPTEL->setText(q.fieldByName(QStringLiteral("CEPTEL")).asString());
    LabelISYERIADI->setText(q.fieldByName(QStringLiteral("ISYERIADI")).asString());
    LabelISTEL->setText(q.fieldByName(QStringLiteral("ISTEL")).asString());
    LabelABONELIKBITIS->setText(tarihMetni(eskiBitis_));
    LabelKARTNO->setText(q.fieldByName(QStringLiteral("KARTNO")).asString());
    LabelPARKGIRISI->setText(q.fieldByName(QStringLiteral("PARKGIRISI_STR")).asString());

    // The subscriber's tariff gives the fee.
    const QVariant tarife = q.fieldByName(QStringLiteral("UCR_TURU")).value();
    double ucret = 0;
    bool bulundu = false;
    // Compares BLUCRKODU numerically across every QTarife row. A null tariff or a missing
    // BLUCRKODU field leaves bulundu false. A missing ABONELIKUCRETI field still counts as found,
    // with a fee of 0.
    if (!tarife.isNull() && tarife.isValid()) {
        if (!v.QTarife.active())
            v.QTarife.open();
        v.QTarife.fetchAll();
        db::Field* k = v.QTarife.findField(QStringLiteral("BLUCRKODU"));
        db::Field* u = v.QTarife.findField(QStringLiteral("ABONELIKUCRETI"));
        for (int r = 0; k && r < v.QTarife.recordCount(); ++r)
            if (v.QTarife.fieldValue(r, k->index()).toDouble() == tarife.toDouble()) {
                bulundu = true;
                ucret = u ? v.QTarife.fieldValue(r, u->index()).toDouble() : 0;
                break;
            }
    }
    if (!bulundu) {
        BilgiMesaji(QStringLiteral("Bu abonenin ait olduğu tarife bulunamadı."));
        return false;
    }
    SetTutar(ucret);
    SetOdenen(ucret);
    kalanYaz();
    // The weekdays not counted start from the subscriber's parking days.
    const QVariant giris = q.fieldByName(QStringLiteral("PARKGIRISI")).value();
    // PARKGIRISI 0 to 3 selects excluded-days button 1 to 4. Null, like any out-of-range value,
    // selects 4, the whole week. Example: PARKGIRISI 2 selects button 3, which excludes both
    // weekend days.
    const int g = giris.isNull() ? 3 : giris.toInt();
    DBRadioUzatmaIslem->button(g >= 0 && g <= 3 ? g + 1 : 4)->setChecked(true);
    LabelParaSimge->setText(TOturum::ParkAyari("PARASIMGE").toString());
    // setChecked does not emit idClicked, so the first date is computed here by a direct call.
    DBRadioUzatilacakGunClick();
    CalcTutar->setFocus();
    return true;
}

void TK_AboneUzatF::DBRadioUzatilacakGunClick() {
    // With no old end date, counting starts from ProgramTarihi.
    const QDate bas = eskiBitis_.isValid() ? eskiBitis_ : ProgramTarihi;
    DBDateYeniAboneTarihi->setDate(YeniBitisTarihi(bas, UzatilacakGunSayisi(DBRadioUzatilacakGun->checkedId()),
                                                   DBRadioUzatmaIslem->checkedId()));
}

void TK_AboneUzatF::DBCheckOdemeClick() { PanelOdeme->setVisible(DBCheckOdeme->isChecked()); }

bool TK_AboneUzatF::MvWinButton1Click() {
    TD_Genel& v = *D_Genel;
    // The blank minimum date is turned into an invalid date so the check below refuses it.
    const QDate yeni = DBDateYeniAboneTarihi->date() == DBDateYeniAboneTarihi->minimumDate()
                           ? QDate()
                           : DBDateYeniAboneTarihi->date();
    if (!yeni.isValid()) {
        BilgiMesaji(QStringLiteral("Abonelik bitiş tarihini girmediniz"));
        return false;
    }
    // An earlier date than the current end is allowed only after a yes.
    if (eskiBitis_.isValid() && yeni < eskiBitis_ &&
        EvetHayirSor(QStringLiteral("Yeni seçilen abonelik bitiş tarihi önceki bitiş tarihinden daha erken.\r\n"
                                    "Devam etmek istiyor musunuz?")) != IDYES)
        return false;
    // A zero or negative amount to pay is refused before the upper limit is checked.
    if (!(Tutar() > 0)) {
        BilgiMesaji(QStringLiteral("Toplam tutarı giriniz"));
        return false;
    }
    if (Tutar() > kEnBuyukTutar) {
        BilgiMesaji(EnBuyukTutarMesaji());
        return false;
    }
    const bool odemeYapti = DBCheckOdeme->isChecked();
    // The paid amount is checked only when payment is ticked. An unticked box skips both of these
    // checks, whatever CalcOdenen holds.
    if (odemeYapti && Odenen() > Tutar()) {
        BilgiMesaji(QStringLiteral("Ödenen tutar toplam tutardan büyük olamaz"));
        return false;
    }
    if (odemeYapti && !(Odenen() > 0)) {
        BilgiMesaji(QStringLiteral("Ödenen tutaru giriniz"));
        return false;
    }
    // Both the date and the time come from the program clock when it is set, and from the system
    // clock otherwise.
    const QDate bugun = ProgramZamani.isValid() ? ProgramTarihi : QDate::currentDate();
    const QTime saat = ProgramZamani.isValid() ? ProgramSaati : QTime::currentTime();
    {
        db::Transaction tr(v.Vandrel_DB, db::TransactionParams{true, true, false, true});
        tr.start();
        db::Statement st(v.Vandrel_DB, &tr);
        st.prepare(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE UPPER(PLAKA)=:PLAKA AND GIRISTARIHI=:GUN "
                                  "AND ARACDURUM='A' AND OZEL_TANIM1=:TANIM AND ODEMETURU<>-2"));
        st.setParam(QStringLiteral("PLAKA"), TurkceBuyukYaz(plaka_.trimmed()));
        st.setParam(QStringLiteral("GUN"), bugun);
        st.setParam(QStringLiteral("TANIM"), kUzatma);
        st.execute();
        const int n = st.fetch() ? st.value(0).toInt() : 0;
        st.close();
        if (n > 0 && EvetHayirSor(QStringLiteral("İlgili tarihe ait bir abonelik uzatma işlemi mevcut. Devam etmek "
                                                 "istiyor musunuz?")) != IDYES)
            return false;
    }
    // The subscriber's record rules: changing it needs the right.
    if (!v.DataSetYetkiKontrol(3, QStringLiteral("ABONEDUZENLE")))
        return false;

    TAboneUzatma u;
    u.AboneKodu = aboneKodu_;
    u.Plaka = plaka_;
    u.EskiBitis = eskiBitis_;
    u.YeniBitis = yeni;
    u.Tutar = Tutar();
    u.Odenen = Odenen();
    u.OdemeYapti = odemeYapti;
    u.OdemeSekli = DBRadioOdemeSekli->checkedId();
    u.GunMetni = UzatilacakGunMetni(DBRadioUzatilacakGun->checkedId());
    u.IslemMetni = UzatmaIslemMetni(DBRadioUzatmaIslem->checkedId());
    u.Tarih = bugun;
    u.Saat = saat;
    u.Kullanici = KullaniciAdi;
    // If this throws, yazildi stays false. The refresh and receipt steps do not run and the dialog
    // stays open.
    const double kod = AbonelikUzatmaYaz(v, u);

    // The card shows the new end date.
    if (v.Abone_Ds.active())
        v.DataSetYenile(v.Abone_Ds);
    YenidenAc(v.QAbone);
    // Hareket_Ds now holds only the new movement row.
    Hareket_Ds.close();
    Hareket_Ds.setParam(QStringLiteral("KOD"), kod);
    Hareket_Ds.open();

    // No is the default button. Printing needs the report service and its file hook. An empty
    // design path returns false, so the dialog stays open although the extension is already
    // written.
    if (MesajKutusu(QStringLiteral("Makbuzu yazdırmak istiyor musunuz?"), QStringLiteral("Makbuz Yazdır"),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES &&
        RaporServisi && RaporServisi->RaporKancalari().DosyasiAl) {
        const QString ayar = IniDizini() + QStringLiteral("abonemakbuzayar.ini");
        const QString dizayn =
            RaporServisi->RaporKancalari().DosyasiAl(ayar, DefDizaynDizini() + QStringLiteral("abonemakbuz.mlf"));
        if (dizayn.isEmpty())
            return false;
        RaporAyarDosyasi = ayar;
        // RaporAyarDosyasi holds the receipt settings only while printing. The guard clears it
        // even if Yazdir throws.
        const auto temizle = qScopeGuard([] { RaporAyarDosyasi.clear(); });
        if (RaporServisi->RaporKancalari().Yazdir)
            RaporServisi->RaporKancalari().Yazdir(dizayn);
    }
    return true;
}

void TK_AboneUzatF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    gosterildi_ = true;
}

// accept and reject both end here in Qt, so QAbone is closed whichever way the dialog ends.
void TK_AboneUzatF::done(int r) {
    D_Genel->QAbone.close();
    QDialog::done(r);
}
