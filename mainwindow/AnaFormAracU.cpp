// Manual vehicle entry and exit on the main window: the entry panel, the
// plate box's Enter handler that turns the panel into a request to the entry
// and exit engine (vehicleflow/AracIslemU), the window's side of the engine's
// interface, and the customer-screen update.
#include "mainwindow/AnaFormU.h"
#include "mainwindow/AnaFormArayuzU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "lanes/F_MusteriBilgiU.h"
#include "records/payment/K_OdemeU.h"
#include "vehicleflow/UcretHesaplaU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>
#include <cmath>
#include <memory>


namespace {

// Both helpers look a field up by its Latin-1 name in the given data set: metin converts it to
// text, sayi to a floating value.
QString metin(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asString(); }
double sayi(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asFloat(); }

// Every amount shown on the customer screen goes through the program's money format, ParaFormati.
QString paraMetni(double tutar) { return text::formatFloat(ParaFormati, tutar); }

} // namespace

// ---------------------------------------------------------------------------
// The entry panel

void TAnaF::GirisPaneliniOlustur(QWidget* Ust) {
    // The top panel places its three panels itself (PanelTopResize); its
    // height follows the entry panel's, so that the window's layout gives
    // every control of the entry panel its room (the warning line included
    // while it shows).
    // The plate-recognition panels beside it count while they show: their
    // lists get the rows they ask for.
    struct UstPanel : QWidget {
        using QWidget::QWidget;
        // Icerik is the centre content. Its size hint alone sets the width, and it is one of the
        // inputs to the height.
        QWidget* Icerik = nullptr;
        // Yanlar holds the side panels. They add to the height only while they are visible to the
        // top panel.
        std::vector<QWidget*> Yanlar;
        // A side panel is filtered by the top panel itself, so its show, hide and relayout events
        // reach eventFilter below and ask the window's layout for new hints.
        void yanEkle(QWidget* w) {
            Yanlar.push_back(w);
            w->installEventFilter(this);
        }
        // Returns the tallest hint among the visible side panels, or 0 when none shows. enAz picks
        // minimumSizeHint instead of sizeHint. Example: panCIKIS hidden and PanGIRIS hinting 240
        // gives 240.
        int yanYuksekligi(bool enAz) const {
            int h = 0;
            for (const QWidget* w : Yanlar)
                if (w->isVisibleTo(this))
                    h = std::max(h, (enAz ? w->minimumSizeHint() : w->sizeHint()).height());
            return h;
        }
        // The height is the largest of the content, the side panels and the fixed minimum (190,
        // set below). Content 300 with sides 240 gives 300; content 150 with no side hint gives
        // 190.
        QSize sizeHint() const override {
            const QSize h = Icerik ? Icerik->sizeHint() : QSize();
            return {h.width(), std::max({h.height(), yanYuksekligi(false), minimumHeight()})};
        }
        // Same rule as sizeHint but with minimum hints, so the window never squeezes the entry
        // panel below what its controls need.
        QSize minimumSizeHint() const override {
            const QSize h = Icerik ? Icerik->minimumSizeHint() : QSize();
            return {h.width(), std::max({h.height(), yanYuksekligi(true), minimumHeight()})};
        }
        // The top panel has no layout of its own, so a child's updateGeometry arrives here as
        // LayoutRequest. Passing it on makes the window re-read this panel's hints.
        bool event(QEvent* e) override {
            // the entry panel's size hint changed
            if (e->type() == QEvent::LayoutRequest)
                updateGeometry();
            return QWidget::event(e);
        }
        // The base filter is returned unchanged, so the side panels still receive every event
        // after the top panel has reacted.
        bool eventFilter(QObject* o, QEvent* e) override {
            // a side panel shown, hidden or laid out anew
            if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent ||
                e->type() == QEvent::LayoutRequest)
                updateGeometry();
            return QWidget::eventFilter(o, e);
        }
    };
    // Parented to Ust, which owns and deletes it; PanelTop keeps the typed pointer as a plain
    // QWidget.
    auto* ustPanel = new UstPanel(Ust);
    PanelTop = ustPanel;
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setMinimumHeight(190);
    // The window's own event filter sees PanelTop's events as well as the side-panel hook.
    PanelTop->installEventFilter(this);

    // PanGIRIS (left) and panCIKIS (right) have no layout; PanelTopResize places them around the
    // centre panel.
    PanGIRIS = new QWidget(PanelTop);
    PanGIRIS->setObjectName(QStringLiteral("PanGIRIS"));
    panCIKIS = new QWidget(PanelTop);
    panCIKIS->setObjectName(QStringLiteral("panCIKIS"));
    // The exit-lane plate box. PtsCikisPlakasi and PtsCikisEkranda read it only while panCIKIS
    // shows.
    EditPlakaPtsCikis = new QLineEdit(panCIKIS);
    EditPlakaPtsCikis->setObjectName(QStringLiteral("EditPlakaPtsCikis"));
    (new QVBoxLayout(panCIKIS))->addWidget(EditPlakaPtsCikis);
    // Hidden from the start, so yanYuksekligi ignores it until it is shown.
    panCIKIS->hide();
    ustPanel->yanEkle(PanGIRIS);
    ustPanel->yanEkle(panCIKIS);

    PanPlakaGir = new QWidget(PanelTop);
    PanPlakaGir->setObjectName(QStringLiteral("PanPlakaGir"));
    // The centre panel keeps a fixed 520-pixel width; PanelTopResize centres it and splits the
    // rest between the two side panels.
    PanPlakaGir->setFixedWidth(520);
    ustPanel->Icerik = PanPlakaGir;
    auto* g = new QGridLayout(PanPlakaGir);

    Label3D1 = new QLabel(QStringLiteral("PLAKA"), PanPlakaGir);
    Label3D1->setObjectName(QStringLiteral("Label3D1"));
    Label3D1->installEventFilter(this);
    // EditPlaka already exists and is only moved into this panel. Its signals are connected here,
    // and the window's event filter is installed below.
    EditPlaka->setParent(PanPlakaGir);
    QFont f = EditPlaka->font();
    f.setPointSize(20);
    f.setBold(true);
    EditPlaka->setFont(f);
    // Fifteen characters at most. Longer input is cut by the box itself before the code-page check
    // sees it.
    EditPlaka->setMaxLength(15);
    // Text that code page 1254 cannot hold never reaches the movement: an
    // edit that brings such a character in is undone with a message, and
    // the box keeps its text from before.
    auto kodSayfasiDenetle = [](QLineEdit* Kutu) {
        // onceki is shared by the two handlers and holds the last text that fits code page 1254.
        // The shared pointer keeps it alive as long as both connections.
        auto onceki = std::make_shared<QString>(Kutu->text());
        // textChanged also fires for text set from code, for example PlakaGoster, so onceki
        // follows those changes too, but only when they fit.
        QObject::connect(Kutu, &QLineEdit::textChanged, Kutu, [onceki](const QString& t) {
            if (text::fitsCp1254(t))
                *onceki = t;
        });
        // textEdited fires only for the operator's edits. A non-empty refusal text from
        // cp1254Refusal means the edit is rejected.
        QObject::connect(Kutu, &QLineEdit::textEdited, Kutu, [Kutu, onceki](const QString& t) {
            const QString ret = text::cp1254Refusal(t);
            if (ret.isEmpty())
                return;
            // Moves the cursor back by the number of characters the edit added. Example: onceki
            // "34AB", one bad character typed at the end gives a cursor of 5 - (5 - 4) = 4. The
            // result is clamped to the restored length.
            const int imlec = Kutu->cursorPosition() - int(t.size() - onceki->size());
            // The restored text fits, so textChanged just stores the same text again and no loop
            // starts.
            Kutu->setText(*onceki);
            Kutu->setCursorPosition(std::clamp(imlec, 0, int(onceki->size())));
            // The modal message comes after the restore, so the box already shows its old text
            // while the message is open.
            ui::Messages::ask(QStringLiteral("Bilgi"), ret, ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning,
                              ui::Messages::Answer::Ok);
        });
    };
    kodSayfasiDenetle(EditPlaka);
    // Connected after kodSayfasiDenetle's handler, so the refusal runs first. Text that will be
    // refused is left alone here, so the refusal handler's onceki stays valid.
    connect(EditPlaka, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!text::fitsCp1254(t))
            return;
        const QString b = TurkceBuyukYaz(t);
        // setText runs only when the Turkish upper-casing changed something. It does not emit
        // textEdited, so this handler is not called again.
        if (b != t) {
            const int imlec = EditPlaka->cursorPosition();
            EditPlaka->setText(b);
            EditPlaka->setCursorPosition(imlec);
        }
    });
    EditPlaka->installEventFilter(this);

    // Stays hidden until UyariGoster. Once shown, it takes the grid row set for it below.
    LabelUYARI = new QLabel(PanPlakaGir);
    LabelUYARI->setObjectName(QStringLiteral("LabelUYARI"));
    LabelUYARI->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LabelUYARI->hide();

    RadioGroupGiris = new QGroupBox(QStringLiteral("Giriş Nedeni"), PanPlakaGir);
    RadioGroupGiris->setObjectName(QStringLiteral("RadioGroupGiris"));
    // Each button's id equals its index in nedenler (0 to 3). GirisNedeni returns that id, and
    // AracIstegi sends it as YikamaTuru.
    RadioGroupGirisDugmeleri = new QButtonGroup(RadioGroupGiris);
    auto* rg = new QVBoxLayout(RadioGroupGiris);
    const QStringList nedenler = {QStringLiteral("Normal"), QStringLiteral("İç Yıkama"), QStringLiteral("Dış Yıkama"),
                                  QStringLiteral("İç ve Dış Yıkama")};
    for (int i = 0; i < nedenler.size(); ++i) {
        auto* r = new QRadioButton(nedenler[i], RadioGroupGiris);
        RadioGroupGirisDugmeleri->addButton(r, i);
        rg->addWidget(r);
    }
    // "Normal" starts checked, so checkedId is not -1 after construction.
    RadioGroupGirisDugmeleri->button(0)->setChecked(true);

    auto* ekBilgi = new QGroupBox(QStringLiteral("Ek Bilgi (Açıklama)"), PanPlakaGir);
    MemoACIKLA = new QPlainTextEdit(ekBilgi);
    MemoACIKLA->setObjectName(QStringLiteral("MemoACIKLA"));
    MemoACIKLA->setToolTip(QStringLiteral("Giriş İçin (Ctrl+Enter)"));
    {
        // two lines at least, three at most, in the note's own font
        const int kenar = 2 * (MemoACIKLA->frameWidth() + qCeil(MemoACIKLA->document()->documentMargin()));
        const int satir = MemoACIKLA->fontMetrics().lineSpacing();
        MemoACIKLA->setMinimumHeight(2 * satir + kenar);
        MemoACIKLA->setMaximumHeight(3 * satir + kenar);
    }
    (new QVBoxLayout(ekBilgi))->addWidget(MemoACIKLA);
    {
        // Starts empty, matching the empty note, so the first refused paste restores an empty
        // note.
        auto onceki = std::make_shared<QString>();
        // QPlainTextEdit has no textEdited signal, so textChanged handles every change, including
        // the restore below. The restored text passes the check and is simply stored again.
        connect(MemoACIKLA, &QPlainTextEdit::textChanged, this, [this, onceki] {
            const QString t = MemoACIKLA->toPlainText();
            const QString ret = text::cp1254Refusal(t);
            if (ret.isEmpty()) {
                *onceki = t;
                return;
            }
            // Same cursor correction as the line boxes: back by the number of characters added,
            // clamped to the restored length.
            const int imlec = MemoACIKLA->textCursor().position() - int(t.size() - onceki->size());
            MemoACIKLA->setPlainText(*onceki);
            QTextCursor c = MemoACIKLA->textCursor();
            c.setPosition(std::clamp(imlec, 0, int(onceki->size())));
            MemoACIKLA->setTextCursor(c);
            ui::Messages::ask(QStringLiteral("Bilgi"), ret, ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning,
                              ui::Messages::Answer::Ok);
        });
    }

    // Both captions can be renamed by the operator through LabelTANIM1DblClick and
    // LabelTANIM2DblClick.
    LabelTANIM1 = new QLabel(QStringLiteral("Özel Tanım - 1"), PanPlakaGir);
    LabelTANIM1->setObjectName(QStringLiteral("LabelTANIM1"));
    LabelTANIM1->installEventFilter(this);
    LabelTANIM2 = new QLabel(QStringLiteral("Özel Tanım - 2"), PanPlakaGir);
    LabelTANIM2->setObjectName(QStringLiteral("LabelTANIM2"));
    LabelTANIM2->installEventFilter(this);
    EditTANIM1 = new QLineEdit(PanPlakaGir);
    EditTANIM1->setObjectName(QStringLiteral("EditTANIM1"));
    // The two definition boxes take at most 100 characters each and get the same code-page guard
    // below.
    EditTANIM1->setMaxLength(100);
    EditTANIM1->installEventFilter(this);
    EditTANIM2 = new QLineEdit(PanPlakaGir);
    EditTANIM2->setObjectName(QStringLiteral("EditTANIM2"));
    EditTANIM2->setMaxLength(100);
    EditTANIM2->installEventFilter(this);
    kodSayfasiDenetle(EditTANIM1);
    kodSayfasiDenetle(EditTANIM2);

    ComboUCRET = new QComboBox(PanPlakaGir);
    ComboUCRET->setObjectName(QStringLiteral("ComboUCRET"));
    ComboUCRET->installEventFilter(this);

    // The subscriber panel fills its own background so it hides the controls in the grid cells it
    // covers.
    PanelAbone = new QWidget(PanPlakaGir);
    PanelAbone->setObjectName(QStringLiteral("PanelAbone"));
    PanelAbone->setAutoFillBackground(true);
    auto* ab = new QVBoxLayout(PanelAbone);
    // Creates the four subscriber labels in order through their member pointers and stacks them in
    // the panel's layout.
    for (QLabel** l : {&LabelAdi, &LabelSoyadi, &LabelIsyeri, &LabelKalan}) {
        *l = new QLabel(PanelAbone);
        ab->addWidget(*l);
    }
    LabelAdi->setObjectName(QStringLiteral("LabelAdi"));
    LabelSoyadi->setObjectName(QStringLiteral("LabelSoyadi"));
    LabelIsyeri->setObjectName(QStringLiteral("LabelIsyeri"));
    LabelKalan->setObjectName(QStringLiteral("LabelKalan"));
    PanelAbone->hide();
    // The prepaid-exit notice is hidden until PesinCikisBilgisiGoster shows it; Timer1 hides it
    // again.
    PanelPesinCikisBilgi = new QLabel(QStringLiteral("PEŞİN ÖDEME ÇIKIŞI YAPILDI"), PanPlakaGir);
    PanelPesinCikisBilgi->setObjectName(QStringLiteral("PanelPesinCikisBilgi"));
    PanelPesinCikisBilgi->setAlignment(Qt::AlignCenter);
    PanelPesinCikisBilgi->hide();

    // The warning line and the prepaid-exit notice have rows of their own
    // (both show after a prepaid exit); a hidden one takes no room.
    g->addWidget(Label3D1, 0, 0);
    g->addWidget(EditPlaka, 0, 1, 1, 2);
    g->addWidget(LabelUYARI, 1, 0, 1, 3);
    g->addWidget(PanelPesinCikisBilgi, 2, 0, 1, 3);
    g->addWidget(RadioGroupGiris, 3, 0, 3, 1);
    g->addWidget(ComboUCRET, 3, 1, 1, 2);
    g->addWidget(LabelTANIM1, 4, 1);
    g->addWidget(EditTANIM1, 4, 2);
    g->addWidget(LabelTANIM2, 5, 1);
    g->addWidget(EditTANIM2, 5, 2);
    g->addWidget(ekBilgi, 6, 0, 1, 3);
    // PanelAbone shares rows 3 to 5, columns 1 to 2 with the fee combo and the definition boxes.
    // AbonePaneliGoster raises it so it covers them while it shows.
    g->addWidget(PanelAbone, 3, 1, 3, 2);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Three seconds. Timer1Timer stops it, so each start hides the subscriber panel and the
    // prepaid notice once.
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { Timer1Timer(); }); });

    auto* plakaPress = new QAction(QStringLiteral("PlakaPress"), this);
    plakaPress->setObjectName(QStringLiteral("PlakaPress"));
    // Ctrl with the main Return key or the keypad Enter key, anywhere in the window, runs the same
    // Enter path as the plate box. This also lets the operator submit from the note box.
    plakaPress->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    plakaPress->setShortcutContext(Qt::WindowShortcut);
    connect(plakaPress, &QAction::triggered, this, [this] { ui::runGuarded([this] { PlakaPressExecute(); }); });
    addAction(plakaPress);
}

