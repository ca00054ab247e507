// The card starts on the report's row (the owner's movements, positioned on
// that row), or with a new movement of the owner of the card that opened it
// (the impound card's truck, the subscriber card's subscriber), or on the
// movements of the owner kind.
#include "records/accounts/K_HesapU.h"

#include "components/AlanBaglari.h"
#include "components/BiDiDBNavigator.h"
#include "components/MVFormHeader.h"
#include "components/MvDBCustomEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "records/KayitPenceresiU.h"
#include "platform/ui/SilentAbort.h"
#include "records/accounts/A_CekiciU.h"
#include "records/accounts/K_AboneHrkGirisU.h"
#include "records/staff/A_PersonelAramaU.h"
#include "records/subscribers/A_AboneAraU.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

TK_HesapUF* K_HesapUF = nullptr;
TK_AboneHrkGirisF* K_AboneHrkGirisF = nullptr;

namespace {

// Rounds a code to the nearest whole number and writes it without decimals, for use in conditions:
// 42.0 gives "42" and 41.6 gives "42".
QString kod(double k) { return QString::number(static_cast<qint64>(std::llround(k))); }

// The owner's column of HESAP and the condition of the owner kind's rows.
QString sahipAlani(THesapSahibi s) {
    return s == THesapSahibi::Cekici ? QStringLiteral("BLCKKODU") : QStringLiteral("BLABONEKODU");
}

} // namespace

// Opens the movement card of the given owner kind: the tow truck card or the subscriber card.
void HesapKartiGoster(THesapSahibi Sahip) {
    if (Sahip == THesapSahibi::Cekici)
        FormAcGoster(K_HesapUF, true);
    else
        FormAcGoster(K_AboneHrkGirisF, true);
}

// The object name and the registered card name differ by owner kind. olustur runs before KartAc,
// so alanlar_ is filled before AlanKontrolu can be asked for a field.
THesapKartF::THesapKartF(THesapSahibi S, QWidget* parent) : QDialog(parent), Sahip(S) {
    setObjectName(Sahip == THesapSahibi::Cekici ? QStringLiteral("K_HesapUF") : QStringLiteral("K_AboneHrkGirisF"));
    setWindowTitle(Sahip == THesapSahibi::Cekici ? QStringLiteral("Çekici Hareket Kayıt")
                                                 : QStringLiteral("Abone Hareket Kayıt"));
    olustur();
    TAcikKart kart;
    kart.Form = this;
    kart.AlanKontrolu = [this](const QString& a) { return AlanKontrolu(a); };
    D_Genel->KartAc(kartAdi(), std::move(kart));
}

// Besides unregistering the card, drops the debit and credit handlers set by tersleriBagla, since
// Hesap_Ds outlives the card and would otherwise keep clearing one amount when the other is typed.
THesapKartF::~THesapKartF() {
    if (D_Genel) {
        D_Genel->KartKapat(kartAdi());
        for (const char* a : {"BORC", "ALACAK"})
            if (db::Field* f = D_Genel->Hesap_Ds.findField(QString::fromLatin1(a)))
                f->onChange = nullptr;
    }
}

QString THesapKartF::kartAdi() const {
    return Sahip == THesapSahibi::Cekici ? QStringLiteral("TK_HesapUF") : QStringLiteral("TK_AboneHrkGirisF");
}

// Gives the widget bound to a field name, or null for a field the card does not show.
QWidget* THesapKartF::AlanKontrolu(const QString& Alan) const {
    const auto i = alanlar_.find(Alan);
    return i == alanlar_.end() ? nullptr : i->second;
}

