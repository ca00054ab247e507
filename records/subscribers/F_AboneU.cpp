/*
 * Shows the subscriber list: a filter tab above a grid on the shared AboneAra2_Ds. Filtering
 * closes that dataset and reopens it with the statement set AboneListesiniAc builds from the
 * filter controls. The set is kept in sayim_ for the record count, the out-of-bounds check and
 * single-row refreshes. The count is made after the first page is on the screen, either by a
 * background worker or by KayitSayisi on this thread. sayimBekliyor_ marks a count still owed, and
 * every path settles it through sayimiGoster. The sort choice and the reverse flag are stored in
 * an ini file when the dialog closes.
 */
#include "records/subscribers/F_AboneU.h"

#include "components/IslemU.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreCalcEdit.h"
#include "components/MvFiltreDateEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/ParaKurallari.h"
#include "records/KayitPenceresiU.h"
#include "platform/db/Statement.h"
#include "platform/ui/SilentAbort.h"
#include "records/ListeCercevesiU.h"
#include "records/ListeSayimi.h"
#include "records/subscribers/K_AboneU.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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

TF_AboneF* F_AboneF = nullptr;

namespace {

// Ini keys for the sort radio id and the reverse box; their defaults, "1" (name order) and "0",
// are added before the file is read.
const QString kSiralama = QStringLiteral("Siralama");
const QString kTers = QStringLiteral("Ters");
const QString kSmsYok = QStringLiteral("SMS gönderimi bu sürümde henüz yapılamıyor.");

// Creates a bare line edit in the filter tab, named so that the filter reader can find it.
QLineEdit* filtreEdit(QWidget* Ust, const char* Ad) {
    auto* e = new QLineEdit(Ust);
    e->setObjectName(QString::fromLatin1(Ad));
    return e;
}

} // namespace

TF_AboneF::TF_AboneF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_AboneF"));
    setWindowTitle(QStringLiteral("Abone Listesi"));
    olustur();
    // The worker's first value is the count, and an empty result counts as 0. An answer that
    // arrives after the pending count has already been settled is dropped.
    sayimIscisi_.ready = [this](const std::vector<QVariant>& Satir) {
        if (sayimBekliyor_)
            sayimiGoster(Satir.empty() ? 0 : Satir[0].toInt());
    };
    // A count the second connection could not make is made in the list's.
    sayimIscisi_.failed = [this](std::exception_ptr) { ui::runGuarded([this] { KayitSayisi(); }); };
    FormStorage1.AddItem(kSiralama, QStringLiteral("1"));
    FormStorage1.AddItem(kTers, QStringLiteral("0"));
    FormStorage1.SetFileName(IniDizini() + objectName() + QStringLiteral(".ini"));
    // A stored sort outside 0..6 falls back to 1, the name order, which is the same default the
    // statement builder uses.
    const int sira = FormStorage1.ReadValue(kSiralama).toInt();
    if (QAbstractButton* b = RadioGroupSIRA->button(sira >= 0 && sira < 7 ? sira : 1))
        b->setChecked(true);
    CheckBoxTERS->setChecked(FormStorage1.ReadValue(kTers) == QLatin1String("1"));
    // FormCreate
    setWindowState(windowState() | Qt::WindowMaximized);
    // The SMS button is shown only to users with the SMSISLEM right.
    ToolButtonSMS->setVisible(YetkiVarMi(QStringLiteral("SMSISLEM")));
}

TF_AboneF::~TF_AboneF() = default;

