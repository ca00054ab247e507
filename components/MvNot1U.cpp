/*
 * Builds and runs one note window. The constructor lays out the bells, the edit picture, the
 * delete button, the date and time rows and the text, and sends clicks on the pictures through its
 * event filter. Goruntule copies a TNotBilgisi into bilgi_ and the labels. CalmayaBasla starts a
 * half-second blink that swaps the two bell labels, and Sustur stops it and writes D_ALARM back to
 * the file named by the window caption. Duzenle reopens the dialog on that file, and Sil removes
 * the file and the window.
 */
#include "components/MvNot1U.h"

#include "components/MvNot2U.h"
#include "data/Genel.h"
#include "platform/text/Turkish.h"
#include "platform/ui/SilentAbort.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Draws an 18 x 18 bell on a transparent ground: a closed curved body with a small clapper circle
// below it, outlined in a darker shade of the fill colour.
QPixmap zilResmi(const QColor& renk) {
    QPixmap p(18, 18);
    p.fill(Qt::transparent);
    QPainter c(&p);
    c.setRenderHint(QPainter::Antialiasing);
    c.setPen(QPen(renk.darker(160), 1));
    c.setBrush(renk);
    QPainterPath yol;
    yol.moveTo(3, 13);
    yol.cubicTo(5, 11, 4, 3, 9, 3);
    yol.cubicTo(14, 3, 13, 11, 15, 13);
    yol.closeSubpath();
    c.drawPath(yol);
    c.drawEllipse(QPointF(9, 15), 2, 2);
    return p;
}

// An 18 x 18 pencil mark: one thick round-capped diagonal stroke.
QPixmap kalemResmi() {
    QPixmap p(18, 18);
    p.fill(Qt::transparent);
    QPainter c(&p);
    c.setRenderHint(QPainter::Antialiasing);
    c.setPen(QPen(QColor(0x55, 0x44, 0x22), 3, Qt::SolidLine, Qt::RoundCap));
    c.drawLine(4, 14, 14, 4);
    return p;
}

} // namespace

TMvNot1F::TMvNot1F(TMvNot& Notlar, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), n_(Notlar) {
    setObjectName(QStringLiteral("MvNot1F"));
    setProperty("Tag", 1);
    // The note appears without taking focus from the window in use, and the translucent background
    // lets the corners cut in paintEvent stay see-through.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(140, 160);

    auto* ana = new QVBoxLayout(this);
    ana->setContentsMargins(10, 8, 10, 10);
    ana->setSpacing(2);
    auto* ust = new QHBoxLayout;
    ImageZil = new QLabel;
    ImageZil->setObjectName(QStringLiteral("ImageZil"));
    ImageZil->setPixmap(zilResmi(QColor(0xE0, 0xB0, 0x20)));
    ImageZil->setCursor(Qt::PointingHandCursor);
    ImageZilYanip = new QLabel;
    ImageZilYanip->setObjectName(QStringLiteral("ImageZilYanip"));
    ImageZilYanip->setPixmap(zilResmi(Qt::red));
    ImageZilYanip->setCursor(Qt::PointingHandCursor);
    // The blinking bell starts hidden; only the blink timer, Goruntule and Sustur change which
    // bell shows.
    ImageZilYanip->hide();
    ImageDuzenle = new QLabel;
    ImageDuzenle->setObjectName(QStringLiteral("ImageDuzenle"));
    ImageDuzenle->setPixmap(kalemResmi());
    ImageDuzenle->setToolTip(QStringLiteral("Duzenle"));
    ButtonSil = new QToolButton;
    ButtonSil->setObjectName(QStringLiteral("ButtonSil"));
    ButtonSil->setText(QStringLiteral("×"));
    ButtonSil->setToolTip(QStringLiteral("Notu sil"));
    ButtonSil->setAutoRaise(true);
    ButtonSil->setFixedSize(18, 18);
    ust->addWidget(ImageZil);
    ust->addWidget(ImageZilYanip);
    ust->addStretch(1);
    ust->addWidget(ImageDuzenle);
    ust->addWidget(ButtonSil);
    ana->addLayout(ust);
    // Adds one row of a bold 8-point caption and a value label that takes the rest of the width,
    // storing the new label through the reference so the member pointer is set.
    auto satir = [ana](const char* baslik, QLabel*& deger, const char* ad) {
        auto* h = new QHBoxLayout;
        auto* b = new QLabel(QString::fromUtf8(baslik));
        QFont f = b->font();
        f.setBold(true);
        f.setPointSize(8);
        b->setFont(f);
        deger = new QLabel;
        deger->setObjectName(QString::fromLatin1(ad));
        f.setBold(false);
        deger->setFont(f);
        h->addWidget(b);
        h->addWidget(deger, 1);
        ana->addLayout(h);
    };
    satir("Tarih", LabelTarih, "LabelTarih");
    satir("Saat", LabelSaat, "LabelSaat");
    LabelNot = new QLabel;
    LabelNot->setObjectName(QStringLiteral("LabelNot"));
    LabelNot->setWordWrap(true);
    LabelNot->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ana->addWidget(LabelNot, 1);

    // QLabel has no click signal, so presses on the three pictures are caught in eventFilter.
    for (QLabel* l : {ImageZil, ImageZilYanip, ImageDuzenle})
        l->installEventFilter(this);
    connect(ButtonSil, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { Sil(); }); });
    yanip_.setInterval(500);
    // Each 500 ms tick shows whichever bell was hidden and hides the other, so the two alternate
    // and never show together.
    connect(&yanip_, &QTimer::timeout, this, [this] {
        const bool y = ImageZilYanip->isVisible();
        ImageZilYanip->setVisible(!y);
        ImageZil->setVisible(y);
    });
}

