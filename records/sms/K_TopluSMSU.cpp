/*
 * Builds the bulk SMS window around the in-memory recipient table RxSms_Ds. The window has filter
 * and sort tabs, a recipient grid with send marks, and a message editor with a preview for the
 * current row. Filtering opens D_Genel->AboneAra2_Ds with the filter values and copies its rows
 * into RxSms_Ds. The table's scroll, post and delete hooks keep the record count and the preview
 * up to date. Rows are added or edited through the number dialog and can be saved to or loaded
 * from .sms files. Gönder writes send lines built from the message and the table into a file and
 * passes that file's name to the SMS program.
 */
#include "records/sms/K_TopluSMSU.h"

#include "components/IslemU.h"
#include "components/ListeFormAraclari.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreCalcEdit.h"
#include "components/MvFiltreDateEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/OturumU.h"
#include "records/KayitPenceresiU.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DosyaSor.h"
#include "platform/ui/SilentAbort.h"
#include "records/sms/K_MesajSablonU.h"
#include "records/sms/K_NumaraU.h"
#include "records/sms/TopluSmsU.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Global instance through which the number and template dialogs reach RxSms_Ds and the message
// editor.
TK_TopluSMSF* K_TopluSMSF = nullptr;

namespace {

// One filter string shared by the save and load dialogs.
const QString kSmsSuzgeci = QStringLiteral("SMS Listesi (*.sms)");

// Rows whose number cannot be used on red, the others on green; "X" for a
// ticked row. The selection keeps the system's colours.
class SmsSatirCizimi : public QStyledItemDelegate {
public:
    // The delegate is parented to the grid, which deletes it. It reads the table by grid row
    // index, so grid row i is taken to be table record i.
    SmsSatirCizimi(TMVRXDBGrid* Grid, db::DataSetBase& Ds) : QStyledItemDelegate(Grid), grid_(Grid), ds_(Ds) {}

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        // A closed table, or a row past the record count, keeps the default drawing.
        if (!ds_.active() || i.row() >= ds_.recordCount())
            return;
        // Only the GONDER column gets its text replaced: true becomes "X" and false becomes empty.
        if (i.column() < grid_->columnCount() && grid_->column(i.column()).FieldName == QLatin1String("GONDER"))
            o->text = ds_.fieldValue(i.row(), ds_.fieldByName(QStringLiteral("GONDER")).index()).toBool()
                          ? QStringLiteral("X")
                          : QString();
        if (o->state & QStyle::State_Selected)
            return;
        // The red case is an exact match between DUZGUNCEPTEL and the marker that SmsHataliNumara
        // returns. Any other value, including an empty one, is drawn green.
        const QString numara =
            ds_.fieldValue(i.row(), ds_.fieldByName(QStringLiteral("DUZGUNCEPTEL")).index()).toString();
        o->backgroundBrush = numara == SmsHataliNumara() ? QColor(255, 202, 202) : QColor(174, 255, 215);
    }

private:
    TMVRXDBGrid* grid_;
    db::DataSetBase& ds_;
};

// Shows SmsEnFazla minus the text length over a fixed "/160". Nothing clamps the result, so text
// longer than SmsEnFazla shows a negative count.
QString sayac(const QString& Metin) { return QString::number(SmsEnFazla - Metin.size()) + QStringLiteral("/160"); }

} // namespace

TK_TopluSMSF::TK_TopluSMSF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_TopluSMSF"));
    setWindowTitle(QStringLiteral("Toplu Sms Gönderimi"));
    SmsAliciTablosuKur(RxSms_Ds);
    // The hooks are set before the table is opened and before olustur builds the widgets, so they
    // can fire while MemoOrnek is still null. OzelMesajOlustur checks for exactly that.
    RxSms_Ds.afterScroll = [this](db::DataSetBase&) { OzelMesajOlustur(); };
    RxSms_Ds.afterPost = [this](db::DataSetBase&) {
        kayitSayisiGoster();
        OzelMesajOlustur();
    };
    RxSms_Ds.afterDelete = [this](db::DataSetBase&) {
        kayitSayisiGoster();
        OzelMesajOlustur();
    };
    RxSms_Ds.open();
    olustur();
    // FormCreate
    setWindowState(windowState() | Qt::WindowMaximized);
}