// Builds the widgets inside a TListeCercevesi frame, which supplies the header, toolbar, grid,
// status bar and command wiring; the named members are kept for the handlers.
void TF_AboneF::olustur() {
    TD_Genel& v = *D_Genel;
    v.AboneAra2_Ds.setReadOnly(true);
    auto* C = new liste::TListeCercevesi(this, QStringLiteral("Abone Listesi"));
    MVFormHeader1 = C->Baslik();
    AracCubugu = C->AracCubugu();
    ToolButtonKartAc = C->AcDugmesi({"ToolButtonKartAc", QStringLiteral("Kartını Aç"), QStringLiteral("Kartını Aç (F8)")});
    ToolButtonSMS = C->AracDugmesi({"ToolButtonSMS", QStringLiteral("SMS"), QStringLiteral("SMS")});
    ToolButtonTablo = C->TabloDugmesi(QStringLiteral("Tablo"));
    ToolButtonYazdir = C->YazdirDugmesi();
    C->AracDuzeni()->addStretch();

    // Both SMS items open a bulk SMS form by name through smsFormuAc, which falls back to a
    // message when no such form is registered.
    auto* smsMenu = new QMenu(ToolButtonSMS);
    smsMenu->setObjectName(QStringLiteral("PopupMenuSMS"));
    QAction* hatirlat = smsMenu->addAction(QStringLiteral("SMS ile &Abonelik Süresi Hatırlat"));
    hatirlat->setObjectName(QStringLiteral("AbonelikSresiDolanlaraSMSYolla1"));
    QAction* ozel = smsMenu->addAction(QStringLiteral("&Listelenen Abonelere Özel SMS Yolla"));
    ozel->setObjectName(QStringLiteral("ListelenenAbonelerezelSMSYolla1"));
    ToolButtonSMS->setMenu(smsMenu);
    ToolButtonSMS->setPopupMode(QToolButton::InstantPopup);
    connect(hatirlat, &QAction::triggered, this,
            [this] { ui::runGuarded([this] { AbonelikSresiDolanlaraSMSYolla1Click(); }); });
    connect(ozel, &QAction::triggered, this,
            [this] { ui::runGuarded([this] { ListelenenAbonelerezelSMSYolla1Click(); }); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabFiltre = new QWidget;
    TabFiltre->setObjectName(QStringLiteral("TabFiltre"));
    PageControl1->addTab(TabFiltre, QStringLiteral("Filtre"));
    C->Duzen()->addWidget(PageControl1);

    auto* fd = new QHBoxLayout(TabFiltre);
    auto* alanlar = new QGridLayout;
    EditKOD1 = filtreEdit(TabFiltre, "EditKOD1");
    EditKOD2 = filtreEdit(TabFiltre, "EditKOD2");
    for (QLineEdit* e : {EditKOD1, EditKOD2}) {
        e->setMinimumWidth(80);
        // Digits only, up to 15 of them. These pass sadeceRakam in the statement builder, and
        // every 15-digit integer is held exactly in the double parameter. An empty box sets no
        // bound.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), e));
    }
    EditADI = filtreEdit(TabFiltre, "EditADI");
    EditSOYADI = filtreEdit(TabFiltre, "EditSOYADI");
    EditISYERI = filtreEdit(TabFiltre, "EditISYERI");
    EditPLAKA = filtreEdit(TabFiltre, "EditPLAKA");
    EditMARKA = filtreEdit(TabFiltre, "EditMARKA");
    DateEditTARIH1 = new TMvFiltreDateEdit(TabFiltre);
    DateEditTARIH1->setObjectName(QStringLiteral("DateEditTARIH1"));
    DateEditTARIH2 = new TMvFiltreDateEdit(TabFiltre);
    DateEditTARIH2->setObjectName(QStringLiteral("DateEditTARIH2"));
    CalcEditBAKIYE1 = new TMvFiltreCalcEdit(TabFiltre);
    CalcEditBAKIYE1->setObjectName(QStringLiteral("CalcEditBAKIYE1"));
    CalcEditBAKIYE2 = new TMvFiltreCalcEdit(TabFiltre);
    CalcEditBAKIYE2->setObjectName(QStringLiteral("CalcEditBAKIYE2"));
    for (TMvFiltreCalcEdit* c : {CalcEditBAKIYE1, CalcEditBAKIYE2}) {
        // A range wide enough for any balance, with two decimals. A 0 in either box means no
        // bound, because the statement builder leaves a 0 balance filter out.
        c->setRange(-1e12, 1e12);
        c->SetDecimalPlaces(2);
    }
    int satir = 0;
    // Left half of the filter grid: the label goes in column 0 and the edits in columns 1 and 3
    // with a dash in column 2; satir advances one row per call.
    auto ikili = [&](const QString& Baslik, QWidget* a, QWidget* b) {
        alanlar->addWidget(new QLabel(Baslik, TabFiltre), satir, 0);
        if (b) {
            alanlar->addWidget(a, satir, 1);
            alanlar->addWidget(new QLabel(QStringLiteral("-"), TabFiltre), satir, 2);
            alanlar->addWidget(b, satir, 3);
        } else {
            // a single edit takes the width of the pair above it
            alanlar->addWidget(a, satir, 1, 1, 3);
        }
        ++satir;
    };
    ikili(QStringLiteral("Bil. Abone Kodu"), EditKOD1, EditKOD2);
    ikili(QStringLiteral("Adı"), EditADI, nullptr);
    ikili(QStringLiteral("Soyadı"), EditSOYADI, nullptr);
    ikili(QStringLiteral("İşyeri"), EditISYERI, nullptr);
    ikili(QStringLiteral("Plaka"), EditPLAKA, nullptr);
    // The right half starts again at row 0, in columns 4 to 7, so its rows sit beside the left
    // ones.
    satir = 0;
    auto sag = [&](const QString& Baslik, QWidget* a, QWidget* b) {
        alanlar->addWidget(new QLabel(Baslik, TabFiltre), satir, 4);
        alanlar->addWidget(a, satir, 5);
        if (b) {
            alanlar->addWidget(new QLabel(QStringLiteral("-"), TabFiltre), satir, 6);
            alanlar->addWidget(b, satir, 7);
        }
        ++satir;
    };
    sag(QStringLiteral("Marka"), EditMARKA, nullptr);
    sag(QStringLiteral("Abonelik Bitiş"), DateEditTARIH1, DateEditTARIH2);
    sag(QStringLiteral("Bakiye"), CalcEditBAKIYE1, CalcEditBAKIYE2);
    // Only the edit columns stretch; labels and dashes keep their natural width.
    alanlar->setColumnStretch(1, 1);
    alanlar->setColumnStretch(3, 1);
    alanlar->setColumnStretch(5, 1);
    // The filter fields take 3 parts of the width, against 2 for the sort box.
    fd->addLayout(alanlar, 3);

    auto* siraKutusu = new QGroupBox(QStringLiteral("Sıralama"), TabFiltre);
    siraKutusu->setObjectName(QStringLiteral("RadioGroupSIRA"));
    auto* sd = new QGridLayout(siraKutusu);
    RadioGroupSIRA = new QButtonGroup(siraKutusu);
    const char* siralar[] = {"Bil. Abone Kodu", "Adı",   "Soyadı",         "İşyeri Adı",
                             "Plaka",           "Marka", "Abonelik Bitiş"};
    // Radio ids 0 to 6 follow the seven sort columns that the statement builder indexes by the
    // same id. Rows are i % 4 and columns i / 4, so ids 4 to 6 fill rows 0 to 2 of column 1 and
    // leave row 3 free for the reverse box.
    for (int i = 0; i < 7; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(siralar[i]), siraKutusu);
        r->setObjectName(QStringLiteral("RadioSIRA%1").arg(i));
        RadioGroupSIRA->addButton(r, i);
        sd->addWidget(r, i % 4, i / 4);
    }
    // The default applies until the constructor checks the stored choice.
    RadioGroupSIRA->button(1)->setChecked(true);
    CheckBoxTERS = new QCheckBox(QStringLiteral("Sıralamayı Ters Çevir"), siraKutusu);
    CheckBoxTERS->setObjectName(QStringLiteral("CheckBoxTERS"));
    sd->addWidget(CheckBoxTERS, 3, 1);
    fd->addWidget(siraKutusu, 2);

    auto* dugmeler = new QVBoxLayout;
    // k holds the three command buttons in the order given here, which is also the order
    // KomutlariBagla binds below.
    const auto k = C->Komutlar(TabFiltre, dugmeler,
                               {{"IQGrapFiltrele", QStringLiteral("Filtrele (F2)")},
                                {"IQGrapHepsi", QStringLiteral("Hepsi (F3)")},
                                {"IQGrapTemizle", QStringLiteral("&Temizle")}});
    IQGrapFiltrele = k[0];
    IQGrapHepsi = k[1];
    IQGrapTemizle = k[2];
    dugmeler->addStretch();
    fd->addLayout(dugmeler);

    // The TPL_ columns are the charged, paid and balance totals that the statement computes for
    // each subscriber.
    MVRXDBGrid1 = C->Grid(&v.AboneAra2_Ds,
                          {{"PLAKA", "Plaka"},
                           {"ADI", "Adı"},
                           {"SOYADI", "Soyadı"},
                           {"ISYERIADI", "İşyeri"},
                           {"VERGIDAIRE", "Vergi Dairesi"},
                           {"VARGINO", "Vergi No"},
                           {"EVTEL", "Ev Telefonu"},
                           {"ISTEL", "İş Telefonu"},
                           {"CEPTEL", "Cep Telefonu"},
                           {"ADRES", "Adres"},
                           {"MARKA", "Araç Markası"},
                           {"MODEL", "Modeli"},
                           {"RENK", "Rengi"},
                           {"ABONELIKBITIS", "Abonelik Bitiş Tarihi"},
                           {"TPL_UCRET", "Toplam Ücret"},
                           {"TPL_ODENEN", "Toplam Ödenen"},
                           {"TPL_BAKIYE", "Toplam Bakiye"},
                           {"AKTIF_STR", "Aboneliği Aktif mi?"},
                           {"BLABONEKODU", "Bil. Kodu"}},
                          100);
    // Passive subscribers on pink, the others on cream.
    C->SatirRenkleri([&v](int Satir) {
        // The colour of row Satir comes from its AKTIF value, read by row index without moving the
        // cursor. A closed dataset, a missing field or a row past recordCount gives cream.
        db::DataSet& q = v.AboneAra2_Ds;
        db::Field* aktif = q.active() ? q.findField(QStringLiteral("AKTIF")) : nullptr;
        const bool pasif = aktif && Satir < q.recordCount() &&
                           q.fieldValue(Satir, aktif->index()).toString() == QLatin1String("0");
        return pasif ? QColor(255, 187, 187) : QColor(255, 243, 206);
    });
    C->Duzen()->addWidget(MVRXDBGrid1, 1);

    StatusBar1 = C->DurumCubugu(true, true);
    const auto paneller = C->SayiPanelleri();
    // Panel 1 shows the record count and is the only panel this form writes.
    StatusBar1Paneller = {paneller[0], paneller[1]};

    // One callable serves both the Filtrele command and Enter in the filter edits, so the two
    // always run the same path.
    const auto filtrele = [this] { IQGrapFiltreleClick(); };
    C->KomutlariBagla({filtrele, [this] { IQGrapHepsiClick(); }, [this] { Temizle(); }});
    C->KaydiAcar([this] { ToolButtonKartAcClick(); });
    // Enter in a filter edit filters.
    C->EnterFiltreler({EditKOD1, EditKOD2, EditADI, EditSOYADI, EditISYERI, EditPLAKA, EditMARKA, DateEditTARIH1,
                       DateEditTARIH2, CalcEditBAKIYE1, CalcEditBAKIYE2},
                      filtrele);
    // Enter belongs to the filters and the grid, never to a default button.
    C->EnterTutulur();
    // Tab, focus and report registration are set in FormShow, which the frame calls on the first
    // showing.
    C->IlkGosterimde([this] { FormShow(); });
    C->RaporaBagla();
}

TAboneListeFiltresi TF_AboneF::Filtre() const { return AboneListeFiltresiOku(*this); }

void TF_AboneF::Temizle() { AboneListeFiltresiTemizle(*this); }

// The warning is shown only after listeyiAc has returned, when its guard has already restored the
// cursor and the controls.
void TF_AboneF::IQGrapFiltreleClick() {
    // (told once the list is on the screen and the window in use again)
    if (const QString uyari = listeyiAc(); !uyari.isEmpty())
        MesajGoster(uyari, 1);
}

// Returns the warning text for totals that include movements stored beyond the money bounds, or an
// empty string when there are none.
QString TF_AboneF::listeyiAc() {
    db::DataSet& q = D_Genel->AboneAra2_Ds;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IslemGoster();
    q.disableControls();
    // The guard undoes the wait cursor, the progress display and the disabled controls on every
    // exit, including an exception from opening the list.
    const auto bitir = qScopeGuard([&] {
        q.enableControls();
        IslemGizle();
        QApplication::restoreOverrideCursor();
    });
    // Any count still running for the previous filters is stopped before the statement set is
    // replaced.
    sayimIscisi_.stop();
    // sayim_ now holds the whole statement set. Later code compares the dataset's selectSql with
    // sayim_.Sql to tell whether the list still belongs to it.
    sayim_ = AboneListesiniAc(q, Filtre());
    // The count comes from the database (the list fetches only what it
    // shows), after the first page is on the screen.
    sayimBekliyor_ = true;
    // Clearing the panel keeps an old count from showing beside the new rows.
    StatusBar1Paneller[1]->clear();
    // The zero timer defers the start until control returns to the event loop.
    QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { sayimiBaslat(); }); });
    // Totals that hold a movement stored beyond the money boxes' bounds
    // are not whole: the movements are named.
    return ParaToplamiUyarisi(sinirDisiSatirlar(q), {});
}