void THesapKartF::olustur() {
    TD_Genel& v = *D_Genel;
    db::DataSet& ds = v.Hesap_Ds;
    const bool cekici = Sahip == THesapSahibi::Cekici;
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 4);
    MVFormHeader1 = new TMVFormHeader(this, windowTitle());
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);

    auto* ust = new QHBoxLayout;
    ust->setContentsMargins(8, 0, 8, 0);
    ButtonBul = new QPushButton(cekici ? QStringLiteral("Çekici Bul") : QStringLiteral("Abone Bul"), this);
    ButtonBul->setObjectName(QStringLiteral("ButtonBul"));
    ButtonBul->setAutoDefault(false);
    ust->addWidget(ButtonBul);
    ToolButton2 = new QToolButton(this);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setText(QStringLiteral("Makbuz"));
    ToolButton2->setToolTip(QStringLiteral("Makbuz (F4)"));
    ust->addWidget(ToolButton2);
    ust->addStretch();
    duzen->addLayout(ust);

    // The owner, read-only.
    auto* sahip = new QGroupBox(cekici ? QStringLiteral(" Çekici Bilgileri ") : QStringLiteral(" Abone Bilgileri "),
                                this);
    sahip->setObjectName(QStringLiteral("GroupBoxSahip"));
    auto* sg = new QGridLayout(sahip);
    struct Gosterge {
        const char* alan;
        const char* baslik;
    };
    // The owner box is read-only and bound to Cekici_Q for tow trucks or to QAbone for
    // subscribers; those datasets are filled when a new movement starts.
    const std::vector<Gosterge> gostergeler =
        cekici ? std::vector<Gosterge>{{"ARACTANIM", "Çekici Tanım"},
                                       {"FIRMA", "Çekici Firma"},
                                       {"SOFOR", "Çekiçi Şöför"},
                                       {"TEL_1", "Firma Tel"}}
               : std::vector<Gosterge>{{"AdiSoyadi", "Adı Soyadı"},
                                       {"PLAKA", "Plaka"},
                                       {"ISYERIADI", "İş Yeri"},
                                       {"CEPTEL", "Cep Tel"}};
    db::DataSet* sahipVeri = cekici ? &v.Cekici_Q : &v.QAbone;
    int i = 0;
    for (const Gosterge& g : gostergeler) {
        // Two label and edit pairs per row: entry i goes to row i/2 and columns (i%2)*2 and one
        // more, so the fourth entry (i=3) lands in row 1, columns 2 and 3.
        sg->addWidget(new QLabel(QString::fromUtf8(g.baslik), sahip), i / 2, (i % 2) * 2);
        auto* e = new TMvDBCustomEdit(sahip);
        e->setObjectName(QStringLiteral("DBEditSahip") + QString::fromLatin1(g.alan));
        e->SetDataSource(sahipVeri);
        e->SetDataField(QString::fromLatin1(g.alan));
        e->SetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        sg->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    sg->setColumnStretch(1, 1);
    sg->setColumnStretch(3, 1);
    duzen->addWidget(sahip);

    auto* kutu = new QGroupBox(QStringLiteral(" Hareket Bilgileri "), this);
    kutu->setObjectName(QStringLiteral("GroupBoxHareket"));
    auto* g = new QGridLayout(kutu);
    auto etiket = [&](const QString& Baslik, int Satir, int Sutun) { g->addWidget(new QLabel(Baslik, kutu), Satir, Sutun); };
    auto edit = [&](const char* Alan) {
        auto* e = new TMvDBCustomEdit(kutu);
        e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(Alan));
        e->SetDataSource(&ds);
        e->SetDataField(QString::fromLatin1(Alan));
        // Each bound edit is recorded under its field name, so AlanKontrolu can point at it.
        alanlar_[QString::fromLatin1(Alan)] = e;
        return e;
    };
    auto tarih = [&](const char* Alan) {
        auto* d = new QDateEdit(kutu);
        d->setObjectName(QStringLiteral("DateEdit") + QString::fromLatin1(Alan));
        d->setCalendarPopup(true);
        alanbag::Tarih(d, ds, QString::fromLatin1(Alan));
        alanlar_[QString::fromLatin1(Alan)] = d;
        return d;
    };
    etiket(QStringLiteral("Borc"), 0, 0);
    EditBORC = edit("BORC");
    EditBORC->setAlignment(Qt::AlignRight);
    g->addWidget(EditBORC, 0, 1);
    etiket(QStringLiteral("Alacak"), 0, 2);
    EditALACAK = edit("ALACAK");
    EditALACAK->setAlignment(Qt::AlignRight);
    g->addWidget(EditALACAK, 0, 3);
    etiket(QStringLiteral("İşlem Tarihi"), 1, 0);
    DateEditISLEMTARIHI = tarih("ISLEMTARIHI");
    g->addWidget(DateEditISLEMTARIHI, 1, 1);
    etiket(QStringLiteral("Vade Tarihi"), 1, 2);
    DateEditVADETARIHI = tarih("VADETARIHI");
    g->addWidget(DateEditVADETARIHI, 1, 3);
    etiket(QStringLiteral("İşlem Türü"), 2, 0);
    ComboISLEMTURU = new QComboBox(kutu);
    ComboISLEMTURU->setObjectName(QStringLiteral("ComboISLEMTURU"));
    const QStringList turler = {QStringLiteral("Fatura"), QStringLiteral("Nakit"),  QStringLiteral("Dekont"),
                                QStringLiteral("Çek"),    QStringLiteral("Senet"),  QStringLiteral("Kredi Kartı")};
    ComboISLEMTURU->addItems(turler);
    // The combo is bound to ISLEMTURU using the same list of types that fills it.
    alanbag::Secenek(ComboISLEMTURU, ds, QStringLiteral("ISLEMTURU"), turler);
    alanlar_[QStringLiteral("ISLEMTURU")] = ComboISLEMTURU;
    g->addWidget(ComboISLEMTURU, 2, 1);
    etiket(QStringLiteral("Evrak No"), 2, 2);
    EditEVRAKNO = edit("EVRAKNO");
    g->addWidget(EditEVRAKNO, 2, 3);
    etiket(QStringLiteral("Açıklama"), 3, 0);
    EditACIKLAMA = edit("ACIKLAMA");
    EditACIKLAMA->setMaxLength(200);
    g->addWidget(EditACIKLAMA, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    duzen->addWidget(kutu, 1);
    // The balloon for a missing owner points at the search button.
    alanlar_[sahipAlani(Sahip)] = ButtonBul;

    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(8, 0, 8, 0);
    BiDiDBNavigator1 = new TBiDiDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetDataSource(&ds);
    BiDiDBNavigator1->SetDataSourceAct(&ds);
    BiDiDBNavigator1->SetActionList(this);
    alt->addWidget(BiDiDBNavigator1);
    alt->addStretch();
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("ButtonKapat"));
    kapat->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &THesapKartF::reject);
    alt->addWidget(kapat);
    duzen->addLayout(alt);
    alanbag::OdakRenkleri(this);

    // Runs the search inside runGuarded, so a failure inside it is handled there and does not
    // escape the click.
    connect(ButtonBul, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ButtonBulClick(); }); });
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, ToolButton2, &QToolButton::click);
    // The receipt button is only wired to a report when a report service exists; the F4 shortcut
    // above clicks the same button either way.
    if (RaporServisi)
        RaporServisi->OzelRaporBagla(ToolButton2);
    resize(640, 400);
}