TK_TopluSMSF::~TK_TopluSMSF() {
    // The hooks capture this. They are cleared before the member table is destroyed, so no
    // callback can reach the half-destroyed dialog.
    RxSms_Ds.afterScroll = nullptr;
    RxSms_Ds.afterPost = nullptr;
    RxSms_Ds.afterDelete = nullptr;
}

void TK_TopluSMSF::olustur() {
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->setSpacing(2);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Toplu Sms Gönderimi"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);

    auto* arac = new QHBoxLayout;
    arac->setContentsMargins(4, 0, 4, 0);
    // guvenli turns a member-function pointer into a slot that runs the member inside
    // ui::runGuarded.
    auto guvenli = [this](auto Islem) { return [this, Islem] { ui::runGuarded([&] { (this->*Islem)(); }); }; };
    auto dugme = [&](const char* Ad, const QString& Metin, auto Islem) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Ad));
        b->setText(Metin);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Toolbar buttons never take focus, so focus stays in the grid or the filter edit.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, guvenli(Islem));
        arac->addWidget(b);
        return b;
    };
    dugme("ToolButtonYeni", QStringLiteral("Yeni Numara Ekle"), &TK_TopluSMSF::YeniNumaraClick);
    dugme("ToolButtonDuzenle", QStringLiteral("Düzenle"), &TK_TopluSMSF::DuzenleClick);
    dugme("ToolButtonSil", QStringLiteral("Sil"), &TK_TopluSMSF::SilClick);
    dugme("ToolButtonKartAc", QStringLiteral("Kartını Aç"), &TK_TopluSMSF::KartiniAcClick);
    dugme("ToolButtonKaydet", QStringLiteral("Listeyi Kaydet"), &TK_TopluSMSF::ListeyiKaydetClick);
    dugme("ToolButtonYukle", QStringLiteral("Liste Yükle"), &TK_TopluSMSF::ListeYukleClick);
    dugme("ToolButtonTemizle", QStringLiteral("Listeyi Temizle"), &TK_TopluSMSF::ListeyiTemizleClick);
    dugme("ToolButtonSablon", QStringLiteral("Şablonlar"), &TK_TopluSMSF::SablonlarClick);
    // Gönder is the only toolbar button kept, because GonderTiklandi disables it and later
    // re-enables it.
    ToolButtonGonder = dugme("ToolButtonGonder", QStringLiteral("Gönder"), &TK_TopluSMSF::GonderTiklandi);
    ToolButtonGonder->setStyleSheet(QStringLiteral("font-weight: bold"));
    arac->addStretch();
    auto* kapat = new QToolButton(this);
    kapat->setObjectName(QStringLiteral("ToolButtonKapat"));
    kapat->setText(QStringLiteral("Kapat"));
    kapat->setFocusPolicy(Qt::NoFocus);
    connect(kapat, &QToolButton::clicked, this, &QDialog::reject);
    arac->addWidget(kapat);
    duzen->addLayout(arac);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(filtreSayfasi(), QStringLiteral("Filtre"));
    PageControl1->addTab(siralamaSayfasi(), QStringLiteral("Sıralama"));
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    duzen->addWidget(PageControl1);

    auto* orta = new QSplitter(Qt::Horizontal, this);
    auto* sol = new QWidget(orta);
    auto* solDuzen = new QVBoxLayout(sol);
    solDuzen->setContentsMargins(0, 0, 0, 0);
    CheckBoxTumu = new QCheckBox(QStringLiteral("Tüm Kayıtları İşaretle"), sol);
    CheckBoxTumu->setObjectName(QStringLiteral("CheckBoxTumu"));
    // Starts ticked. Each click rewrites GONDER on every row to the box's new state.
    CheckBoxTumu->setChecked(true);
    connect(CheckBoxTumu, &QCheckBox::clicked, this, guvenli(&TK_TopluSMSF::TumunuIsaretleClick));
    solDuzen->addWidget(CheckBoxTumu);
    MVRXDBGrid1 = new TMVRXDBGrid(sol);
    MVRXDBGrid1->setObjectName(QStringLiteral("MVRXDBGrid1"));
    // The grid cannot be edited directly. Rows change only through the toolbar buttons, the number
    // dialog and double clicks.
    MVRXDBGrid1->setReadOnly(true);
    MVRXDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MVRXDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    struct Kolon {
        const char* alan;
        const char* baslik;
        int genislik;
    };
    const Kolon kolonlar[] = {
        {"GONDER", "Gönder", 60},          {"ADI", "Adı", 120},
        {"SOYADI", "Soyadı", 120},         {"GSM", "Gsm No", 120},
        {"DUZGUNCEPTEL", "Gönderilecek Numara", 160}, {"AboneBitis", "Abonelik Bitiş", 110},
        {"MESAJ", "Mesaj", 400},
    };
    for (const Kolon& k : kolonlar)
        MVRXDBGrid1->addColumn(QString::fromLatin1(k.alan), QString::fromUtf8(k.baslik), k.genislik);
    // the columns first: on the open table the grid would start from all fields
    MVRXDBGrid1->setDataSet(&RxSms_Ds);
    MVRXDBGrid1->setItemDelegate(new SmsSatirCizimi(MVRXDBGrid1, RxSms_Ds));
    // A double click on the GONDER column toggles the current record, which is taken to be the row
    // that was clicked.
    connect(MVRXDBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() < MVRXDBGrid1->columnCount() && MVRXDBGrid1->column(i.column()).FieldName == QLatin1String("GONDER"))
            ui::runGuarded([this] { GonderIsaretDegistir(); });
    });
    solDuzen->addWidget(MVRXDBGrid1, 1);
    orta->addWidget(sol);
    orta->addWidget(mesajBolumu());
    orta->setStretchFactor(0, 3);
    orta->setStretchFactor(1, 1);
    duzen->addWidget(orta, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Panel 0 is a fixed-width caption. The panels after it stretch, and panel 1 holds the record
    // count.
    for (size_t i = 0; i < StatusBar1Paneller.size(); ++i) {
        StatusBar1Paneller[i] = new QLabel(StatusBar1);
        StatusBar1->addWidget(StatusBar1Paneller[i], i == 0 ? 0 : 1);
    }
    StatusBar1Paneller[0]->setText(QStringLiteral("Listelenen Kayıt Sayısı"));
    duzen->addWidget(StatusBar1);
    kayitSayisiGoster();

    // Shortcuts apply to the whole window, whichever control has focus.
    auto kisayol = [this](const QKeySequence& Tus, std::function<void()> Islem) {
        connect(new QShortcut(Tus, this), &QShortcut::activated, this, std::move(Islem));
    };
    kisayol(QKeySequence(Qt::Key_F2), guvenli(&TK_TopluSMSF::IQGrapFiltreleClick));
    kisayol(QKeySequence(Qt::Key_F3), guvenli(&TK_TopluSMSF::IQGrapHepsiClick));
    kisayol(QKeySequence(Qt::ALT | Qt::Key_T), guvenli(&TK_TopluSMSF::Temizle));
}

