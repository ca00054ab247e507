/*
 * The account movement report for one owner, either tow firms or subscribers, shown as a maximized
 * dialog. The per-owner ayar table supplies the statement parts, sort choices, filter controls and
 * columns, and olustur builds the filter and sort pages, the command buttons, the list grid and a
 * sub-total grid from it. Filtering reopens Hesap_Q with ListeSql and starts a background worker
 * on AltToplamSql, whose rows fill Alt_T. Each form is registered in a static map by owner, and
 * the chosen sort and reverse flag are kept in the form's ini file.
 */
#include "records/accounts/F_HesapU.h"

#include "components/ListeFormAraclari.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreComboBox.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreEdit.h"
#include "data/D_CekiciKurallar.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "platform/db/Statement.h"
#include "platform/ui/SilentAbort.h"
#include "records/ListeCercevesiU.h"
#include "records/accounts/F_AboneHesapU.h"
#include "records/accounts/K_HesapU.h"
#include "records/payment/K_OdemeU.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>

TF_HesapF* F_HesapF = nullptr;
TF_AboneHesapF* F_AboneHesapF = nullptr;

namespace {

// A function-local static, so it exists before any form registers. It holds one form per owner,
// namely the one constructed last.
std::map<THesapSahibi, THesapRaporF*>& aciklar() {
    static std::map<THesapSahibi, THesapRaporF*> m;
    return m;
}

// Keys under which FormStorage1 stores the sort choice and the reverse flag.
const QString kSira = QStringLiteral("RadioGroupSIRA.ItemIndex");
const QString kTers = QStringLiteral("CheckBoxTers.Checked");

// Metin is a text edit, Secim an editable combo with ogeler as its items, TarihAraligi a from/to
// pair of date edits, and KodAraligi a from/to pair of integer edits. tip is read only by Metin
// and Secim.
struct Filtre {
    enum Tur { Metin, Secim, TarihAraligi, KodAraligi } tur;
    const char* ad;       // control name
    const char* baslik;
    const char* alan;
    TFilterType tip = ftLike2;
    QStringList ogeler = {};
};

struct Ayar {
    const char* formAdi;
    const char* baslik;
    // The list's select, its joins and the owner condition; the sub-total
    // statement has the same joins and condition.
    QString secim;
    QString kaynak;
    std::vector<std::pair<const char*, const char*>> siralar;   // caption, column
    std::vector<Filtre> filtreler;
    std::vector<liste::TKolon> kolonlar;
};

// Both tables are built on the first call. Any owner other than Cekici gets the subscriber table.
// The tow source keeps only rows with no subscriber key, and the subscriber source keeps only rows
// with no firm key, so each report lists only its own owner's movements.
const Ayar& ayar(THesapSahibi s) {
    static const Ayar cekici{
        "F_HesapF",
        "Çekici Hareket Rapor",
        QStringLiteral("SELECT HESAP.*,CEKICI_FIRMA.FIRMA,CEKICI_FIRMA.ADI,CEKICI_FIRMA.SOYADI,"
                       "CEKICI_FIRMA.VERGIDAIRE,CEKICI_FIRMA.VARGINO,CEKICI_FIRMA.TEL FIRMATEL,"
                       "CEKICI_FIRMA.CEPTEL,CEKICI.ARACTANIM,CEKICI.SOFOR,CEKICI.PLAKA,CEKICI.MARKA,"
                       "CEKICI.ACIKLAMA CEKICIACIKLAMA,CEKICI.CEP"),
        QStringLiteral(" FROM HESAP\nLEFT JOIN CEKICI_FIRMA ON CEKICI_FIRMA.BLCFKODU=HESAP.BLCFKODU\n"
                       "LEFT JOIN CEKICI ON CEKICI.BLCKKODU=HESAP.BLCKKODU WHERE HESAP.BLABONEKODU IS NULL"),
        // The names of the linked truck and firm are ordered by the copies
        // each account row keeps of them (kept by the database whenever the
        // row or the truck or firm is written): every order walks an index
        // of the account table, from either end.
        {{"Evrak No", "HESAP.EVRAKNO"},
         {"Çekici Tanım", "HESAP.SIRA_ARACTANIM"},
         {"Firma", "HESAP.SIRA_FIRMA"},
         {"İşlem Türü", "HESAP.ISLEMTURU"},
         {"Çekici Şöför", "HESAP.SIRA_SOFOR"},
         {"Çekici Plaka", "HESAP.SIRA_PLAKA"},
         {"İşlem Tarihi", "HESAP.ISLEMTARIHI"},
         {"Vade Tarihi", "HESAP.VADETARIHI"}},
        {{Filtre::Metin, "EditEVRAKNO", "Evrak No", "HESAP.EVRAKNO"},
         {Filtre::Metin, "EditFIRMA", "Firma", "CEKICI_FIRMA.FIRMA"},
         {Filtre::Secim, "ComboARACTANIM", "Çekici Tanım", "CEKICI.ARACTANIM"},
         {Filtre::Secim, "ComboISLEMTURU", "İşlem Türü", "HESAP.ISLEMTURU", ftLike2,
          {QStringLiteral("Yedi Emin"), QStringLiteral("Fatura"), QStringLiteral("Nakit"), QStringLiteral("Dekont"),
           QStringLiteral("Cek"), QStringLiteral("Senet"), QStringLiteral("Kredi Kartı")}},
         {Filtre::Metin, "EditSOFOR", "Çekici Şöför", "CEKICI.SOFOR"},
         {Filtre::Metin, "EditPLAKA", "Çekici Plaka", "CEKICI.PLAKA"},
         {Filtre::TarihAraligi, "DateEditISLEM", "İşlem Tarihi", "HESAP.ISLEMTARIHI"},
         {Filtre::TarihAraligi, "DateEditVADE", "Vade Tarihi", "HESAP.VADETARIHI"}},
        {{"ISLEMTARIHI", "İşlem Tarihi", 80},
         {"FIRMA", "Firma", 140},
         {"ARACTANIM", "Çekici Tanımı", 120},
         {"SOFOR", "Çekici Şoför", 120},
         {"ISLEMTURU", "İşlem Türü", 80},
         {"ALACAK", "Alacak", 80},
         {"BORC", "Borc", 80},
         {"ACIKLAMA", "Açıklama", 160},
         {"ADI", "Çekici Firma Sahibi Adı", 160},
         {"SOYADI", "Çekici Firma Sahibi Soyadı", 180},
         {"VERGIDAIRE", "Firma Vergi Dairesi", 130},
         {"VARGINO", "Firma Vergi No", 90},
         {"FIRMATEL", "Firma Tel", 90},
         {"CEPTEL", "Firma Cep Tel", 90},
         {"PLAKA", "Çekici Plaka", 90},
         {"MARKA", "Çekici Marka", 90},
         {"CEKICIACIKLAMA", "Çekici Açıklama", 150},
         {"CEP", "Çekici Şoför Cep Tel", 140},
         {"VADETARIHI", "Vade Tarihi", 80}},
    };
    // ADISOYADI among its columns is not selected; it is filled by Hesap_Q's calculated-field
    // handler from ADI and SOYADI.
    static const Ayar abone{
        "F_AboneHesapF",
        "Abone Hareket Rapor",
        QStringLiteral("SELECT HESAP.*,ABONE.ADI,ABONE.SOYADI,ABONE.ISYERIADI"),
        QStringLiteral(" FROM HESAP\nLEFT JOIN ABONE ON ABONE.BLABONEKODU=HESAP.BLABONEKODU\n"
                       "WHERE HESAP.BLCFKODU IS NULL"),
        {{"Adı", "ABONE.ADI"},
         {"Soyadı", "ABONE.SOYADI"},
         {"Evrak No", "HESAP.EVRAKNO"},
         {"İşlem Türü", "HESAP.ISLEMTURU"},
         {"İşlem Tarihi", "HESAP.ISLEMTARIHI"},
         {"Vade Tarihi", "HESAP.VADETARIHI"}},
        {{Filtre::Metin, "EditEVRAKNO", "Evrak No", "HESAP.EVRAKNO"},
         {Filtre::Secim, "ComboISLEMTURU", "İşlem Türü", "HESAP.ISLEMTURU", ftLike2,
          {QStringLiteral("Fatura"), QStringLiteral("Nakit"), QStringLiteral("Dekont"), QStringLiteral("Çek"),
           QStringLiteral("Senet"), QStringLiteral("Kredi Kartı")}},
         {Filtre::Metin, "EditADI", "Adı", "ABONE.ADI", ftLike1},
         {Filtre::Metin, "EditSOYADI", "Soyadı", "ABONE.SOYADI", ftLike1},
         {Filtre::KodAraligi, "EditKOD", "Bil. Abne Kd.", "ABONE.BLABONEKODU"},
         {Filtre::TarihAraligi, "DateEditISLEM", "İşlem Tarihi", "HESAP.ISLEMTARIHI"},
         {Filtre::TarihAraligi, "DateEditVADE", "Vade Tarihi", "HESAP.VADETARIHI"}},
        {{"ISLEMTARIHI", "İşlem Tarihi", 80},
         {"ADISOYADI", "Adı Soyadı", 160},
         {"ISYERIADI", "İş Yeri", 140},
         {"ISLEMTURU", "İşlem Türü", 80},
         {"EVRAKNO", "Evrak No", 90},
         {"BORC", "Borc", 80},
         {"ALACAK", "Alacak", 80},
         {"PARABIRIMI", "Para Birimi", 70},
         {"ACIKLAMA", "Açıklama", 200},
         {"VADETARIHI", "Vade Tarihi", 80}},
    };
    return s == THesapSahibi::Cekici ? cekici : abone;
}

} // namespace