// Returns -1 if no button is checked.
int TAnaF::GirisNedeni() const { return RadioGroupGirisDugmeleri->checkedId(); }

// An index with no button is ignored, because button() returns null for it.
void TAnaF::GirisNedeniSec(int Indeks) {
    if (QAbstractButton* b = RadioGroupGirisDugmeleri->button(Indeks))
        b->setChecked(true);
}

// UcretKodlari is parallel to the combo's items. No selection (-1) or an index beyond the codes
// yields code 0.
double TAnaF::SeciliUcretKodu() const {
    const int i = ComboUCRET->currentIndex();
    return i >= 0 && i < UcretKodlari.size() ? UcretKodlari[i].toDouble() : 0;
}

// Compares the codes as doubles for exact equality. When nothing matches, it returns false and the
// selection stays as it was.
bool TAnaF::UcretTuruSec(double Kod) {
    for (int i = 0; i < UcretKodlari.size(); ++i)
        if (UcretKodlari[i].toDouble() == Kod) {
            ComboUCRET->setCurrentIndex(i);
            return true;
        }
    return false;
}

// Clears and refills both the names and UcretKodlari in the same call so their indices stay
// aligned. ZamanliTarife runs last and may change the first-item selection.
void TAnaF::ComboUCRETEnter() {
    QStringList isimler;
    UcretKodlari.clear();
    TarifeListesiDoldur(nullptr, &isimler, &UcretKodlari);
    ComboUCRET->clear();
    ComboUCRET->addItems(isimler);
    if (ComboUCRET->count() > 0)
        ComboUCRET->setCurrentIndex(0);
    ZamanliTarife();
}

