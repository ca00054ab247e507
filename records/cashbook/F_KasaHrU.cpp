/*
 * Builds and runs the daily or general cash list dialog: filter tabs on the left, a grid over the
 * data module's KasaHrAra_Ds on the right, and a one-row totals table Alt_T under it. Filtre turns
 * the widgets into a TKasaFiltresi, and IQGrapFiltreleClick turns that into sorgu_, opens the list
 * from it and starts toplamIscisi_ on the same condition. When that background row arrives,
 * toplamlariYaz rebuilds Alt_T from it. The sort choice and its reverse flag go to an ini file in
 * done and come back in the constructor. In daily mode FormShow sets both transaction dates to
 * ProgramTarihi and filters at once.
 */
#include "records/cashbook/F_KasaHrU.h"

#include <QGuiApplication>
#include <QScreen>

#include "components/IslemU.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvTimeEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "platform/ui/SilentAbort.h"
#include "records/cashbook/K_KasaHrU.h"
#include "records/ListeCercevesiU.h"
#include "records/movements/ListePenceresi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Global handle for the cash list form; starts null.
TF_KasaHrF* F_KasaHrF = nullptr;

namespace {

// Storage keys for the sort choice and its reverse flag, written in done and read back in the
// constructor.
const QString kSira = QStringLiteral("RadioGroupSIRA.ItemIndex");
const QString kTers = QStringLiteral("CheckBoxSira.Checked");

// Puts a titled group of radio buttons across four columns of row Satir and returns the group;
// each button's id is its index. Varsayilan must be a valid index, since its button is
// dereferenced to check it.
QButtonGroup* radyo(QWidget* Ust, QGridLayout* Duzen, int Satir, const char* Ad, const QString& Baslik,
                    const QStringList& Ogeler, int Varsayilan) {
    auto* kutu = new QGroupBox(Baslik, Ust);
    kutu->setObjectName(QString::fromLatin1(Ad));
    auto* d = new QVBoxLayout(kutu);
    d->setContentsMargins(4, 2, 4, 2);
    auto* g = new QButtonGroup(kutu);
    g->setObjectName(QString::fromLatin1(Ad));
    for (int i = 0; i < Ogeler.size(); ++i) {
        auto* r = new QRadioButton(Ogeler[i], kutu);
        // Button names carry the index, for example "RadioGroupSIRA_0".
        r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(Ad)).arg(i));
        g->addButton(r, i);
        d->addWidget(r);
    }
    g->button(Varsayilan)->setChecked(true);
    Duzen->addWidget(kutu, Satir, 0, 1, 4);
    return g;
}

} // namespace