// Null when no form of that owner is registered.
THesapRaporF* THesapRaporF::Acik(THesapSahibi Sahip) {
    const auto i = aciklar().find(Sahip);
    return i == aciklar().end() ? nullptr : i->second;
}

THesapRaporF::THesapRaporF(THesapSahibi S, QWidget* parent)
    : QDialog(parent), Sahip(S), Hesap_Q(D_Genel->Vandrel_DB, D_Genel->Vandrel_Tr, "Hesap_Q") {
    const Ayar& a = ayar(Sahip);
    setObjectName(QString::fromLatin1(a.formAdi));
    setWindowTitle(QString::fromUtf8(a.baslik));
    // Registered before building, so Acik finds the form even while it is still being set up.
    aciklar()[Sahip] = this;

    Hesap_Q.setReadOnly(true);
    Hesap_Q.addField(QStringLiteral("PARABIRIMI"), db::FieldType::String, 10, true);
    Hesap_Q.addField(QStringLiteral("ADISOYADI"), db::FieldType::String, 100, true);
    // The currency symbol is read once and captured by both handlers, so a changed setting shows
    // only in a form opened after the change.
    const QString simge = TOturum::ParkAyari("PARASIMGE").toString();
    // Runs for each row: PARABIRIMI gets the symbol and ADISOYADI is "ADI SOYADI", joined with one
    // space.
    Hesap_Q.onCalcFields = [simge](db::DataSetBase& q) {
        q.fieldByName(QStringLiteral("PARABIRIMI")).setValue(simge);
        q.fieldByName(QStringLiteral("ADISOYADI"))
            .setValue(q.fieldByName(QStringLiteral("ADI")).asString() + QLatin1Char(' ') +
                      q.fieldByName(QStringLiteral("SOYADI")).asString());
    };
    for (const char* f : {"BORC", "ALACAK"})
        Hesap_Q.props(QString::fromLatin1(f)).displayFormat = ParaFormati;

    Alt_T.addField(QStringLiteral("ISLEMTURU"), db::FieldType::String, 20);
    Alt_T.addField(QStringLiteral("BORC"), db::FieldType::Float);
    Alt_T.addField(QStringLiteral("ALACAK"), db::FieldType::Float);
    Alt_T.addField(QStringLiteral("BAKIYE"), db::FieldType::Float, 0, true);
    Alt_T.addField(QStringLiteral("DURUM"), db::FieldType::String, 10, true);
    Alt_T.addField(QStringLiteral("PARABIRIMI"), db::FieldType::String, 10, true);
    Alt_T.onCalcFields = [simge](db::DataSetBase& t) {
        // BAKIYE holds the rounded amount without its sign and DURUM holds the side. For example,
        // BORC 150.10 and ALACAK 200.00 give -49.90, which yields 49.90 and "Alacak". A zero
        // balance counts as "Borc".
        const double bakiye = KurusaYuvarla(t.fieldByName(QStringLiteral("BORC")).asFloat() -
                                            t.fieldByName(QStringLiteral("ALACAK")).asFloat());
        t.fieldByName(QStringLiteral("BAKIYE")).setValue(std::fabs(bakiye));
        t.fieldByName(QStringLiteral("DURUM")).setValue(bakiye >= 0 ? QStringLiteral("Borc") : QStringLiteral("Alacak"));
        t.fieldByName(QStringLiteral("PARABIRIMI")).setValue(simge);
    };
    for (const char* f : {"BORC", "ALACAK", "BAKIYE"})
        Alt_T.props(QString::fromLatin1(f)).displayFormat = ParaFormati;

    olustur();
    // Opened once the sub-total grid has its columns.
    Alt_T.open();
    // Finished rows are handed to altToplamlariYaz. A failure is rethrown inside runGuarded, so it
    // is reported like any other guarded action.
    altToplamIscisi_.readyRows = [this](const std::vector<std::vector<QVariant>>& Satirlar) {
        altToplamlariYaz(Satirlar);
    };
    altToplamIscisi_.failed = [](std::exception_ptr Hata) { ui::runGuarded([&] { std::rethrow_exception(Hata); }); };
    // Defaults for a first run: the first sort, not reversed. The reverse flag is restored here
    // and the sort choice in FormShow.
    FormStorage1.AddItem(kSira, QStringLiteral("0"));
    FormStorage1.AddItem(kTers, QStringLiteral("0"));
    FormStorage1.SetFileName(IniDizini() + objectName() + QStringLiteral(".ini"));
    CheckBoxTers->setChecked(FormStorage1.ReadValue(kTers) == QLatin1String("1"));
    setWindowState(windowState() | Qt::WindowMaximized);
}

