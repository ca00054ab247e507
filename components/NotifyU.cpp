/*
 * Builds and paints one notification pop-up of TMvNotify and hands its user actions back to the
 * owner. The layout and the window's geometry come from the public fields through
 * KontrolleriYerlestir and GeometriUygula. Controls and gradient are placed against the full
 * height TamYukseklik, not the current Yukseklik, so they stay put while the window changes size.
 * A text click reports through PencereTiklandi, the close picture closes the window, and
 * closeEvent tells the owner through PencereKapandi before the widget deletes itself.
 */
#include "components/NotifyU.h"

#include "components/GradientFill.h"
#include "components/MvNotify.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// The close cross is drawn as two 2-pixel dark grey diagonals on an 11 by 11 transparent pixmap,
// the same size Image1 is given in KontrolleriYerlestir.
QPixmap kapatResmi() {
    QPixmap p(11, 11);
    p.fill(Qt::transparent);
    QPainter c(&p);
    c.setPen(QPen(QColor(64, 64, 64), 2));
    c.drawLine(2, 2, 8, 8);
    c.drawLine(8, 2, 2, 8);
    return p;
}

QFont kalinTahoma() {
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    return f;
}

} // namespace

// With these flags and WA_ShowWithoutActivating the pop-up appears without taking the focus from
// the active window; WA_DeleteOnClose deletes the object after it closes, so no pointer to it may
// be used after PencereKapandi.
TNotifyForm::TNotifyForm(TMvNotify& Sahibi)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      FSahibi(Sahibi) {
    setObjectName(QStringLiteral("NotifyForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(kapatResmi());
    Image1->setCursor(Qt::PointingHandCursor);
    // Labels have no click signal, so their mouse events are caught in eventFilter.
    Image1->installEventFilter(this);

    LabelBaslik = new QLabel(this);
    LabelBaslik->setObjectName(QStringLiteral("LabelBaslik"));
    LabelBaslik->setFont(kalinTahoma());
    LabelBaslik->setWordWrap(true);
    LabelBaslik->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    LabelNotify = new QLabel(this);
    LabelNotify->setObjectName(QStringLiteral("LabelNotify"));
    LabelNotify->setFont(kalinTahoma());
    LabelNotify->setWordWrap(true);
    LabelNotify->setAlignment(Qt::AlignCenter);
    LabelNotify->setCursor(Qt::PointingHandCursor);
    LabelNotify->installEventFilter(this);

    BitBtnSecenekler = new QPushButton(QStringLiteral("Secenekler"), this);
    BitBtnSecenekler->setObjectName(QStringLiteral("BitBtnSecenekler"));
    BitBtnSecenekler->setFocusPolicy(Qt::NoFocus);
    BitBtnSecenekler->hide();
}

TNotifyForm::~TNotifyForm() = default;

// Example: NotifyHeight 100 and Satirlar 3 give 300; Satirlar of zero or less counts as one slot.
int TNotifyForm::TamYukseklik() const { return FSahibi.NotifyHeight * qMax(1, Satirlar); }

void TNotifyForm::KontrolleriYerlestir() {
    const int w = Genislik, h = Yukseklik;
    Q_UNUSED(h);
    const int nh = TamYukseklik();
    // The picture sits 20 pixels in from the right and the title ends 15 pixels before it; with a
    // width of 200 the picture is at x 180 and the title is 165 wide.
    Image1->setGeometry(w - 20, 8, 11, 11);
    LabelBaslik->setGeometry(7, 4, qMax(0, Image1->x() - 15), 23);
    // The text is 10 pixels narrower and 58 pixels shorter than the full pop-up and centred; width
    // 200 and full height 100 give 190 by 42 at (5, 29).
    const int lw = qMax(0, w - 10), lh = qMax(0, nh - 58);
    LabelNotify->setGeometry((w - lw) / 2, (nh - lh) / 2, lw, lh);
    LabelNotify->setMaximumSize(qMax(0, w - 10), qMax(0, nh - 50));
    const int bh = 25;
    BitBtnSecenekler->setGeometry(10, nh - 10 - bh, qMax(0, w - 20), bh);
}

void TNotifyForm::GeometriUygula() {
    // A window of no height cannot be placed; it stays one pixel high
    // until it has grown.
    setGeometry(Sol, Ust, Genislik, qMax(1, Yukseklik));
}

void TNotifyForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    // Raised 4-pixel frame: silver face, white light edges, grey shadow.
    p.fillRect(r, QColor(192, 192, 192));
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // The notification's full height is painted, so the gradient does not
    // change as the pop-up slides.
    const QRect ic(4, 4, Genislik - 8, TamYukseklik() - 8);
    // The inner area lies 4 pixels inside the frame; while Yukseklik is below the full height, the
    // part under the window's edge is simply clipped.
    GradientFillRect(p, ic, BaslangicRengi, BitisRengi, GradientDirection::TopToBottom, 50);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    p.drawRect(ic.adjusted(0, 0, -1, -1));
}

void TNotifyForm::closeEvent(QCloseEvent* Olay) {
    // FKapandi makes the owner hear of the close only once, even if another close event arrives.
    if (!FKapandi) {
        FKapandi = true;
        FSahibi.PencereKapandi(this);
    }
    Olay->accept();
}

bool TNotifyForm::eventFilter(QObject* Nesne, QEvent* Olay) {
    if (Nesne == LabelNotify) {
        switch (Olay->type()) {
        case QEvent::Enter: LabelNotifyMouseEnter(); break;
        case QEvent::Leave: LabelNotifyMouseExit(); break;
        case QEvent::MouseButtonRelease:
            // Only left-button releases count; returning true keeps the handled release from the
            // label, while other events go on to the base class.
            if (static_cast<QMouseEvent*>(Olay)->button() == Qt::LeftButton) {
                LabelNotifyClick();
                return true;
            }
            break;
        default: break;
        }
    } else if (Nesne == Image1 && Olay->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(Olay)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QWidget::eventFilter(Nesne, Olay);
}

void TNotifyForm::Image1Click() { close(); }

void TNotifyForm::LabelNotifyClick() { FSahibi.PencereTiklandi(this); }

void TNotifyForm::LabelNotifyMouseEnter() {
    QFont f = LabelNotify->font();
    f.setUnderline(true);
    LabelNotify->setFont(f);
}

void TNotifyForm::LabelNotifyMouseExit() {
    QFont f = LabelNotify->font();
    f.setUnderline(false);
    LabelNotify->setFont(f);
}