// A disabled combo keeps its current choice.
void TAnaF::IlkUcretTuruSec() {
    if (ComboUCRET->count() > 0 && ComboUCRET->isEnabled())
        ComboUCRET->setCurrentIndex(0);
}

// The note and both definition boxes are cleared, but the entry-reason choice is not reset.
void TAnaF::GirisPaneliTemizle() {
    EditPlaka->clear();
    MemoACIKLA->clear();
    EditTANIM1->clear();
    EditTANIM2->clear();
    IlkUcretTuruSec();
}

void TAnaF::Label3D1DblClick() { GirisPaneliTemizle(); }

// Cancelling the dialog keeps the old caption.
void TAnaF::LabelTANIM1DblClick() {
    bool ok = false;
    const QString s = QInputDialog::getText(this, QStringLiteral("Bilgi Değiştir"),
                                            QStringLiteral("Yeni Başlık değerini giriniz"), QLineEdit::Normal,
                                            LabelTANIM1->text(), &ok);
    if (ok)
        LabelTANIM1->setText(s);
}

void TAnaF::LabelTANIM2DblClick() {
    bool ok = false;
    const QString s = QInputDialog::getText(this, QStringLiteral("Bilgi Değiştir"),
                                            QStringLiteral("Yeni Başlık değerini giriniz"), QLineEdit::Normal,
                                            LabelTANIM2->text(), &ok);
    if (ok)
        LabelTANIM2->setText(s);
}