THesapRaporF::~THesapRaporF() {
    if (Acik(Sahip) == this)
        aciklar().erase(Sahip);
}

void THesapRaporF::olustur() {
    const Ayar& a = ayar(Sahip);
    auto* C = new liste::TListeCercevesi(this, QString::fromUtf8(a.baslik));
    MVFormHeader1 = C->Baslik();
    C->AracCubugu();
    // StandartDugmeler returns the info, table, print and close buttons in that order.
    std::tie(ToolButtonBILGI, ToolButtonTablo, ToolButtonYazdir, ToolButtonKapat) =
        C->StandartDugmeler({"ToolButtonBILGI", QStringLiteral("Kaydı Aç"), QStringLiteral("Kaydı Aç (F8)")});
    // Shared by Enter in every filter control and by the first command button.
    const auto filtrele = [this] { IQGrapFiltreleClick(); };

    auto* govde = new QHBoxLayout;
    auto* sol = new QVBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(330);
    auto* filtre = new QWidget;
    filtre->setObjectName(QStringLiteral("TabFiltreleme"));
    auto* fd = new QGridLayout(filtre);
    int satir = 0;
    for (const Filtre& f : a.filtreler) {
        const QString ad = QString::fromLatin1(f.ad);
        const QString alan = QString::fromLatin1(f.alan);
        if (f.tur == Filtre::TarihAraligi) {
            auto* kutu = new QGroupBox(QString::fromUtf8(f.baslik), filtre);
            auto* g = new QGridLayout(kutu);
            int i = 0;
            // Two inclusive bounds on the same field, named ad1 and ad2; for example,
            // DateEditISLEM1 is ">= date" and DateEditISLEM2 is "<= date".
            for (TDateFilterType t : {dftBuyukEsit, dftKucukEsit}) {
                auto* d = new TMvFiltreDateEdit(kutu);
                d->setObjectName(ad + QString::number(i + 1));
                d->F_FieldName = alan;
                d->F_FilterType = t;
                d->setMinimumWidth(110);
                C->EnterFiltreler(d, filtrele);
                g->addWidget(d, i, 0);
                g->addWidget(new QLabel(i == 0 ? QStringLiteral("Tarihinden") : QStringLiteral("Tarihine"), kutu), i, 1);
                ++i;
            }
            fd->addWidget(kutu, satir++, 0, 1, 2);
            continue;
        }
        fd->addWidget(new QLabel(QString::fromUtf8(f.baslik), filtre), satir, 0);
        if (f.tur == Filtre::KodAraligi) {
            auto* h = new QHBoxLayout;
            int i = 0;
            // The name takes ++i, so the edits are EditKOD1 (>=) and EditKOD2 (<=). They are
            // compared as integers, with "ile" placed only after the first.
            for (TFilterType t : {ftBuyukEsit, ftKucukEsit}) {
                auto* e = new TMvFiltreEdit(filtre);
                e->setObjectName(ad + QString::number(++i));
                e->F_FieldName = alan;
                e->F_FilterType = t;
                e->F_FieldType = ftInteger;
                C->EnterFiltreler(e, filtrele);
                h->addWidget(e);
                if (i == 1)
                    h->addWidget(new QLabel(QStringLiteral("ile"), filtre));
            }
            fd->addLayout(h, satir++, 1);
        } else if (f.tur == Filtre::Secim) {
            auto* c = new TMvFiltreComboBox(filtre);
            c->setObjectName(ad);
            c->setEditable(true);
            c->F_FieldName = alan;
            c->F_FilterType = f.tip;
            c->addItems(f.ogeler);
            C->EnterFiltreler(c, filtrele);
            fd->addWidget(c, satir++, 1);
        } else {
            auto* e = new TMvFiltreEdit(filtre);
            e->setObjectName(ad);
            e->F_FieldName = alan;
            e->F_FilterType = f.tip;
            C->EnterFiltreler(e, filtrele);
            fd->addWidget(e, satir++, 1);
        }
    }
    // The spare row takes the extra height, so the filters stay at the top.
    fd->setRowStretch(satir, 1);
    PageControl1->addTab(filtre, QStringLiteral("Filtreleme"));

    auto* siraSayfa = new QWidget;
    siraSayfa->setObjectName(QStringLiteral("TabSiralama"));
    auto* sd = new QVBoxLayout(siraSayfa);
    auto* siraKutu = new QGroupBox(QStringLiteral(" Sıralama "), siraSayfa);
    siraKutu->setObjectName(QStringLiteral("RadioGroupSIRA"));
    auto* rd = new QVBoxLayout(siraKutu);
    RadioGroupSIRA = new QButtonGroup(siraKutu);
    // Each button's id is its index in siralar, which is how ListeSql turns checkedId into a
    // column.
    for (int i = 0; i < static_cast<int>(a.siralar.size()); ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(a.siralar[i].first), siraKutu);
        r->setObjectName(QStringLiteral("RadioGroupSIRA_%1").arg(i));
        RadioGroupSIRA->addButton(r, i);
        rd->addWidget(r);
    }
    RadioGroupSIRA->button(0)->setChecked(true);
    sd->addWidget(siraKutu);
    CheckBoxTers = new QCheckBox(QStringLiteral("Sıralamayı Ters Çevir"), siraSayfa);
    CheckBoxTers->setObjectName(QStringLiteral("CheckBoxTers"));
    sd->addWidget(CheckBoxTers);
    sd->addStretch(1);
    PageControl1->addTab(siraSayfa, QStringLiteral("Sıralama"));
    sol->addWidget(PageControl1, 1);

    auto* dugmeler = new QHBoxLayout;
    // The three returned actions are filter, all and clear, in the same order as the handlers
    // given to KomutlariBagla.
    const auto k = C->Komutlar(this, dugmeler, liste::KomutlarMetniTuslu(), {true, QSizePolicy::Fixed, false});
    IQGrapFiltrele = k[0];
    IQGrapHepsi = k[1];
    IQGrapTemizle = k[2];
    sol->addLayout(dugmeler);
    govde->addLayout(sol);

    auto* sag = new QVBoxLayout;
    MVRXDBGrid1 = C->Grid(&Hesap_Q, a.kolonlar, -1, {false, false});
    sag->addWidget(MVRXDBGrid1, 1);
    const std::vector<liste::TKolon> altKolonlar = {{"ISLEMTURU", "İşlem Türü", 100}, {"BORC", "Borc", 100},
                                                   {"ALACAK", "Alacak", 100},         {"BAKIYE", "Bakiye", 100},
                                                   {"DURUM", "Hesap", 100},           {"PARABIRIMI", "Para Birimi", 100}};
    for (const liste::TKolon& kolon : altKolonlar)
        Alt_T.props(QString::fromLatin1(kolon.Alan)).displayLabel = QString::fromUtf8(kolon.Baslik);
    MVRXDBGrid2 = C->ToplamGridi(&Alt_T, altKolonlar, 130, false);
    sag->addWidget(MVRXDBGrid2);
    govde->addLayout(sag, 1);
    C->Duzen()->addLayout(govde, 1);

    // The count label is found again by its object name in MvWinButton1Click.
    StatusBar1 = C->DurumCubugu(false, true);
    MvWinButton1 = C->SayiDugmesi("MvWinButton1");
    auto* sayi = new QLabel(StatusBar1);
    sayi->setObjectName(QStringLiteral("StatusBar1Panel2"));
    sayi->setMinimumWidth(120);
    StatusBar1->addWidget(sayi);

    // The record count runs from both the count button and F6.
    const auto say = [this] { MvWinButton1Click(); };
    C->KomutlariBagla({filtrele, [this] { IQGrapHepsiClick(); }, [this] { IQGrapTemizleClick(); }});
    C->KaydiAcar([this] { ToolButtonBILGIClick(); });
    C->Tikla(MvWinButton1, say);
    C->Kisayol(QKeySequence(Qt::Key_F6), say);
    C->IlkGosterimde([this] { FormShow(); });
    C->RaporaBagla();
}