// Runs the out-of-bounds statement with the list's parameters and reads its single result value
// through SinirDisiSatirlariOku.
TSinirDisiSatirlar TF_AboneF::sinirDisiSatirlar(db::DataSet& q) {
    // The statement stays prepared while the filters keep its text: a
    // filter run again costs the few rows it finds, not a new prepare.
    db::Transaction& tr = q.transaction();
    // The statement runs in the list dataset's transaction, which is started here if it is not
    // already running.
    tr.ensureStarted();
    // The statement is rebuilt when there is none, when it is no longer prepared, or when the
    // filter text changed. Otherwise it is only moved to the dataset's transaction if that object
    // differs.
    if (!sinirDisi_ || !sinirDisi_->prepared() || sinirDisiSql_ != sayim_.SinirDisiSql) {
        sinirDisi_ = std::make_unique<db::Statement>(q.database(), &tr);
        sinirDisi_->prepare(sayim_.SinirDisiSql);
        sinirDisiSql_ = sayim_.SinirDisiSql;
    } else if (sinirDisi_->transaction() != &tr) {
        sinirDisi_->setTransaction(&tr);
    }
    db::Statement& st = *sinirDisi_;
    // Parameters are copied only where this statement has a name for them.
    for (const auto& [ad, deger] : sayim_.Parametreler)
        if (st.hasParam(ad))
            st.setParam(ad, deger);
    st.execute();
    TSinirDisiSatirlar satirlar;
    // With no row, satirlar stays empty and no warning follows.
    if (st.fetch())
        satirlar = SinirDisiSatirlariOku({st.value(0)}, 0);
    st.close();
    return satirlar;
}