// Stopping here makes each Timer1 start fire once.
void TAnaF::Timer1Timer() {
    Timer1->stop();
    PanelAbone->hide();
    PanelPesinCikisBilgi->hide();
}

// Example: top panel 1200 wide gives yarim (1200 - 520) / 2 = 340. The entry panel spans 0 to 340,
// the plate panel 340 to 860 and the exit panel 860 to 1200. For an odd remainder, the last pixel
// column stays uncovered.
void TAnaF::PanelTopResize() {
    const int yarim = (PanelTop->width() - PanPlakaGir->width()) / 2;
    const int h = PanelTop->height();
    PanPlakaGir->setGeometry(yarim, 0, PanPlakaGir->width(), h);
    PanGIRIS->setGeometry(yarim - yarim, 0, yarim, h);
    panCIKIS->setGeometry(yarim + PanPlakaGir->width(), 0, yarim, h);
}

// ---------------------------------------------------------------------------
// Look-ups, plates and subscribers: the engine's

bool TAnaF::HrkLocate(const QString& Alan, const QString& Deger) { return TAracIslem::HrkLocate(Alan, Deger); }

// These look-ups and plate checks hand their arguments to TAracIslem's static functions and return
// their results unchanged.
bool TAnaF::HareketSorgula(const QString& Alan, const QString& Deger) {
    return TAracIslem::HareketSorgula(Alan, Deger);
}