QWidget* TK_TopluSMSF::filtreSayfasi() {
    auto* sayfa = new QWidget;
    sayfa->setObjectName(QStringLiteral("TabFiltre"));
    auto* yatay = new QHBoxLayout(sayfa);
    auto* sol = new QFormLayout;
    auto* sag = new QFormLayout;
    auto edit = [&](QLineEdit*& Edit, const char* Ad) {
        Edit = new QLineEdit(sayfa);
        Edit->setObjectName(QString::fromLatin1(Ad));
        // Every filter control gets this window as its event filter, so Enter in any of them runs
        // the filter.
        Edit->installEventFilter(this);
        return Edit;
    };
    // A range: two controls with "ile" between them.
    auto aralik = [&](QWidget* a, QWidget* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(a, 1);
        h->addWidget(new QLabel(QStringLiteral("ile"), sayfa));
        h->addWidget(b, 1);
        a->installEventFilter(this);
        b->installEventFilter(this);
        return h;
    };
    edit(EditKOD1, "EditKOD1");
    edit(EditKOD2, "EditKOD2");
    for (QLineEdit* e : {EditKOD1, EditKOD2})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), e));
    sol->addRow(QStringLiteral("Bil Kodu"), aralik(EditKOD1, EditKOD2));
    sol->addRow(QStringLiteral("Adı"), edit(EditADI, "EditADI"));
    sol->addRow(QStringLiteral("Soyadı"), edit(EditSOYADI, "EditSOYADI"));
    sol->addRow(QStringLiteral("İşyeri"), edit(EditISYERI, "EditISYERI"));
    sag->addRow(QStringLiteral("Plaka"), edit(EditPLAKA, "EditPLAKA"));
    sag->addRow(QStringLiteral("Marka"), edit(EditMARKA, "EditMARKA"));
    DateEditTARIH1 = new TMvFiltreDateEdit(sayfa);
    DateEditTARIH1->setObjectName(QStringLiteral("DateEditTARIH1"));
    DateEditTARIH2 = new TMvFiltreDateEdit(sayfa);
    DateEditTARIH2->setObjectName(QStringLiteral("DateEditTARIH2"));
    sag->addRow(QStringLiteral("Abonelik Bitiş Tarihi"), aralik(DateEditTARIH1, DateEditTARIH2));
    CalcEditBAKIYE1 = new TMvFiltreCalcEdit(sayfa);
    CalcEditBAKIYE1->setObjectName(QStringLiteral("CalcEditBAKIYE1"));
    CalcEditBAKIYE2 = new TMvFiltreCalcEdit(sayfa);
    CalcEditBAKIYE2->setObjectName(QStringLiteral("CalcEditBAKIYE2"));
    for (TMvFiltreCalcEdit* c : {CalcEditBAKIYE1, CalcEditBAKIYE2}) {
        // Balance bounds range from -1e12 to 1e12 with two decimal places.
        c->setRange(-1e12, 1e12);
        c->SetDecimalPlaces(2);
    }
    sag->addRow(QStringLiteral("Bakiye Durumu"), aralik(CalcEditBAKIYE1, CalcEditBAKIYE2));
    yatay->addLayout(sol, 1);
    yatay->addLayout(sag, 1);

    auto* komutlar = new QVBoxLayout;
    auto komut = [&](QToolButton*& B, const char* Ad, const QString& Metin, void (TK_TopluSMSF::*Islem)()) {
        B = new QToolButton(sayfa);
        B->setObjectName(QString::fromLatin1(Ad));
        B->setText(Metin);
        B->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        B->setFocusPolicy(Qt::NoFocus);
        // Works like dugme in olustur, but takes the member pointer with an explicit type.
        connect(B, &QToolButton::clicked, this, [this, Islem] { ui::runGuarded([&] { (this->*Islem)(); }); });
        komutlar->addWidget(B);
    };
    komut(IQGrapFiltrele, "IQGrapFiltrele", QStringLiteral("Filtrele (F2)"), &TK_TopluSMSF::IQGrapFiltreleClick);
    komut(IQGrapHepsi, "IQGrapHepsi", QStringLiteral("Hepsi (F3)"), &TK_TopluSMSF::IQGrapHepsiClick);
    komut(IQGrapTemizle, "IQGrapTemizle", QStringLiteral("&Temizle"), &TK_TopluSMSF::Temizle);
    komutlar->addStretch();
    yatay->addLayout(komutlar);
    return sayfa;
}