TF_KasaHrF::TF_KasaHrF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_KasaHrF"));
    // baslik() reads Gunluk, so Gunluk is set before the window title is taken from it.
    Gunluk = GunlukKasaRaporu;
    setWindowTitle(baslik());
    Alt_T.addField(QStringLiteral("HESAP_TURU"), db::FieldType::String, 5);
    Alt_T.addField(QStringLiteral("GELIR"), db::FieldType::Float);
    Alt_T.addField(QStringLiteral("GIDER"), db::FieldType::Float);
    Alt_T.addField(QStringLiteral("BAKIYE"), db::FieldType::Float);
    // The trailing true marks TUTAR_TURU as the calculated field that the handler below fills.
    Alt_T.addField(QStringLiteral("TUTAR_TURU"), db::FieldType::String, 5, true);
    Alt_T.onCalcFields = [](db::DataSetBase& t) {
        // Compared as they show, at the car park's precision: 0.10 + 0.20
        // of income against 0.30 of expense is neither.
        const double gelir = ParaYuvarla(t.fieldByName(QStringLiteral("GELIR")).asFloat());
        const double gider = ParaYuvarla(t.fieldByName(QStringLiteral("GIDER")).asFloat());
        t.fieldByName(QStringLiteral("TUTAR_TURU"))
            .setValue(gelir > gider ? QStringLiteral("Gelir") : gider > gelir ? QStringLiteral("Gider") : QString());
    };
    for (const char* a : {"GELIR", "GIDER", "BAKIYE"})
        Alt_T.props(QString::fromLatin1(a)).displayFormat = ParaFormati;
    // Opened only after every field and the calc handler exist.
    Alt_T.open();
    // Totals arrive through the worker's ready callback. A failure is rethrown inside runGuarded,
    // so it is handled there instead of leaving the callback.
    toplamIscisi_.ready = [this](const std::vector<QVariant>& Toplam) { toplamlariYaz(Toplam); };
    toplamIscisi_.failed = [](std::exception_ptr Hata) { ui::runGuarded([&] { std::rethrow_exception(Hata); }); };
    // Creates RadioGroupSIRA and CheckBoxSira, which the stored choices below are applied to, so
    // it has to come first.
    olustur();
    FormStorage1.AddItem(kSira, QStringLiteral("0"));
    FormStorage1.AddItem(kTers, QStringLiteral("0"));
    // The file is named after the object name, giving F_KasaHrF.ini in IniDizini.
    FormStorage1.SetFileName(IniDizini() + objectName() + QStringLiteral(".ini"));
    // The stored index is kept to the five sort buttons. A stored "-1" (nothing checked when
    // saved) or "7" selects button 0, and so does non-numeric text, because toInt gives 0.
    const int sira = FormStorage1.ReadValue(kSira).toInt();
    if (QAbstractButton* b = RadioGroupSIRA->button(sira >= 0 && sira < 5 ? sira : 0))
        b->setChecked(true);
    // Only the exact text "1" checks the reverse box.
    CheckBoxSira->setChecked(FormStorage1.ReadValue(kTers) == QLatin1String("1"));
    // Its normal size is the screen's too: where the window is not
    // maximised for it (no window manager, or restored by the user) the
    // list still shows its columns.
    if (const QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen())
        resize(ekran->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Closes the list's dataset, but only while the data module still exists.
TF_KasaHrF::~TF_KasaHrF() {
    if (D_Genel)
        D_Genel->KasaHrAra_Ds.close();
}

QString TF_KasaHrF::baslik() const {
    return Gunluk ? QStringLiteral("Günlük Kasa Raporu") : QStringLiteral("Genel Kasa Raporu");
}

void TF_KasaHrF::olustur() {
    TD_Genel& v = *D_Genel;
    // The list is read-only, and its two amount columns show in the money format.
    v.KasaHrAra_Ds.setReadOnly(true);
    for (const char* a : {"TUTAR_GELIR", "TUTAR_GIDER"})
        v.KasaHrAra_Ds.props(QString::fromLatin1(a)).displayFormat = ParaFormati;
    auto* C = new liste::TListeCercevesi(this, baslik());
    MVFormHeader1 = C->Baslik();
    ToolBar1 = C->AracCubugu();
    // The first of the four standard buttons is built from the given name, caption and tooltip,
    // and becomes ToolButtonHrkAc.
    std::tie(ToolButtonHrkAc, ToolButtonTablo, ToolButtonYazdir, ToolButtonKapat) =
        C->StandartDugmeler({"ToolButtonHrkAc", QStringLiteral("Hrk.Aç"), QStringLiteral("Kasa Hareketini Aç (F8)")});

    auto* govde = new QHBoxLayout;
    auto* sol = new QVBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(340);

    TabFiltreleme = new QWidget;
    TabFiltreleme->setObjectName(QStringLiteral("TabFiltreleme"));
    auto* fd = new QGridLayout(TabFiltreleme);
    // Adds a label in column 0 and an edit spanning columns 1 to 3 of the given row.
    auto edit = [&](const char* Ad, const QString& Baslik, int Satir) {
        fd->addWidget(new QLabel(Baslik, TabFiltreleme), Satir, 0);
        auto* e = new QLineEdit(TabFiltreleme);
        e->setObjectName(QString::fromLatin1(Ad));
        fd->addWidget(e, Satir, 1, 1, 3);
        return e;
    };
    EditEvrakNo = edit("EditEvrakNo", QStringLiteral("Evrak No"), 0);
    EditOzelKodu = edit("EditOzelKodu", QStringLiteral("Özel Kodu"), 1);
    EditGrubu = edit("EditGrubu", QStringLiteral("Grubu"), 2);
    // The key range shares one row: the start edit in column 1, "ile" in column 2 and the end edit
    // in column 3.
    fd->addWidget(new QLabel(QStringLiteral("Bl.Kodu"), TabFiltreleme), 3, 0);
    EditKod1 = new QLineEdit(TabFiltreleme);
    EditKod1->setObjectName(QStringLiteral("EditKod1"));
    fd->addWidget(EditKod1, 3, 1);
    fd->addWidget(new QLabel(QStringLiteral("ile"), TabFiltreleme), 3, 2);
    EditKod2 = new QLineEdit(TabFiltreleme);
    EditKod2->setObjectName(QStringLiteral("EditKod2"));
    fd->addWidget(EditKod2, 3, 3);
    // Only digits reach the key edits.
    for (QLineEdit* e : {EditKod1, EditKod2})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), e));
    // Filtre casts the checked id straight to TKasaTutarTuru, so the value passed follows the
    // button order: Gider 0, Gelir 1, Hepsi 2 (the default).
    RadioGroupTUTARTURU =
        radyo(TabFiltreleme, fd, 4, "RadioGroupTUTARTURU", QStringLiteral(" Tutar Türü "),
              {QStringLiteral("Gider"), QStringLiteral("Gelir"), QStringLiteral("Hepsi")}, 2);
    fd->setRowStretch(5, 1);
    PageControl1->addTab(TabFiltreleme, QStringLiteral("Filtreleme"));

    TabAraliklar = new QWidget;
    TabAraliklar->setObjectName(QStringLiteral("TabAraliklar"));
    auto* ad = new QVBoxLayout(TabAraliklar);
    auto tarihEdit = [&](QWidget* Ust, const char* Ad) {
        auto* e = new TMvFiltreDateEdit(Ust);
        e->setObjectName(QString::fromLatin1(Ad));
        e->setMinimumWidth(100);
        return e;
    };
    auto* islem = new QGroupBox(QStringLiteral(" İşlem Tarihi "), TabAraliklar);
    auto* id = new QGridLayout(islem);
    DateEditIslem1 = tarihEdit(islem, "DateEditIslem1");
    DateEditIslem2 = tarihEdit(islem, "DateEditIslem2");
    id->addWidget(DateEditIslem1, 0, 0);
    id->addWidget(new QLabel(QStringLiteral("Tarihinde"), islem), 0, 1);
    id->addWidget(DateEditIslem2, 1, 0);
    id->addWidget(new QLabel(QStringLiteral("Tarihine"), islem), 1, 1);
    ad->addWidget(islem);
    // Builds a group of two date and time pairs and writes the new widgets back through the
    // reference parameters into the members.
    auto zaman = [&](const QString& Baslik, const char* t1, const char* s1, const char* t2, const char* s2,
                     TMvFiltreDateEdit*& T1, TMvTimeEdit*& S1, TMvFiltreDateEdit*& T2, TMvTimeEdit*& S2) {
        auto* kutu = new QGroupBox(Baslik, TabAraliklar);
        auto* g = new QGridLayout(kutu);
        T1 = tarihEdit(kutu, t1);
        T2 = tarihEdit(kutu, t2);
        S1 = new TMvTimeEdit(kutu);
        S1->setObjectName(QString::fromLatin1(s1));
        S1->setMaximumWidth(56);
        S2 = new TMvTimeEdit(kutu);
        S2->setObjectName(QString::fromLatin1(s2));
        S2->setMaximumWidth(56);
        g->addWidget(T1, 0, 0);
        g->addWidget(S1, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("'den"), kutu), 0, 2);
        g->addWidget(T2, 1, 0);
        g->addWidget(S2, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("'e kadar"), kutu), 1, 2);
        ad->addWidget(kutu);
    };
    zaman(QStringLiteral("Giriş Zamanı"), "DateEditGiris1", "TimeEditGiris1", "DateEditGiris2", "TimeEditGiris2",
          DateEditGiris1, TimeEditGiris1, DateEditGiris2, TimeEditGiris2);
    zaman(QStringLiteral("Çıkış Zamanı"), "DateEditCikis1", "TimeEditCikis1", "DateEditCikis2", "TimeEditCikis2",
          DateEditCikis1, TimeEditCikis1, DateEditCikis2, TimeEditCikis2);
    ad->addStretch();
    PageControl1->addTab(TabAraliklar, QStringLiteral("Aralıklar"));

    TabSiralama = new QWidget;
    TabSiralama->setObjectName(QStringLiteral("TabSiralama"));
    auto* sd = new QGridLayout(TabSiralama);
    // The ids 0 to 4 are cast to TKasaSira in Filtre. The constructor's range check counts these
    // five items, so adding an option also means changing that check.
    RadioGroupSIRA = radyo(TabSiralama, sd, 0, "RadioGroupSIRA", QStringLiteral("Sıralama"),
                           {QStringLiteral("Bl.Hareket Kodu"), QStringLiteral("İşlem Tarihi"),
                            QStringLiteral("Evrak No"), QStringLiteral("Özel Kodu"), QStringLiteral("Grubu")},
                           0);
    CheckBoxSira = new QCheckBox(QStringLiteral("Sıralamayı Ters Çevir"), TabSiralama);
    CheckBoxSira->setObjectName(QStringLiteral("CheckBoxSira"));
    sd->addWidget(CheckBoxSira, 1, 0, 1, 4);
    sd->setRowStretch(2, 1);
    PageControl1->addTab(TabSiralama, QStringLiteral("Sıralama"));

    TabPersonel = new QWidget;
    TabPersonel->setObjectName(QStringLiteral("TabPersonel"));
    auto* pd = new QGridLayout(TabPersonel);
    ComboGiren = new QComboBox(TabPersonel);
    ComboGiren->setObjectName(QStringLiteral("ComboGiren"));
    ComboCikan = new QComboBox(TabPersonel);
    ComboCikan->setObjectName(QStringLiteral("ComboCikan"));
    pd->addWidget(new QLabel(QStringLiteral("Giriş Yapan Personel"), TabPersonel), 0, 0);
    pd->addWidget(ComboGiren, 1, 0);
    pd->addWidget(new QLabel(QStringLiteral("Çıkış Yapan Personel"), TabPersonel), 2, 0);
    pd->addWidget(ComboCikan, 3, 0);
    pd->setRowStretch(4, 1);
    PageControl1->addTab(TabPersonel, QStringLiteral("Personel"));
    sol->addWidget(PageControl1, 1);

    auto* komutlar = new QHBoxLayout;
    // The command buttons come back in the order filter, all, clear. KomutlariBagla below binds
    // the handlers in that same order.
    const auto k = C->Komutlar(this, komutlar, liste::KomutlarIpucuTuslu());
    IQGrapFiltrele = k[0];
    IQGrapHepsi = k[1];
    IQGrapTemizle = k[2];
    sol->addLayout(komutlar);
    govde->addLayout(sol);

    auto* sag = new QVBoxLayout;
    MVRXDBGrid1 = C->Grid(&v.KasaHrAra_Ds,
                          {{"GIREN", "Giriş Yapan"},            {"CIKAN", "Çıkış Yapan"},
                           {"OZEL_TANIM1", "Özel Kodu"},         {"EVRAKNO", "Giriş Çıkış Evrak No"},
                           {"OZEL_TANIM2", "Grubu"},             {"ISLEMTARIHI", "İşlem Tarihi"},
                           {"YIKAMA_STR", "Yıkama"},             {"TUTARTURU2", "Tutar Türü"},
                           {"TUTAR_GIDER", "Gider Tutarı"},      {"TUTAR_GELIR", "Gelir Tutarı"},
                           {"ACIKLA", "Açıklama"},               {"GIRISTARIHI", "Giriş Tarihi"}},
                          95);
    liste::PersonelKolonlari(MVRXDBGrid1);
    // Rows whose TUTARTURU is "2" are drawn green, and every other row is drawn yellow. A row is
    // also drawn yellow when the dataset is closed, the field is missing or the row index is past
    // recordCount.
    C->SatirRenkleri(
        [&v](int Satir) {
            db::DataSet& q = v.KasaHrAra_Ds;
            db::Field* f = q.active() ? q.findField(QStringLiteral("TUTARTURU")) : nullptr;
            const bool gelir =
                f && Satir < q.recordCount() && q.fieldValue(Satir, f->index()).toString() == QLatin1String("2");
            return gelir ? QColor(174, 255, 215) : QColor(242, 245, 180);
        },
        liste::PersonelAlanlari());
    sag->addWidget(MVRXDBGrid1, 1);

    MVRXDBGrid2 = C->ToplamGridi(&Alt_T,
                                 {{"HESAP_TURU", "Hesap", 70},
                                  {"GELIR", "Gelir Toplamı", 120},
                                  {"GIDER", "Gider Toplamı", 120},
                                  {"BAKIYE", "Kasa Bakiyesi", 120},
                                  {"TUTAR_TURU", "Tutar Türü", 90}},
                                 64, true);
    sag->addWidget(MVRXDBGrid2);
    govde->addLayout(sag, 1);
    C->Duzen()->addLayout(govde, 1);

    StatusBar1 = C->DurumCubugu(false, true);

    // The same filter action serves the command button and Enter in the filter edits.
    const auto filtrele = [this] { IQGrapFiltreleClick(); };
    C->KomutlariBagla({filtrele, [this] { IQGrapHepsiClick(); }, [this] { Temizle(); }});
    C->KaydiAcar([this] { ToolButtonHrkAcClick(); });
    C->EnterFiltreler({EditEvrakNo, EditOzelKodu, EditGrubu, EditKod1, EditKod2, DateEditIslem1, DateEditIslem2},
                      filtrele);
    C->EnterTutulur();
    // FormShow runs once, on the first showing.
    C->IlkGosterimde([this] { FormShow(); });
    C->RaporaBagla();
}