// FiltreKoduAl builds the condition text from every filter control on PageControl1. A non-empty
// result starts on a new line after the source's WHERE line, and an empty one adds nothing.
QString THesapRaporF::kosullar() const {
    const QString k = FiltreKoduAl(PageControl1);
    return k.isEmpty() ? QString() : QStringLiteral("\n") + k;
}

QString THesapRaporF::ListeSql() const {
    const Ayar& a = ayar(Sahip);
    QString sql = a.secim + a.kaynak + kosullar();
    // Rows of equal values in key order, the same way round, so that the
    // list read from either end gives the same rows.
    const int s = RadioGroupSIRA->checkedId();
    const QString ters = CheckBoxTers->isChecked() ? QStringLiteral(" DESC") : QString();
    sql += QStringLiteral("\nORDER BY ");
    if (s >= 0 && s < static_cast<int>(a.siralar.size()))
        sql += QString::fromLatin1(a.siralar[s].second) + ters + QStringLiteral(", ");
    return sql + QStringLiteral("HESAP.BLHSKODU") + ters;
}

// Uses the same source and conditions as the list, so the totals cover exactly the listed rows.
// The column order ISLEMTURU, ALACAK total, BORC total must match the indexes 0, 1 and 2 that
// altToplamlariYaz reads.
QString THesapRaporF::AltToplamSql() const {
    return QStringLiteral("SELECT HESAP.ISLEMTURU,") + ParaToplami(QStringLiteral("HESAP.ALACAK")) +
           QLatin1Char(',') + ParaToplami(QStringLiteral("HESAP.BORC")) + ayar(Sahip).kaynak + kosullar() +
           QStringLiteral("\nGROUP BY HESAP.ISLEMTURU");
}