bool TAnaF::AboneGirisSorgula(const QString& Alan, const QString& Deger) {
    return TAracIslem::AboneGirisSorgula(Alan, Deger);
}

bool TAnaF::PlakaKontrol(const QString& Plaka) { return TAracIslem::PlakaKontrol(Plaka); }

void TAnaF::PlakaListesiYukle() { TAracIslem::PlakaListesiYukle(); }

bool TAnaF::PlakaListeKontrol(const QString& Metin) { return TAracIslem::PlakaListeKontrol(Metin); }

void TAnaF::AboneBilgiTemizle() {
    AboneBilgi = TAboneInfoRec();
    AboneBilgi.TarifeKodu = static_cast<int>(SeciliUcretKodu());
}

// The engine's subscriber check receives the currently selected tariff code along with the key.
int TAnaF::AboneKontrol(const QString& Anahtar, double& KalanGun, bool Kartla) {
    return AracIslem->AboneKontrol(Anahtar, KalanGun, Kartla, SeciliUcretKodu());
}


// ---------------------------------------------------------------------------
// Customer screen

void TAnaF::MusteriEkraniGuncelle() {
    // Without a customer screen form, nothing is computed.
    if (!F_MusteriBilgiF)
        return;
    db::DataSet& h = D_Genel->Hareket_Ds;
    TMusteriEkranBilgisiRec b;
    MusteriEkranBilgisiSifirla(b);
    // A subscriber is recognised by AboneKodu > 0; subscribers are shown with a zero fee.
    const bool abone = AboneBilgi.AboneKodu > 0;
    // When a movement list form is open, its TOPLAMUCRET is shown and old debt is 0. Otherwise the
    // fee is calculated from the current movement with its own UCR_TURU, and the plate's balance
    // is added.
    db::DataSetBase* liste = Formlar.HareketListesiAcik ? Formlar.HareketListesiAcik() : nullptr;
    b.Plaka = metin(h, "PLAKA");
    double tutar = 0;
    if (!abone)
        tutar = liste ? liste->fieldByName(QStringLiteral("TOPLAMUCRET")).asFloat()
                      : static_cast<double>(UcretHesapla(&h, sayi(h, "UCR_TURU")));
    b.Tutar = paraMetni(tutar);
    const QDate gt = h.fieldByName(QStringLiteral("GIRISTARIHI")).asDate();
    const QTime gs = h.fieldByName(QStringLiteral("GIRISSAATI")).asTime();
    // Dates and times are sent separately: each date at midnight, and each time on the 1899-12-30
    // base day.
    b.GirisTarihi = QDateTime(gt, QTime(0, 0));
    b.GirisSaati = QDateTime(QDate(1899, 12, 30), gs);
    const QDateTime simdi = ProgramZamani;
    b.CikisTarihi = QDateTime(simdi.date(), QTime(0, 0));
    b.CikisSaati = simdi;
    // The stay runs from the entry date and time to ProgramZamani, rounded to whole seconds before
    // it becomes text.
    b.Sure = SureMetni(static_cast<int>(std::lround(SureSaniye(gt, simdi.date(), gs, simdi.time()))));
    b.EskiBorc = liste ? 0 : PlakaBakiye(b.Plaka, sayi(h, "BLHRKKODU"));
    b.BorcDahil = false;
    b.EkUcret = sayi(h, "EKUCRET");
    b.Aciklama = metin(h, "ACIKLA");
    b.Diger = 0;
    b.ParkUcretiDahil = true;
    const int odeme = h.fieldByName(QStringLiteral("ODEMETURU")).asInteger();
    // ODEMETURU 0 is cash and 1 is card; any other value, -2 included, shows as free.
    b.OdemeSekli = odeme == 0   ? QStringLiteral("Nakit")
                   : odeme == 1 ? QStringLiteral("Kredi Kartı")
                                : QStringLiteral("Ücretsiz");
    b.Abone = abone;
    // The free flag is set only for payment type -2 or a subscriber; other unknown types show the
    // free text but keep the flag false.
    b.Ucretsiz = odeme == -2 || abone;
    // Inside-and-outside wash wins over outside wash, which wins over inside wash. Values 3, 2, 1,
    // or 0 for none.
    b.YikamaTuru = metin(h, "ICDISYIKAMA") == QLatin1String("1")   ? 3
                   : metin(h, "DISYIKAMA") == QLatin1String("1") ? 2
                   : metin(h, "ICYIKAMA") == QLatin1String("1")  ? 1
                                                                  : 0;
    F_MusteriBilgiF->BilgiGoster(b);
}