QWidget* TK_TopluSMSF::siralamaSayfasi() {
    auto* sayfa = new QWidget;
    sayfa->setObjectName(QStringLiteral("TabSiralama"));
    auto* d = new QGridLayout(sayfa);
    RadioGroupSIRA = new QButtonGroup(sayfa);
    const char* siralar[] = {"Bil. Abone Kodu", "Adı", "Soyadı", "İşyeri Adı", "Plaka", "Marka", "Abonelik Bitiş"};
    // Seven sort choices fill a grid of four rows, placed at row i % 4 and column i / 4. For
    // example, Marka (i = 5) sits at row 1, column 1. Column 1 uses only rows 0 to 2, which leaves
    // (3, 1) free for CheckBoxTERS.
    for (int i = 0; i < 7; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(siralar[i]), sayfa);
        r->setObjectName(QStringLiteral("RadioSIRA%1").arg(i));
        RadioGroupSIRA->addButton(r, i);
        d->addWidget(r, i % 4, i / 4);
    }
    // The default sort is Adı, button id 1.
    RadioGroupSIRA->button(1)->setChecked(true);
    CheckBoxTERS = new QCheckBox(QStringLiteral("Sıralamayı Ters Çevir"), sayfa);
    CheckBoxTERS->setObjectName(QStringLiteral("CheckBoxTERS"));
    d->addWidget(CheckBoxTERS, 3, 1);
    d->setColumnStretch(2, 1);
    return sayfa;
}