// Runs on the first showing. The form settings and the grid layout are handled only when a form
// opener exists.
void THesapRaporF::FormShow() {
    setWindowState(windowState() | Qt::WindowMaximized);
    // Without a window manager the state alone does not size the window.
    if (QScreen* ekran = screen())
        setGeometry(ekran->availableGeometry());
    if (FormAcici) {
        FormAcici->FormAyar(this, nullptr, -1);
        RaporServisi->RaporGridSakla(MVRXDBGrid1);
    }
    FiltreCollateAta(PageControl1, D_Genel->Collation);
    PageControl1->setCurrentIndex(0);
    // Filters start empty on every open; only the sort and reverse choices are restored.
    IQGrapTemizleClick();
    const int s = FormStorage1.ReadValue(kSira).toInt();
    // An unknown stored id leaves the first sort checked.
    if (QAbstractButton* b = RadioGroupSIRA->button(s))
        b->setChecked(true);
    // This combo exists only on the tow report. It is filled with every non-empty truck
    // description, duplicates included, and left with nothing chosen.
    if (auto* c = findChild<TMvFiltreComboBox*>(QStringLiteral("ComboARACTANIM"))) {
        db::Statement q(D_Genel->Vandrel_DB, &D_Genel->Vandrel_Tr);
        q.execute(QStringLiteral("SELECT ARACTANIM FROM CEKICI"));
        QStringList l;
        while (q.fetch())
            if (!q.value(0).toString().isEmpty())
                l << q.value(0).toString();
        c->clear();
        c->addItems(l);
        c->setCurrentIndex(-1);
    }
}

