/*
 * Builds and drives the busy window and its animated strip. The strip's timer runs only while the
 * strip is shown, and each tick moves the blocks three pixels and repaints. The window's layout is
 * built once in the constructor. Every show and every IslemGoster call runs Yenile, which copies
 * the main window's caption, centres the window on that window's screen and paints at once. The
 * destructor clears IslemF, so IslemGoster and IslemGizle stop acting on a window that is gone.
 */
#include "components/IslemU.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TIslemF* IslemF = nullptr;

namespace {

constexpr int kSeritAraligiMs = 40;
constexpr int kBlokGenisligi = 10;
constexpr int kBlokAraligi = 4;

} // namespace

TIslemSeridi::TIslemSeridi(QWidget* parent) : QWidget(parent), zamanlayici_(new QTimer(this)) {
    setObjectName(QStringLiteral("Serit"));
    zamanlayici_->setInterval(kSeritAraligiMs);
    connect(zamanlayici_, &QTimer::timeout, this, &TIslemSeridi::Ilerle);
}

void TIslemSeridi::Ilerle() {
    // The step wraps at the width plus the 70 pixels of the row (5 × (10 + 4)) plus one, so the
    // row starts again off the left edge once its first block reaches the right edge. On a
    // 280-pixel strip the modulus is 351, and the step climbs 0, 3, … 348 before returning to 0.
    adim_ = (adim_ + 3) % (width() + 5 * (kBlokGenisligi + kBlokAraligi) + 1);
    update();
}

void TIslemSeridi::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Starting on show and stopping on hide means a hidden strip costs no timer ticks; the step
    // keeps its value between showings.
    zamanlayici_->start();
}

void TIslemSeridi::hideEvent(QHideEvent* e) {
    zamanlayici_->stop();
    QWidget::hideEvent(e);
}

void TIslemSeridi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255));
    // five blocks in a row, the front ones brighter, entering on the left
    const int bas = adim_ - 5 * (kBlokGenisligi + kBlokAraligi);
    for (int i = 0; i < 5; ++i) {
        const int x = bas + i * (kBlokGenisligi + kBlokAraligi);
        // Saturation rises by 40 and value falls by 10 per block: block 0 has saturation 60 and
        // value 230, block 4 has 220 and 190.
        const QColor renk = QColor::fromHsv(220, 60 + i * 40, 230 - i * 10);
        // Each block leaves two pixels free above and below inside the strip.
        p.fillRect(QRect(x, 2, kBlokGenisligi, height() - 4), renk);
    }
}

TIslemF::TIslemF(QWidget* AnaPencere)
    : QWidget(AnaPencere, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowDoesNotAcceptFocus),
      anaPencere_(AnaPencere) {
    setObjectName(QStringLiteral("IslemF"));
    // With WindowDoesNotAcceptFocus, showing the window leaves the keyboard focus in the window
    // that had it. This is why the busy window can appear over a form without taking its input.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(Genislik, Yukseklik);

    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(3);
    Panel1->setAutoFillBackground(true);
    duzen->addWidget(Panel1);

    auto* ic = new QVBoxLayout(Panel1);
    ic->setContentsMargins(5, 5, 5, 8);
    ic->setSpacing(6);
    LabelBaslik = new QLabel(Panel1);
    LabelBaslik->setObjectName(QStringLiteral("LabelBaslik"));
    LabelBaslik->setAlignment(Qt::AlignCenter);
    LabelBaslik->setAutoFillBackground(true);
    LabelBaslik->setFixedHeight(22);
    QPalette pb = LabelBaslik->palette();
    pb.setColor(QPalette::Window, QColor(0, 0, 255));
    pb.setColor(QPalette::WindowText, Qt::white);
    LabelBaslik->setPalette(pb);
    QFont fb = LabelBaslik->font();
    fb.setBold(true);
    LabelBaslik->setFont(fb);
    ic->addWidget(LabelBaslik);

    LabelBekleyin = new QLabel(QStringLiteral("Lütfen Bekleyiniz..."), Panel1);
    LabelBekleyin->setObjectName(QStringLiteral("LabelBekleyin"));
    LabelBekleyin->setAlignment(Qt::AlignCenter);
    QFont fl = LabelBekleyin->font();
    fl.setPointSize(16);
    fl.setBold(true);
    LabelBekleyin->setFont(fl);
    ic->addWidget(LabelBekleyin, 1);

    SeritCercevesi = new QFrame(Panel1);
    SeritCercevesi->setObjectName(QStringLiteral("SeritCercevesi"));
    SeritCercevesi->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SeritCercevesi->setLineWidth(1);
    SeritCercevesi->setFixedHeight(18);
    auto* sd = new QVBoxLayout(SeritCercevesi);
    sd->setContentsMargins(1, 1, 1, 1);
    Serit = new TIslemSeridi(SeritCercevesi);
    sd->addWidget(Serit);
    ic->addWidget(SeritCercevesi);

    // It only informs: no key or click reaches it.
    setEnabled(false);
}

TIslemF::~TIslemF() {
    // Clears the global only when it points to this instance, so destroying another TIslemF leaves
    // the registered window in place.
    if (IslemF == this)
        IslemF = nullptr;
}

void TIslemF::ortaya() {
    // Falls back to the primary screen when the main window is gone (the QPointer is null) or has
    // no screen. With no screen at all, the window keeps its position.
    const QScreen* ekran = anaPencere_ && anaPencere_->screen() ? anaPencere_->screen()
                                                                 : QGuiApplication::primaryScreen();
    if (!ekran)
        return;
    QRect r(QPoint(0, 0), size());
    r.moveCenter(ekran->geometry().center());
    move(r.topLeft());
}

void TIslemF::Yenile() {
    if (anaPencere_)
        LabelBaslik->setText(anaPencere_->windowTitle());
    ortaya();
    // repaint paints synchronously, unlike update, so the window is drawn even if the caller then
    // blocks the event loop.
    if (isVisible())
        repaint();
}

void TIslemF::showEvent(QShowEvent* e) {
    Yenile();
    QWidget::showEvent(e);
}

void IslemGoster() {
    if (!IslemF)
        return;
    IslemF->show();
    IslemF->raise();
    // show triggers showEvent, and so Yenile, only when the window was hidden. The explicit call
    // also refreshes a window that was already visible, for example after the caption changed.
    IslemF->Yenile();
}

void IslemGizle() {
    if (IslemF)
        IslemF->hide();
}