// ---------------------------------------------------------------------------
// Enter in the plate box

void TAnaF::AracIslemi(std::function<void()> Islem) { AracIslem->Sira(std::move(Islem)); }

// True while the engine is running a vehicle's turn. Bilgi and HataGoster use the same test to
// delay their boxes.
bool TAnaF::AracIslemiSuruyor() const { return AracIslem->Suruyor(); }

// Sends a carriage return with the window as sender, so the request is a plate request, never a
// loop request.
void TAnaF::PlakaPressExecute() {
    QChar k(13);
    EditPlakaKeyPress(this, k);
}

void TAnaF::KapanisAdimlari() {
    IlkUcretTuruSec();
    DolulukGuncelle();
}

void TAnaF::UyariGoster(const QString& Metin) {
    LabelUYARI->setText(Metin);
    LabelUYARI->show();
}

void TAnaF::AbonePaneliGoster(double KalanGun) {
    LabelAdi->setText(AboneAdi);
    LabelSoyadi->setText(AboneSoyadi);
    LabelIsyeri->setText(AboneIsyeri);
    LabelKalan->setText(text::floatToStr(KalanGun) + QStringLiteral(" Gün"));
    Timer1->start();
    PanelAbone->show();
    PanelAbone->raise();
}

TAracIstegi TAnaF::AracIstegi(TAracIstekTuru Tur) const {
    TAracIstegi i;
    i.Tur = Tur;
    i.Plaka = EditPlaka->text();
    i.Aciklama = MemoACIKLA->toPlainText();
    i.OzelTanim1 = EditTANIM1->text();
    i.OzelTanim2 = EditTANIM2->text();
    i.YikamaTuru = GirisNedeni();
    i.UcretKodu = SeciliUcretKodu();
    i.Serit = ComDataPacketPtsTag;
    return i;
}