QWidget* TK_TopluSMSF::mesajBolumu() {
    auto* kutu = new QWidget;
    auto* d = new QVBoxLayout(kutu);
    d->setContentsMargins(4, 0, 4, 0);
    auto memo = [&](QPlainTextEdit*& Memo, QLabel*& Sayac, const char* Ad, const QString& Baslik) {
        auto* g = new QGroupBox(Baslik, kutu);
        auto* gd = new QVBoxLayout(g);
        Memo = new QPlainTextEdit(g);
        Memo->setObjectName(QString::fromLatin1(Ad));
        Sayac = new QLabel(QStringLiteral("0/160"), g);
        Sayac->setObjectName(QString::fromLatin1(Ad) + QStringLiteral("Sayac"));
        Sayac->setAlignment(Qt::AlignRight);
        gd->addWidget(Memo, 1);
        gd->addWidget(Sayac);
        d->addWidget(g, 1);
    };
    memo(MemoMesaj, LabelMesajSayac, "MemoMesaj", QStringLiteral("Mesaj Metni"));
    memo(MemoOrnek, LabelOrnekSayac, "MemoOrnek", QStringLiteral("Örnek Mesaj"));
    MemoOrnek->setReadOnly(true);
    // The starting text has placeholders that SmsOzelMesaj fills for each row in the preview.
    MemoMesaj->setPlainText(QStringLiteral("SAYIN #1 #2, #3, BU BIR DENEME\nMESAJIDIR."));
    connect(MemoMesaj, &QPlainTextEdit::textChanged, this, [this] {
        // at most 160 characters, the line break counted as CR LF
        const QString m = MesajMetni();
        // setPlainText inside SetMesajMetni emits textChanged again. On that second pass the text
        // fits, so the preview is still rebuilt. The cursor is moved to the end because
        // setPlainText resets it.
        if (m.size() > SmsEnFazla) {
            SetMesajMetni(m.left(SmsEnFazla));
            MemoMesaj->moveCursor(QTextCursor::End);
            return;
        }
        OzelMesajOlustur();
    });
    return kutu;
}

TAboneListeFiltresi TK_TopluSMSF::Filtre() const { return AboneListeFiltresiOku(*this); }

void TK_TopluSMSF::Temizle() { AboneListeFiltresiTemizle(*this); }

void TK_TopluSMSF::IQGrapFiltreleClick() {
    db::DataSet& q = D_Genel->AboneAra2_Ds;
    // The wait cursor and the progress display are undone by the scope guard even if opening or
    // copying throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IslemGoster();
    const auto bitir = qScopeGuard([] {
        IslemGizle();
        QApplication::restoreOverrideCursor();
    });
    // The search table is made read-only before it is opened.
    q.setReadOnly(true);
    AboneListesiniAc(q, Filtre());
    AboneleriListeyeAktar(q);
}

void TK_TopluSMSF::IQGrapHepsiClick() {
    Temizle();
    IQGrapFiltreleClick();
}

void TK_TopluSMSF::AboneleriListeyeAktar(db::DataSetBase& Kaynak) {
    // The park setting ABONEBITGUNONCE is passed with negative values taken as 0; for example, -5
    // becomes 0. The table's count and preview are then refreshed.
    AboneleriSmsListesineAktar(Kaynak, RxSms_Ds, SmsBugun(), std::max(TOturum::ParkAyariSayi("ABONEBITGUNONCE"), 0));
    kayitSayisiGoster();
    OzelMesajOlustur();
}

void TK_TopluSMSF::YeniNumaraClick() {
    // The new row is left in insert state with GONDER already true. The number dialog either posts
    // it or cancels it.
    RxSms_Ds.append();
    RxSms_Ds.fieldByName(QStringLiteral("GONDER")).setValue(true);
    FormAcGoster(K_NumaraF, true);
}