// Runs from the zero timer. It returns at once if the pending count was settled in the meantime,
// for example by a direct KayitSayisi call.
void TF_AboneF::sayimiBaslat() {
    if (!sayimBekliyor_)
        return;
    db::DataSet& q = D_Genel->AboneAra2_Ds;
    // A list the first page holds whole is its own count; a longer one is
    // counted by the database without holding the window (by a balance,
    // that sums every subscriber's open debts).
    if (!q.active() || q.selectSql() != sayim_.Sql || (q.allFetched() && !q.hasRowsBefore())) {
        KayitSayisi();
        return;
    }
    // The worker counts on its own connection, built from the main database's parameters, using
    // the same conditions and parameters. Its answer comes back through ready, and on failure
    // KayitSayisi counts instead.
    sayimIscisi_.start(D_Genel->Vandrel_DB.params(), sayim_.SayimSql, sayim_.Parametreler);
}

// Settles the pending count, so any later worker answer is ignored, and shows the number.
void TF_AboneF::sayimiGoster(int Sayi) {
    sayimBekliyor_ = false;
    kayitSayisi_ = Sayi;
    StatusBar1Paneller[1]->setText(QString::number(kayitSayisi_));
}

// Returns the count, making it first when one is owed. The worker is stopped, then the count is 0
// for a list no longer matching sayim_, the fetched rows when they are the whole list, or
// otherwise a ListeSayimi query that blocks until it answers.
int TF_AboneF::KayitSayisi() {
    if (!sayimBekliyor_)
        return kayitSayisi_;
    sayimIscisi_.stop();
    db::DataSet& q = D_Genel->AboneAra2_Ds;
    if (!q.active() || q.selectSql() != sayim_.Sql)
        sayimiGoster(0);
    else if (q.allFetched() && !q.hasRowsBefore())   // (a list read from its end holds its last rows)
        sayimiGoster(q.recordCount());
    else
        sayimiGoster(ListeSayimi(q, sayim_.SayimSql, sayim_.Parametreler));
    return kayitSayisi_;
}