// Any key other than carriage return restarts TimerDoluluk, so the occupancy refresh waits until
// the keys stop. It also loads all remaining movement rows when the data set is open.
void TAnaF::EditPlakaKeyPress(QObject* Sender, QChar& Key) {
    if (Key != QChar(13)) {
        // A burst of keys refreshes the occupancy display once.
        TimerDoluluk->start();
        if (D_Genel && D_Genel->Hareket_Ds.active())
            D_Genel->Hareket_Ds.fetchAll();
        return;
    }
    // Setting the key to 0 consumes the Enter key before the request is built.
    Key = QChar(0);
    // The request is built from the panel's current contents. It is a loop request only when the
    // sender is ComDataPacketPts.
    AracIslem->Islem(AracIstegi(Sender == ComDataPacketPts ? TAracIstekTuru::Dongu : TAracIstekTuru::Plaka));
}

// ---------------------------------------------------------------------------
// The window's side of the engine

bool TAnaFAracArayuzu::Sor(const QString& Soru) { return EvetHayirSor(Soru) == IDYES; }

// A box asked for inside a vehicle's turn (the plate workflow tells the
// operator who pressed a key) waits for the turn to end: no turn holds the
// lanes while a box waits for a person.
void TAnaFAracArayuzu::Bilgi(const QString& Metin) {
    if (f_.AracIslem && f_.AracIslem->Suruyor()) {
        f_.AracIslem->PencereSonra([Metin] { BilgiMesaji(Metin); });
        return;
    }
    BilgiMesaji(Metin);
}

// Kind 1 of MesajGoster; the balloon below uses kind 2 anchored at the plate box.
void TAnaFAracArayuzu::Onayla(const QString& Metin) { MesajGoster(Metin, 1); }

void TAnaFAracArayuzu::Balon(const QString& Metin) { MesajGoster(Metin, 2, f_.EditPlaka); }

void TAnaFAracArayuzu::BalonGizle() { QToolTip::hideText(); }

// The error box is delayed in the same way as Bilgi: queued with PencereSonra while a turn runs,
// shown at once otherwise.
void TAnaFAracArayuzu::HataGoster(const QString& Metin) {
    auto goster = [Metin] { MesajKutusu(Metin, QStringLiteral("Hata"), MB_OK + MB_ICONHAND); };
    if (f_.AracIslem && f_.AracIslem->Suruyor()) {
        f_.AracIslem->PencereSonra(goster);
        return;
    }
    goster();
}

void TAnaFAracArayuzu::Uyari(const QString& Metin) { f_.UyariGoster(Metin); }

void TAnaFAracArayuzu::PlakaGoster(const QString& Plaka) { f_.EditPlaka->setText(Plaka); }

bool TAnaFAracArayuzu::UcretTuruSec(double Kod) { return f_.UcretTuruSec(Kod); }

void TAnaFAracArayuzu::GirisPaneliTemizle() { f_.GirisPaneliTemizle(); }

void TAnaFAracArayuzu::KapanisAdimlari() { f_.KapanisAdimlari(); }

void TAnaFAracArayuzu::AbonePaneliGoster(double KalanGun) { f_.AbonePaneliGoster(KalanGun); }

void TAnaFAracArayuzu::PesinCikisBilgisiGoster() {
    // The prepaid notice shares Timer1 with the subscriber panel, so both hide on the same
    // timeout.
    f_.Timer1->start();
    f_.PanelPesinCikisBilgi->show();
}

QString TAnaFAracArayuzu::PtsCikisPlakasi() {
    // An empty string while the exit panel is not visible, even if its box still holds a plate.
    return f_.panCIKIS->isVisible() ? f_.EditPlakaPtsCikis->text() : QString();
}

void TAnaFAracArayuzu::PtsCikisTemizle() { f_.PtsCikisTemizle(); }

void TAnaFAracArayuzu::AboneHareketBildir(bool Giris) {
    // The form callbacks are optional: without a registered handler, the notification and the
    // warning do nothing.
    if (f_.Formlar.AboneHareketBildirimi)
        f_.Formlar.AboneHareketBildirimi(Giris);
}

void TAnaFAracArayuzu::AboneUyariGoster() {
    if (f_.Formlar.AboneUyariGoster)
        f_.Formlar.AboneUyariGoster();
}

bool TAnaFAracArayuzu::PesinGirisSec(double& Tarife, bool& Gunluk) {
    // Without a registered selection form, the answer is false and Tarife and Gunluk are left
    // untouched.
    return f_.Formlar.PesinGirisSec && f_.Formlar.PesinGirisSec(Tarife, Gunluk);
}