void THesapRaporF::IQGrapTemizleClick() { FormFiltreTemizle(this); }

void THesapRaporF::IQGrapFiltreleClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor even when the reopen throws.
    const auto bitir = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    Hesap_Q.close();
    Hesap_Q.setSelectSql(ListeSql());
    Hesap_Q.open();
    // The first page shows at once; the sub-totals, which read every
    // listed movement, follow from a connection of their own (those of
    // earlier filters still on their way are dropped).
    altToplamIscisi_.stop();
    // Old totals are cleared at once, so they never sit beside a list from a new filter.
    Alt_T.emptyTable();
    altToplamIscisi_.startRows(D_Genel->Vandrel_DB.params(), AltToplamSql(), {});
    MVRXDBGrid1->setFocus();
}

// Returns at once when no worker is running. Otherwise it waits for the worker and delivers its
// posted calls, so Alt_T is filled by the time this returns.
void THesapRaporF::AltToplamlariBekle() {
    if (!altToplamIscisi_.running())
        return;
    altToplamIscisi_.waitAll();
    QCoreApplication::sendPostedEvents(&altToplamIscisi_, QEvent::MetaCall);
}

void THesapRaporF::altToplamlariYaz(const std::vector<std::vector<QVariant>>& Satirlar) {
    // Emptied first, so each delivery replaces the totals rather than adding to them. Rows with
    // fewer than three values are skipped.
    Alt_T.emptyTable();
    for (const std::vector<QVariant>& s : Satirlar) {
        if (s.size() < 3)
            continue;
        Alt_T.append();
        Alt_T.fieldByName(QStringLiteral("ISLEMTURU")).setValue(s[0]);
        Alt_T.fieldByName(QStringLiteral("ALACAK")).setValue(s[1].toDouble());
        Alt_T.fieldByName(QStringLiteral("BORC")).setValue(s[2].toDouble());
        Alt_T.post();
    }
    Alt_T.first();
}