// Takes a snapshot of every filter widget. If no button in a radio group is checked, the amount
// kind falls back to 2 (Hepsi) and the sort falls back to 0.
TKasaFiltresi TF_KasaHrF::Filtre() const {
    TKasaFiltresi f;
    f.EvrakNo = EditEvrakNo->text();
    f.OzelKod = EditOzelKodu->text();
    f.Grup = EditGrubu->text();
    f.KodBas = EditKod1->text();
    f.KodBit = EditKod2->text();
    f.Giren = ComboGiren->currentText();
    f.Cikan = ComboCikan->currentText();
    // Each time bound combines a date edit with the time edit next to it.
    f.GirisBas = liste::Sinir(DateEditGiris1, TimeEditGiris1);
    f.GirisBit = liste::Sinir(DateEditGiris2, TimeEditGiris2);
    f.CikisBas = liste::Sinir(DateEditCikis1, TimeEditCikis1);
    f.CikisBit = liste::Sinir(DateEditCikis2, TimeEditCikis2);
    f.IslemBas = DateEditIslem1->Date();
    f.IslemBit = DateEditIslem2->Date();
    const int t = RadioGroupTUTARTURU->checkedId();
    f.TutarTuru = static_cast<TKasaTutarTuru>(t >= 0 ? t : 2);
    const int s = RadioGroupSIRA->checkedId();
    f.Sira = static_cast<TKasaSira>(s >= 0 ? s : 0);
    f.Ters = CheckBoxSira->isChecked();
    return f;
}