bool TAnaFAracArayuzu::FarkUcretiAl(const QString& Plaka, const QString& Aciklama, double Tutar) {
    // Without a registered form, the difference fee counts as not taken.
    return f_.Formlar.FarkUcretiAl && f_.Formlar.FarkUcretiAl(Plaka, Aciklama, Tutar);
}

int TAnaFAracArayuzu::OdemeEkraniAc(bool BilgiDegistir, const QString& Baslik) {
    return OdemeEkraniGoster(BilgiDegistir, Baslik);
}

void TAnaFAracArayuzu::BariyerRolesi(int Tur) { f_.BariyerSinyali(Tur); }

void TAnaFAracArayuzu::GirisBariyeriAc(int Serit) { f_.GirisBariyeriAc(Serit); }

void TAnaFAracArayuzu::CikisBariyeriAc() { f_.CikisBariyeriAc(); }

bool TAnaFAracArayuzu::PtsPortAcik() { return f_.PtsPortAcik; }

void TAnaFAracArayuzu::FisYazdir(db::DataSetBase& DataSet, const QString& Tur) { f_.FisYazdir(DataSet, Tur); }

bool TAnaFAracArayuzu::TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn,
                                     db::DataSetBase& DataSet) {
    return f_.TasarimYazdir(AyarDosyasi, VarsayilanDizayn, DataSet);
}

void TAnaFAracArayuzu::MusteriEkraniGuncelle() { f_.MusteriEkraniGuncelle(); }

// The engine writes the LED when it shows a fee; the default lines come back
// after the clear timer.
void TAnaFAracArayuzu::MusteriLedYaz(const QString& Metin) {
    f_.MusteriLedYaz(Metin);
    // Restarting the clear timer on each write keeps a new fee on the LED for the timer's full
    // interval.
    f_.MusteriLedDisplayTemizleTimer->start();
}

// ---------------------------------------------------------------------------
// The payment screen's way to the window

QWidget* TAnaFOdemeArayuzu::Pencere() { return &f_; }

// Returns the window's own record by reference, so changes made by the payment screen are seen by
// the window.
TAboneInfoRec& TAnaFOdemeArayuzu::AboneBilgi() { return f_.AboneBilgi; }

QList<std::pair<QString, QString>> TAnaFOdemeArayuzu::UcretTurleri() const {
    QList<std::pair<QString, QString>> turler;
    // Pairs codes with item texts up to the shorter of the two lists. The list is empty when the
    // combo does not exist yet.
    for (int i = 0; f_.ComboUCRET && i < f_.UcretKodlari.size() && i < f_.ComboUCRET->count(); ++i)
        turler.append({f_.UcretKodlari.at(i), f_.ComboUCRET->itemText(i)});
    return turler;
}

void TAnaFOdemeArayuzu::UcretTuruIndeksiSec(int Indeks) { f_.UcretTuruIndeksiSec(Indeks); }

std::optional<QString> TAnaFOdemeArayuzu::TanimBasligi(int No) const { return f_.TanimBasligi(No); }

db::DataSetBase* TAnaFOdemeArayuzu::HareketListesi() {
    return f_.Formlar.HareketListesiAcik ? f_.Formlar.HareketListesiAcik() : nullptr;
}

void TAnaFOdemeArayuzu::BariyerSinyali(int Tur) { f_.BariyerSinyali(Tur); }

void TAnaFOdemeArayuzu::CikisBariyeriAc() { f_.CikisBariyeriAc(); }

bool TAnaFOdemeArayuzu::PtsCikisEkranda(const QString& Plaka) const {
    // isVisibleTo(&f_) checks visibility relative to the window, so the answer holds even while
    // the window itself is hidden. The plate must match exactly.
    return f_.panCIKIS && f_.EditPlakaPtsCikis && f_.panCIKIS->isVisibleTo(&f_) &&
           f_.EditPlakaPtsCikis->text() == Plaka;
}

void TAnaFOdemeArayuzu::PtsCikisTemizle() { f_.PtsCikisTemizle(); }

void TAnaFOdemeArayuzu::MusteriLedYaz(const QString& Metin) { f_.MusteriLedYaz(Metin); }

void TAnaFOdemeArayuzu::MusteriLedVarsayilan() { f_.MusteriLedVarsayilan(); }

void TAnaFOdemeArayuzu::FisYazdir(db::DataSetBase& DataSet, const QString& Tur) { f_.FisYazdir(DataSet, Tur); }

bool TAnaFOdemeArayuzu::TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn,
                                      db::DataSetBase& DataSet) {
    return f_.TasarimYazdir(AyarDosyasi, VarsayilanDizayn, DataSet);
}