// The setup runs once, on the first showing; later showings only do what QDialog does.
void THesapKartF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (gosterildi_)
        return;
    gosterildi_ = true;
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, -1);
    ui::runGuarded([this] { FormShow(); });
}

// Opens HESAP on the owner's rows only: a tow truck with code 42 gives the condition BLCKKODU=42.
void THesapKartF::sahibeAc(double Kod) {
    TabloAc(D_Genel->Hesap_Ds, QStringLiteral("HESAP"), sahipAlani(Sahip) + QLatin1Char('=') + kod(Kod));
}

// Opens the owner's movements and appends a row. For a subscriber it also loads that subscriber
// into QAbone for the owner box and puts the code on the new row; for a tow truck the caller fills
// the owner fields.
void THesapKartF::yeniHareket(double Kod) {
    TD_Genel& v = *D_Genel;
    sahibeAc(Kod);
    if (Sahip == THesapSahibi::Abone)
        TabloAc(v.QAbone, QStringLiteral("ABONE"), QStringLiteral("BLABONEKODU=") + kod(Kod));
    v.Hesap_Ds.append();
    if (Sahip == THesapSahibi::Abone)
        v.Hesap_Ds.fieldByName(QStringLiteral("BLABONEKODU")).setValue(Kod);
}

// Picks the start in a fixed order: first the open report's current row, then an open impound
// card's truck (tow trucks only) or an open subscriber card's subscriber (subscribers only), and
// otherwise all movements of the owner kind, if Hesap_Ds is not already open.
void THesapKartF::FormShow() {
    TD_Genel& v = *D_Genel;
    db::DataSet& ds = v.Hesap_Ds;
    for (const char* a : {"BORC", "ALACAK"})
        ds.props(QString::fromLatin1(a)).displayFormat = ParaFormati;
    THesapRaporF* rapor = THesapRaporF::Acik(Sahip);
    const QString yediEminKarti = QStringLiteral("TK_YediEminF");
    if (rapor && rapor->Hesap_Q.active() && !rapor->Hesap_Q.isEmpty()) {
        sahibeAc(rapor->Hesap_Q.fieldByName(sahipAlani(Sahip)).asFloat());
        // After reopening on that owner, moves to the report's row by its BLHSKODU.
        ds.locate(QStringLiteral("BLHSKODU"), rapor->Hesap_Q.fieldByName(QStringLiteral("BLHSKODU")).asFloat());
    } else if (Sahip == THesapSahibi::Cekici && v.AcikKart(yediEminKarti) && v.YediEmin_Ds.active() &&
               !v.YediEmin_Ds.isEmpty()) {
        const double kamyon = v.YediEmin_Ds.fieldByName(QStringLiteral("BLCKKODU")).asFloat();
        // Joins the truck to its firm, so the firm fields shown in the owner box come from the
        // same row.
        TabloAc(v.Cekici_Q, QStringLiteral("CEKICI A, CEKICI_FIRMA B"),
                QStringLiteral("B.BLCFKODU=A.BLCFKODU AND A.BLCKKODU=") + kod(kamyon), QStringLiteral("A.BLCKKODU"));
        yeniHareket(kamyon);
        // The truck and firm codes are copied onto the new row only when the truck was found.
        if (!v.Cekici_Q.isEmpty()) {
            ds.fieldByName(QStringLiteral("BLCKKODU")).setValue(v.Cekici_Q.fieldByName(QStringLiteral("BLCKKODU")).value());
            ds.fieldByName(QStringLiteral("BLCFKODU")).setValue(v.Cekici_Q.fieldByName(QStringLiteral("BLCFKODU")).value());
        }
    } else if (Sahip == THesapSahibi::Abone && v.AcikKart(QStringLiteral("TK_AboneF")) && v.Abone_Ds.active() &&
               !v.Abone_Ds.isEmpty()) {
        yeniHareket(v.Abone_Ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat());
    } else if (!ds.active()) {
        // The movements of the owner kind.
        TabloAc(ds, QStringLiteral("HESAP"),
                Sahip == THesapSahibi::Cekici ? QStringLiteral("BLABONEKODU IS NULL")
                                              : QStringLiteral("BLCFKODU IS NULL AND BLABONEKODU > 0"));
    }
    // The handlers are attached here, after the dataset has been opened by one of the branches
    // above.
    tersleriBagla();
    // Runs the dataset's after-scroll handler by hand for the row reached above.
    if (ds.afterScroll)
        ds.afterScroll(ds);
    if (!ds.editing())
        EditBORC->setFocus();
}