void TF_KasaHrF::FormShow() {
    // Maximised again because the window is shown here, while the constructor's state was set
    // before showing.
    setWindowState(windowState() | Qt::WindowMaximized);
    PageControl1->setCurrentWidget(TabFiltreleme);
    EditEvrakNo->setFocus();
    liste::PersonelDoldur(ComboGiren);
    liste::PersonelDoldur(ComboCikan);
    // Without a report service, grid saving and the menu icon setup are skipped.
    if (RaporServisi) {
        RaporServisi->RaporGridSakla(MVRXDBGrid1);
        const QString oge =
            Gunluk ? QStringLiteral("GnlkKasaRaporu1") : QStringLiteral("GenelKasaRaporu1");
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(oge));
    }
    setWindowTitle(baslik());
    MVFormHeader1->SetTitle(baslik());
    // Clearing comes before the daily filter, so the daily run uses ProgramTarihi for both
    // transaction dates.
    Temizle();
    if (Gunluk)
        IQGrapFiltreleClick();
}

void TF_KasaHrF::Temizle() {
    for (QLineEdit* e : {EditEvrakNo, EditOzelKodu, EditGrubu, EditKod1, EditKod2})
        e->clear();
    // In daily mode both bounds are the program date, so the list covers that single day. In
    // general mode both get a null QDate.
    DateEditIslem1->SetDate(Gunluk ? ProgramTarihi : QDate());
    DateEditIslem2->SetDate(Gunluk ? ProgramTarihi : QDate());
    for (TMvFiltreDateEdit* e : {DateEditGiris1, DateEditGiris2, DateEditCikis1, DateEditCikis2})
        e->Clear();
    for (TMvTimeEdit* e : {TimeEditGiris1, TimeEditGiris2, TimeEditCikis1, TimeEditCikis2})
        e->SetTime(TMvTimeEdit::BlankTime);
    // Selects Hepsi (id 2) and the first entry of each staff combo.
    RadioGroupTUTARTURU->button(2)->setChecked(true);
    ComboGiren->setCurrentIndex(0);
    ComboCikan->setCurrentIndex(0);
}