void TK_TopluSMSF::DuzenleClick() {
    if (RxSms_Ds.isEmpty())
        return;
    // The number dialog expects the current row to be in edit state already.
    RxSms_Ds.edit();
    FormAcGoster(K_NumaraF, true);
}

void TK_TopluSMSF::SilClick() {
    if (RxSms_Ds.isEmpty())
        return;
    // Removal asks first. Deleting fires afterDelete, which refreshes the count and the preview.
    if (EvetHayirSor(QStringLiteral("Kayıt Silinsin mi?")) != IDYES)
        return;
    RxSms_Ds.remove();
}

void TK_TopluSMSF::TumunuIsaretleClick() {
    const bool isaret = CheckBoxTumu->isChecked();
    // The table is brought out of any pending insert or edit before the loop, and its position is
    // saved.
    RxSms_Ds.checkBrowseMode();
    const int yer = RxSms_Ds.recNo();
    RxSms_Ds.disableControls();
    // Even if a post throws, the guard restores the old position when it is still valid and
    // re-enables the controls.
    const auto bitir = qScopeGuard([&] {
        if (yer >= 0 && yer < RxSms_Ds.recordCount())
            RxSms_Ds.setRecNo(yer);
        RxSms_Ds.enableControls();
    });
    for (RxSms_Ds.first(); !RxSms_Ds.eof(); RxSms_Ds.next()) {
        // Each row is edited, marked and posted one by one, so afterPost runs once per row.
        RxSms_Ds.edit();
        RxSms_Ds.fieldByName(QStringLiteral("GONDER")).setValue(isaret);
        RxSms_Ds.post();
    }
}

void TK_TopluSMSF::GonderIsaretDegistir() {
    if (RxSms_Ds.isEmpty())
        return;
    RxSms_Ds.edit();
    db::Field& g = RxSms_Ds.fieldByName(QStringLiteral("GONDER"));
    g.setValue(!g.value().toBool());
    RxSms_Ds.post();
}

void TK_TopluSMSF::KartiniAcClick() {
    TD_Genel& v = *D_Genel;
    // Opening a card needs a filtered subscriber list and at least one recipient row.
    KosulluHata(!v.AboneAra2_Ds.active() || v.AboneAra2_Ds.isEmpty() || RxSms_Ds.isEmpty(),
                QStringLiteral("Listelenmiş Kayıt Bulunamadı"), 1, nullptr);
    // The recipient's BLKODU, read as a number, is looked up as BLABONEKODU in a freshly refreshed
    // or newly opened Abone_Ds, and then the subscriber form is opened.
    const double kod = RxSms_Ds.fieldByName(QStringLiteral("BLKODU")).asFloat();
    if (v.Abone_Ds.active())
        v.Abone_Ds.refresh();
    else
        v.Abone_Ds.open();
    v.Abone_Ds.locate(QStringLiteral("BLABONEKODU"), kod);
    if (FormAcici)
        FormAcici->FormAc(QStringLiteral("TK_AboneF"));
}

void TK_TopluSMSF::ListeyiKaydet(const QString& Dosya) { BellekTabloKaydet(RxSms_Ds, Dosya); }

void TK_TopluSMSF::ListeYukle(const QString& Dosya) {
    // The table is emptied before loading, so the file replaces the list instead of adding to it.
    // Even if loading throws, the guard moves to the first row, re-enables the controls and
    // refreshes the count and the preview.
    RxSms_Ds.disableControls();
    const auto bitir = qScopeGuard([this] {
        RxSms_Ds.first();
        RxSms_Ds.enableControls();
        kayitSayisiGoster();
        OzelMesajOlustur();
    });
    BellekTabloBosalt({&RxSms_Ds});
    BellekTabloYukle(RxSms_Ds, Dosya);
}

void TK_TopluSMSF::ListeyiKaydetClick() {
    if (!RxSms_Ds.active() || RxSms_Ds.isEmpty())
        return;
    const QString dosya = ui::KaydetmeDosyasiSor(this, QStringLiteral("Listeyi Kaydet"), QStringLiteral("sms"), kSmsSuzgeci);
    // An empty name means the dialog was cancelled.
    if (!dosya.isEmpty())
        ListeyiKaydet(dosya);
}