// Clearing first means the list shows every subscriber whose key is above 0.
void TF_AboneF::IQGrapHepsiClick() {
    Temizle();
    IQGrapFiltreleClick();
}

// Opens the card for the grid's current subscriber, then brings the list up to date without
// reading it again from its start.
void TF_AboneF::ToolButtonKartAcClick() {
    TD_Genel& v = *D_Genel;
    db::DataSet& q = v.AboneAra2_Ds;
    // With nothing listed there is a message and no card.
    if (!q.active() || q.isEmpty()) {
        MesajKutusu(QStringLiteral("Listelenmiş kayıt bulunamadı..."), QStringLiteral("Bilgi"),
                    MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The grid row's key is read before the card can move anything.
    const double kod = q.fieldByName(QStringLiteral("BLABONEKODU")).asFloat();
    db::DataSet& a = v.Abone_Ds;
    if (a.active())
        a.refresh();
    else
        a.open();
    // Abone_Ds is put on that key, so the card opens on the listed subscriber.
    a.locate(QStringLiteral("BLABONEKODU"), kod);

    // What the card writes, heard beside the data module's own handlers:
    // the subscribers it changed or deleted, and whether it added one.
    std::set<double> degisenler{kod};
    bool eklendi = false, ekleniyor = false;
    // The data module's own handlers are saved, wrapped (each wrapper calls the saved one), and
    // restored by the guard below.
    const db::DataSetBase::Handler oncekiBeforePost = a.beforePost, oncekiAfterPost = a.afterPost,
                                   oncekiBeforeDelete = a.beforeDelete;
    a.beforePost = [&, h = oncekiBeforePost](db::DataSetBase& ds) {
        // Recorded before the post, while the dataset's state still tells an insert from an edit.
        ekleniyor = ds.state() == db::DataSetState::Insert;
        if (h)
            h(ds);
    };
    a.afterPost = [&, h = oncekiAfterPost](db::DataSetBase& ds) {
        // An insert leads to a reread of the whole list, so only the keys of edited rows are
        // collected.
        if (ekleniyor)
            eklendi = true;
        else
            degisenler.insert(ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat());
        if (h)
            h(ds);
    };
    a.beforeDelete = [&, h = oncekiBeforeDelete](db::DataSetBase& ds) {
        if (h)
            h(ds);
        // (a deletion the rules refuse throws above and changes nothing)
        degisenler.insert(ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat());
    };
    // The grid position is kept so that the cursor can return near it if the subscriber's row is
    // gone.
    const int yer = q.recNo();
    {
        const auto geriAl = qScopeGuard([&] {
            a.beforePost = oncekiBeforePost;
            a.afterPost = oncekiAfterPost;
            a.beforeDelete = oncekiBeforeDelete;
        });
        // The handlers are put back as soon as FormAcGoster returns, so the card must be finished
        // by then. The wrappers refer to this method's locals.
        FormAcGoster(K_AboneF, true);
    }

    // A list of other filters than the ones it was counted for is run again.
    if (!q.active() || q.selectSql() != sayim_.Sql) {
        IQGrapFiltreleClick();
        return;
    }
    // The list comes back where it was, reading what the card changed: a
    // subscriber added, the rows the list holds read again from the same
    // end (wherever the new one falls among them), counted again in the
    // background; else only the rows of the subscribers the card changed,
    // in their places (a row deleted, or no longer meeting the filters,
    // leaves the list). Never the list from its start down to the row,
    // every row before it with its totals.
    const int kodAlani = q.fieldByName(QStringLiteral("BLABONEKODU")).index();
    // A linear search over the fetched rows only; it returns -1 when the key is not among them.
    auto satiri = [&](double k) {
        for (int r = 0; r < q.recordCount(); ++r)
            if (q.fieldValue(r, kodAlani).toDouble() == k)
                return r;
        return -1;
    };
    int cikan = 0;
    if (eklendi) {
        // A new subscriber can fall anywhere in the order, so the rows already held are read
        // again.
        q.refresh();
    } else {
        for (const double k : degisenler)
            if (const int r = satiri(k); r >= 0 && !q.refreshRow(r, sayim_.SatirSql, {{QStringLiteral("SATIRKODU"), k}}))
                ++cikan;
    }
    // The cursor goes back to the opened subscriber, or else to the old position clamped to the
    // list: position 50 in a list now of 40 rows goes to row 39.
    if (const int r = satiri(kod); r >= 0)
        q.setRecNo(r);
    else if (q.recordCount() > 0)
        q.setRecNo(std::clamp(yer, 0, q.recordCount() - 1));
    // After an insert the total is unknown, so it is counted again in the background, as after
    // filtering.
    if (eklendi) {
        sayimIscisi_.stop();
        sayimBekliyor_ = true;
        StatusBar1Paneller[1]->clear();
        QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { sayimiBaslat(); }); });
    } else if (cikan > 0 && !sayimBekliyor_) {
        kayitSayisi_ = std::max(0, kayitSayisi_ - cikan);
        StatusBar1Paneller[1]->setText(QString::number(kayitSayisi_));
    }
}