void TF_KasaHrF::IQGrapFiltreleClick() {
    TD_Genel& v = *D_Genel;
    db::DataSet& q = v.KasaHrAra_Ds;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IslemGoster();
    q.disableControls();
    // The guard undoes the busy state in reverse order even if opening the list or starting the
    // totals throws.
    const auto bitir = qScopeGuard([&] {
        q.enableControls();
        IslemGizle();
        QApplication::restoreOverrideCursor();
    });
    // The first page shows at once; the totals, which read every listed
    // movement, follow from a connection of their own (those of earlier
    // filters still on their way are dropped).
    toplamIscisi_.stop();
    // Kept in sorgu_ so that SonSorgu and the totals SQL use exactly this condition.
    sorgu_ = KasaListeSorgusu(Filtre());
    liste::Ac(q, sorgu_);
    // Emptied so the previous filter's totals never sit under the new list while the new ones are
    // pending.
    Alt_T.emptyTable();
    toplamIscisi_.start(D_Genel->Vandrel_DB.params(), KasaToplamSql(sorgu_), sorgu_.Parametreler);
}

// Returns at once when no totals are pending. Otherwise it waits for the worker and then delivers
// the meta-calls queued to it, so the result callback has run and Alt_T is filled before this
// returns.
void TF_KasaHrF::ToplamlariBekle() {
    if (!toplamIscisi_.running())
        return;
    toplamIscisi_.waitAll();
    QCoreApplication::sendPostedEvents(&toplamIscisi_, QEvent::MetaCall);
}