void TK_TopluSMSF::ListeYukleClick() {
    QFileDialog d(this, QStringLiteral("Liste Yükle"));
    d.setObjectName(QStringLiteral("OpenDialog1"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter(kSmsSuzgeci);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    const QString dosya = d.selectedFiles().first();
    // The file is loaded only if the chosen path is still a regular file.
    if (QFileInfo(dosya).isFile())
        ListeYukle(dosya);
}

void TK_TopluSMSF::ListeyiTemizleClick() {
    // Emptying the table does not go through afterDelete, so the count and the preview are
    // refreshed here.
    BellekTabloBosalt({&RxSms_Ds});
    kayitSayisiGoster();
    OzelMesajOlustur();
}

void TK_TopluSMSF::SablonlarClick() { FormAcGoster(K_MesajSablonF, true); }

QString TK_TopluSMSF::GonderClick() {
    // Returns the name of the written send file. The SMS program is started with "TOPLUSMS"
    // followed by that name, and only when KayitPenceresi exists.
    const QStringList satirlar = SmsGonderimSatirlari(MesajMetni(), RxSms_Ds);
    const QString ad = SmsGonderimDosyasiYaz(ProgramKlasoru(), sys::Clock::currentDateTime(), satirlar);
    if (KayitPenceresi)
        KayitPenceresi->SmsProgramiCalistir(QStringLiteral("TOPLUSMS ") + ad);
    return ad;
}

void TK_TopluSMSF::GonderTiklandi() {
    if (!ToolButtonGonder->isEnabled())
        return;
    ToolButtonGonder->setEnabled(false);
    // The second click of a double click, queued behind this one, finds
    // the button disabled.
    const auto ac = qScopeGuard([this] {
        QTimer::singleShot(QApplication::doubleClickInterval(), ToolButtonGonder,
                           [b = ToolButtonGonder] { b->setEnabled(true); });
    });
    GonderClick();
}

// The editor keeps line breaks as "\n", but the message is measured and sent with CR LF. For
// example, "A\nB" becomes "A\r\nB", which has length 4. SetMesajMetni does the reverse conversion.
QString TK_TopluSMSF::MesajMetni() const {
    QString s = MemoMesaj->toPlainText();
    s.replace(u'\n', QStringLiteral("\r\n"));
    return s;
}

void TK_TopluSMSF::SetMesajMetni(const QString& Metin) {
    QString s = Metin;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MemoMesaj->setPlainText(s);
}

void TK_TopluSMSF::OzelMesajOlustur() {
    if (!MemoOrnek)
        return;
    // With a closed or empty table, the preview fills the placeholders with empty strings.
    const bool satirVar = RxSms_Ds.active() && !RxSms_Ds.isEmpty();
    auto deger = [&](const char* Ad) {
        return satirVar ? RxSms_Ds.fieldByName(QString::fromLatin1(Ad)).asString() : QString();
    };
    MemoOrnek->setPlainText(SmsOzelMesaj(MesajMetni(), deger("ADI"), deger("SOYADI"), deger("MESAJ")));
    SayacYenile();
}

void TK_TopluSMSF::SayacYenile() {
    LabelMesajSayac->setText(sayac(MesajMetni()));
    LabelOrnekSayac->setText(sayac(MemoOrnek->toPlainText()));
}

void TK_TopluSMSF::kayitSayisiGoster() {
    // A closed table shows a count of 0.
    StatusBar1Paneller[1]->setText(QString::number(RxSms_Ds.active() ? RxSms_Ds.recordCount() : 0));
}

void TK_TopluSMSF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show applies the form settings, reopens a closed table and builds the
    // preview.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    ui::runGuarded([this] {
        if (FormAcici)
            FormAcici->FormAyar(this, nullptr, -1);
        setWindowTitle(QStringLiteral("Toplu Sms Gönderimi"));
        if (!RxSms_Ds.active())
            RxSms_Ds.open();
        OzelMesajOlustur();
    });
}

void TK_TopluSMSF::keyPressEvent(QKeyEvent* e) {
    // Enter belongs to the filters, never to a default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

bool TK_TopluSMSF::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent*>(e)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            // Enter in a filter control runs the filter. The key is consumed so it never reaches
            // the dialog.
            ui::runGuarded([this] { IQGrapFiltreleClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