// Clearing every filter before filtering lists all of this owner's movements.
void THesapRaporF::IQGrapHepsiClick() {
    IQGrapTemizleClick();
    IQGrapFiltreleClick();
}

void THesapRaporF::ToolButtonBILGIClick() {
    if (!Hesap_Q.active() || Hesap_Q.isEmpty()) {
        BilgiMesaji(QStringLiteral("Lütfen Bir Kayıt Seçiniz !"));
        return;
    }
    // Both keys are read before IQGrapFiltreleClick closes Hesap_Q. After the card returns, the
    // list is reopened and the same movement is located again by BLHSKODU.
    const double kod = Hesap_Q.fieldByName(QStringLiteral("BLHSKODU")).asFloat();
    const double yediEmin = Hesap_Q.fieldByName(QStringLiteral("BLYEKODU")).asFloat();
    // A movement with a positive BLYEKODU opens that card, and only when the hook is set; any
    // other movement opens this owner's account card.
    if (yediEmin > 0) {
        if (YediEminKartiGoster)
            YediEminKartiGoster(yediEmin, false);
    } else {
        HesapKartiGoster(Sahip);
    }
    IQGrapFiltreleClick();
    Hesap_Q.locate(QStringLiteral("BLHSKODU"), kod);
}

void THesapRaporF::MvWinButton1Click() {
    if (!Hesap_Q.active())
        return;
    // The list can be read from either end, so the count needs the rows after the current position
    // and those before it, fetched 1000 at a time until none are left. Only then does recordCount
    // give the total.
    Hesap_Q.fetchAll();
    while (Hesap_Q.hasRowsBefore() && Hesap_Q.fetchBefore(1000) > 0) {
    }
    if (auto* l = StatusBar1->findChild<QLabel*>(QStringLiteral("StatusBar1Panel2")))
        l->setText(QString::number(Hesap_Q.recordCount()));
}

void THesapRaporF::done(int r) {
    // Whatever is checked now is saved; -1 when no sort button is checked.
    FormStorage1.WriteValue(kSira, QString::number(RadioGroupSIRA->checkedId()));
    FormStorage1.WriteValue(kTers, CheckBoxTers->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ui::runGuarded([this] { FormStorage1.SaveValues(); });
    // The worker is stopped before Hesap_Q closes, so no totals arrive for a form that is going
    // away.
    altToplamIscisi_.stop();
    Hesap_Q.close();
    QDialog::done(r);
}