namespace {

// The bulk SMS window, opened the named way, when the program has it.
void smsFormuAc(const QString& Ad) {
    // When there is no FormAcici, or it has no form of that name, the not-available message is
    // shown.
    if (FormAcici && FormAcici->FormKayitli(Ad))
        FormAcici->FormAc(Ad);
    else
        MesajGoster(kSmsYok, MesajTipi);
}

} // namespace

void TF_AboneF::AbonelikSresiDolanlaraSMSYolla1Click() { smsFormuAc(QStringLiteral("TK_TopluSMSF.Hatirlat")); }

void TF_AboneF::ListelenenAbonelerezelSMSYolla1Click() {
    smsFormuAc(QStringLiteral("TK_TopluSMSF.Listelenenler"));
}

// Runs on the first showing. Form setup and report-grid registration happen only when FormAcici
// exists; after that the Filtre tab and the name box get focus.
void TF_AboneF::FormShow() {
    if (FormAcici) {
        FormAcici->FormAyar(this, nullptr, -1);
        RaporServisi->RaporGridSakla(MVRXDBGrid1);
    }
    setWindowTitle(QStringLiteral("Abone Listesi"));
    PageControl1->setCurrentWidget(TabFiltre);
    EditADI->setFocus();
}

// Stops the background count and drops the prepared statement before closing the shared list
// dataset, then stores the sort choice and the reverse flag.
void TF_AboneF::FormClose() {
    sayimIscisi_.stop();
    sinirDisi_.reset();
    D_Genel->AboneAra2_Ds.close();
    FormStorage1.WriteValue(kSiralama, QString::number(RadioGroupSIRA->checkedId()));
    FormStorage1.WriteValue(kTers, CheckBoxTERS->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ui::runGuarded([this] { FormStorage1.SaveValues(); });
}

// accept and reject both end in done, so FormClose runs for every way the dialog is closed.
void TF_AboneF::done(int r) {
    FormClose();
    QDialog::done(r);
}