// A credit typed clears the debit and the other way round (the fields keep
// their handlers when the dataset reopens).
void THesapKartF::tersleriBagla() {
    db::DataSet& ds = D_Genel->Hesap_Ds;
    for (const auto& [yazilan, diger] : {std::pair{"ALACAK", "BORC"}, std::pair{"BORC", "ALACAK"}}) {
        db::Field* f = ds.findField(QString::fromLatin1(yazilan));
        if (!f)
            continue;
        const QString d = QString::fromLatin1(diger);
        // Clears the other amount only while editing and only when both are non-zero: typing 150
        // into ALACAK while BORC holds 200 sets BORC to 0. That zero fires BORC's handler, which
        // then sees a zero amount and leaves ALACAK alone, so the two handlers never loop.
        f->onChange = [&ds, d](db::Field& alan) {
            db::Field& o = ds.fieldByName(d);
            if (ds.editing() && alan.asFloat() != 0 && o.asFloat() != 0)
                o.setValue(0);
        };
    }
}

// A new search is refused while a movement is being edited. The search forms leave the chosen code
// in AramaSecilenKod or AboneAraSecilenKod, and only a positive code starts a new movement.
void THesapKartF::ButtonBulClick() {
    TD_Genel& v = *D_Genel;
    if (v.Hesap_Ds.editing()) {
        BilgiMesaji(QStringLiteral("Lütfen kaydı tamamlayınız"));
        return;
    }
    if (Sahip == THesapSahibi::Cekici) {
        FormAcGoster(A_CekiciF, true);
        if (AramaSecilenKod > 0)
            yeniHareket(AramaSecilenKod);
    } else {
        FormAcGoster(A_AboneAraF, true);
        if (AboneAraSecilenKod > 0)
            yeniHareket(AboneAraSecilenKod);
    }
}

// When DegisiklikSorKapat returns false the window stays open. Otherwise the shared Hesap_Ds is
// closed with the card, so the next opening starts from FormShow's choices.
void THesapKartF::closeEvent(QCloseEvent* e) {
    if (!DegisiklikSorKapat(D_Genel->Hesap_Ds)) {
        e->ignore();
        return;
    }
    D_Genel->Hesap_Ds.close();
    e->accept();
}

// Routes the close button and every other reject through close, so closeEvent's question about
// unsaved changes always runs; the dialog is only rejected when the close goes through.
void THesapKartF::reject() {
    if (close())
        QDialog::reject();
}