// Rebuilds Alt_T as a single row from the worker's result.
void TF_KasaHrF::toplamlariYaz(const std::vector<QVariant>& Satir) {
    // The sums as the car park counts money: a sum of binary amounts is
    // never left with a remainder below the last place shown.
    const TKasaToplami toplam = KasaToplamiOku(Satir);
    const double gider = toplam.Gider;
    const double gelir = toplam.Gelir;
    Alt_T.emptyTable();
    Alt_T.append();
    // The account column shows the car park's currency symbol setting.
    Alt_T.fieldByName(QStringLiteral("HESAP_TURU")).setValue(TOturum::ParkAyari("PARASIMGE").toString());
    Alt_T.fieldByName(QStringLiteral("GIDER")).setValue(gider);
    Alt_T.fieldByName(QStringLiteral("GELIR")).setValue(gelir);
    // The balance is the rounded size of the difference. For example, income 150.00 and expense
    // 200.50 give 50.50, and the calculated TUTAR_TURU tells which side is larger, here "Gider".
    const double bakiye = ParaYuvarla(std::fabs(gelir - gider));
    Alt_T.fieldByName(QStringLiteral("BAKIYE")).setValue(bakiye);
    Alt_T.post();
    // A total that is not whole is never shown as if it were.
    const QString uyari = ParaToplamiUyarisi(toplam.SinirDisi, {gider, gelir, bakiye});
    if (!uyari.isEmpty())
        MesajGoster(uyari, 1);
}

// Clearing resets the dates, so in daily mode "all" still means the program date only.
void TF_KasaHrF::IQGrapHepsiClick() {
    Temizle();
    IQGrapFiltreleClick();
}

// Remembers the current row's key, opens the movement card, and then filters again so the list
// shows any change made there. After that it moves back to the same key.
void TF_KasaHrF::ToolButtonHrkAcClick() {
    db::DataSet& q = D_Genel->KasaHrAra_Ds;
    // With no list open or no rows, only an information message is shown.
    if (!q.active() || q.isEmpty()) {
        BilgiMesaji(QStringLiteral("Listelenmiş kayıt bulunamadı..."));
        return;
    }
    const double kod = q.fieldByName(QStringLiteral("BLHRKKODU")).asFloat();
    FormAcGoster(K_KasaHrF, true);
    IQGrapFiltreleClick();
    q.locate(QStringLiteral("BLHRKKODU"), kod);
}

void TF_KasaHrF::done(int r) {
    // checkedId is -1 when nothing is checked. The constructor's range check turns that into 0 on
    // the next open.
    FormStorage1.WriteValue(kSira, QString::number(RadioGroupSIRA->checkedId()));
    FormStorage1.WriteValue(kTers, CheckBoxSira->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Saving runs under runGuarded, so a failed write does not stop the dialog from closing.
    ui::runGuarded([this] { FormStorage1.SaveValues(); });
    D_Genel->KasaHrAra_Ds.close();
    QDialog::done(r);
}