// An absent date or unreadable time leaves its label blank. The plain bell stays hidden while the
// blinking one is on screen, so a ringing note keeps its blink phase.
void TMvNot1F::Goruntule(const TNotBilgisi& Bilgi) {
    bilgi_ = Bilgi;
    LabelTarih->setText(Bilgi.Tarih ? text::formatDate(*Bilgi.Tarih) : QString());
    LabelSaat->setText(Bilgi.SaatGecerli ? text::formatTime(QTime(Bilgi.Saat, Bilgi.Dakika)) : QString());
    LabelNot->setText(Bilgi.Not);
    if (!Bilgi.Alarm) {
        yanip_.stop();
        ImageZilYanip->hide();
    }
    ImageZil->setVisible(Bilgi.Alarm && !ImageZilYanip->isVisible());
}

void TMvNot1F::CalmayaBasla() {
    // Starting only when idle keeps repeated alarm checks from restarting the interval, so the
    // blink stays even.
    if (!yanip_.isActive())
        yanip_.start();
}

// The alarm is cleared in memory even when the file is gone. Otherwise the whole file is reread
// and only D_ALARM changes, so every other key, known or not, is written back unchanged.
void TMvNot1F::Sustur() {
    yanip_.stop();
    ImageZil->hide();
    ImageZilYanip->hide();
    bilgi_.Alarm = false;
    auto s = notlar::DosyaOku(Dosya());
    if (!s) {
        NotDosyasiYokMesaji();
        return;
    }
    notlar::DegerYaz(*s, QStringLiteral("D_ALARM"), QStringLiteral("False"));
    notlar::DosyaYaz(Dosya(), *s);
}

void TMvNot1F::Duzenle() {
    if (!QFile::exists(Dosya())) {
        NotDosyasiYokMesaji();
        return;
    }
    // An empty folder with a file name makes the dialog edit this note rather than create one.
    TMvNot2F f(QString(), Dosya(), this);
    if (TMvNot::DialogGoster)
        TMvNot::DialogGoster(&f);
    else
        f.exec();
    if (f.result() != QDialog::Accepted)
        return;
    // After a save the file is reread instead of taking the dialog's copy, so the window shows
    // what was written; a note now marked not shown hides itself.
    const auto s = notlar::DosyaOku(Dosya());
    if (!s)
        return;
    Goruntule(notlar::Oku(*s));
    setVisible(bilgi_.Goster);
}

void TMvNot1F::Sil() {
    if (EvetHayirSor(QStringLiteral("Not Silinsin mi?")) != IDYES)
        return;
    if (QFile::exists(Dosya()))
        QFile::remove(Dosya());
    else
        NotDosyasiYokMesaji();
    // deleteLater lets the button's click handler return before the window is destroyed; hide
    // removes it from the screen at once.
    deleteLater();
    hide();
}

// Fills a yellow gradient from top to bottom inside an outline inset by 1 px so the pen is not
// clipped. The top-left corner is cut by 6 px and the bottom-right by 16 px.
void TMvNot1F::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xFF, 0xF6, 0x9E));
    g.setColorAt(1, QColor(0xFF, 0xE8, 0x5C));
    p.setBrush(g);
    p.setPen(QPen(QColor(0xC8, 0xA8, 0x30), 1));
    QPainterPath yol;
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    yol.moveTo(r.topLeft() + QPointF(6, 0));
    yol.lineTo(r.topRight());
    yol.lineTo(r.bottomRight() - QPointF(0, 16));
    yol.lineTo(r.bottomRight() - QPointF(16, 0));
    yol.lineTo(r.bottomLeft());
    yol.lineTo(r.topLeft() + QPointF(0, 6));
    yol.closeSubpath();
    p.drawPath(yol);
}

void TMvNot1F::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        surukle_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TMvNot1F::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton)
        move(e->globalPosition().toPoint() - surukle_);
}

bool TMvNot1F::eventFilter(QObject* o, QEvent* e) {
    // One press on either bell silences, while the edit picture answers only a double click;
    // returning true consumes the event.
    if ((o == ImageZil || o == ImageZilYanip) && e->type() == QEvent::MouseButtonPress) {
        ui::runGuarded([this] { Sustur(); });
        return true;
    }
    if (o == ImageDuzenle && e->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this] { Duzenle(); });
        return true;
    }
    return QWidget::eventFilter(o, e);
}
