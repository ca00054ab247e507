/*
 * Shows pop-up notifications in columns from the bottom-right of the work area. A grid of slots
 * marks which places are taken. ShowNotify sizes a pop-up by its text, claims a free run of slots
 * and starts a 20 ms animation. The animation grows each window upward, waits its Duration,
 * shrinks it and frees its slots. Requests over MaxNotify or with no free place wait in a queue
 * that a 10-second timer drains in order. Windows report closes and clicks through PencereKapandi
 * and PencereTiklandi.
 */
#include "components/MvNotify.h"

#include "components/NotifyU.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

namespace {

// The slots of the whole program: column 1 is the rightmost column of the
// work area, row 1 the bottom row; only 1 to 63 are used.
constexpr int kIzgara = 64;
// Indexed [column][row], true while a pop-up holds the slot; index 0 is never a slot, so 0 in a
// form's Satir or Sutun means it holds none. Shared by every TMvNotify in the program and cleared
// when one is constructed.
bool Izgara[kIzgara][kIzgara];

void izgaraTemizle() {
    for (auto& satir : Izgara)
        for (bool& b : satir)
            b = false;
}

// Zeroing the place makes a second call do nothing, which matters because the destructor, the end
// of shrinking and PencereKapandi can all reach the same form. The kIzgara bound keeps a tall form
// inside the array.
void yerBirak(TNotifyForm* Form) {
    if (Form->Satir > 0 && Form->Sutun > 0)
        for (int r = Form->Satir; r < Form->Satir + Form->Satirlar && r < kIzgara; ++r)
            Izgara[Form->Sutun][r] = false;
    Form->Satir = 0;
    Form->Sutun = 0;
}

// 4 px per 20 ms tick: a 100 px pop-up takes 25 ticks, about half a second, to grow.
constexpr int kAdimPiksel = 4;
constexpr int kAnimasyonMs = 20;
constexpr int kKuyrukMs = 10000;

} // namespace

QColor TMvNotify::RenkNumarasi(int Renk) {
    // Red is the low byte, green the next, blue the third: 0x0000FF gives red, 0xFF0000 blue.
    return QColor(Renk & 0xFF, (Renk >> 8) & 0xFF, (Renk >> 16) & 0xFF);
}

TMvNotify::TMvNotify(QObject* Ust) : QObject(Ust) {
    izgaraTemizle();
    FKuyrukTimer.setInterval(kKuyrukMs);
    connect(&FKuyrukTimer, &QTimer::timeout, this, &TMvNotify::QueueTimer);
    FKuyrukTimer.start();
    FAnimasyonTimer.setInterval(kAnimasyonMs);
    connect(&FAnimasyonTimer, &QTimer::timeout, this, &TMvNotify::NotifyAnimasyon);
}

TMvNotify::~TMvNotify() {
    FKuyrukTimer.stop();
    FKuyruk.clear();
    FAnimasyonTimer.stop();
    // Clearing the member before deleting a copy means nothing can find or alter the list while
    // the windows go.
    const auto pencereler = FPencereler;
    FPencereler.clear();
    for (const QPointer<TNotifyForm>& p : pencereler) {
        if (!p)
            continue;
        yerBirak(p);
        delete p.data();
    }
}

QRect TMvNotify::CalismaAlani() const {
    // A set CalismaAlaniAl wins, then the primary screen's available area, then 800 x 600 when
    // there is no screen.
    if (CalismaAlaniAl)
        return CalismaAlaniAl();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return QRect(0, 0, 800, 600);
}

QList<TNotifyForm*> TMvNotify::Pencereler() const {
    QList<TNotifyForm*> l;
    for (const QPointer<TNotifyForm>& p : FPencereler)
        if (p)
            l << p.data();
    return l;
}

// MaxNotify -1 means no limit; FGosterilen counts the windows held in FPencereler.
bool TMvNotify::siniraUlasildi() const { return MaxNotify != -1 && FGosterilen >= MaxNotify; }

bool TMvNotify::bosYerBul(int& Satir, int& Sutun, int Satirlar) const {
    const QRect a = CalismaAlani();
    // Only whole pop-ups count, capped at 63. For a 1920 x 1040 area with 300 x 100 pop-ups: 6
    // columns, 10 rows.
    const int sutunlar = qMin(kIzgara - 1, NotifyWidth > 0 ? a.width() / NotifyWidth : 0);
    const int satirlar = qMin(kIzgara - 1, NotifyHeight > 0 ? a.height() / NotifyHeight : 0);
    // Columns from the right, rows from the bottom: needing 2 slots with rows 1 and 3 of column 1
    // taken, r = 1, 2 and 3 fail and r = 4 takes rows 4 and 5.
    for (int c = 1; c <= sutunlar; ++c)
        for (int r = 1; r + Satirlar - 1 <= satirlar; ++r) {
            bool bos = true;
            for (int k = r; k < r + Satirlar && bos; ++k)
                bos = !Izgara[c][k];
            if (bos) {
                Sutun = c;
                Satir = r;
                return true;
            }
        }
    return false;
}

int TMvNotify::gerekenSatir(const QString& Text) const {
    // The text label of one slot is NotifyHeight - 58 high; each further
    // slot adds a whole NotifyHeight.
    if (NotifyHeight <= 0 || NotifyWidth <= 10)
        return 1;
    // Measures with a throwaway window so the wrapped height matches a real pop-up's label.
    TNotifyForm olcu(const_cast<TMvNotify&>(*this));
    olcu.LabelNotify->setText(Text);
    const int gereken = olcu.LabelNotify->heightForWidth(NotifyWidth - 10);
    const int ilk = NotifyHeight - 58;
    if (gereken <= ilk)
        return 1;
    const QRect a = CalismaAlani();
    const int enFazla = qMax(1, qMin(kIzgara - 1, a.height() / NotifyHeight));
    // With NotifyHeight 100 (first label 42 px) and a text 150 px high: 1 + (108 + 99) / 100 = 3
    // slots, since 2 would give only 142 px.
    return qMin(enFazla, 1 + (gereken - ilk + NotifyHeight - 1) / NotifyHeight);
}

void TMvNotify::kuyrugaEkle(TKuyrukKaydi Kayit) {
    FKuyruk.push_back(std::move(Kayit));
    if (!FKuyrukTimer.isActive())
        FKuyrukTimer.start();
}

void TMvNotify::Notify(const QString& Title, const QString& Text, const QString& ClickID, int Duration,
                       const QColor& Start, const QColor& End, bool ShowOptions, const QString& Sound) {
    // A queued request keeps its sound, which plays when it is later shown.
    if (siniraUlasildi()) {
        kuyrugaEkle({Title, Text, ClickID, Duration, Start, End, ShowOptions, Sound});
        return;
    }
    // The program carries no sounds of its own: a named sound is the
    // system's default one.
    if (!Sound.isEmpty())
        QApplication::beep();
    ShowNotify(Title, Text, ClickID, Duration, Start, End, ShowOptions);
}

void TMvNotify::ShowNotify(const QString& Title, const QString& Text, const QString& ClickID, int Duration,
                           const QColor& Start, const QColor& End, bool ShowOptions) {
    int satir = 0, sutun = 0;
    // A long text (advice on what to do) is shown whole: the pop-up takes
    // as many slots above each other as its text needs.
    const int satirlar = gerekenSatir(Text);
    if (!bosYerBul(satir, sutun, satirlar)) {
        // Every place on the screen is taken: the notification waits for
        // one in the queue.
        kuyrugaEkle({Title, Text, ClickID, Duration, Start, End, ShowOptions, QString()});
        return;
    }
    for (int r = satir; r < satir + satirlar; ++r)
        Izgara[sutun][r] = true;
    ++FGosterilen;

    auto* f = new TNotifyForm(*this);
    FPencereler.append(f);
    f->Satir = satir;
    f->Sutun = sutun;
    f->Satirlar = satirlar;
    if (ShowOptions && PopupMenu) {
        f->BitBtnSecenekler->setMenu(PopupMenu);
        f->BitBtnSecenekler->show();
    }
    f->LabelBaslik->setText(Title);
    f->LabelNotify->setText(Text);
    f->ClickID = ClickID;
    f->setToolTip(ClickID);
    f->Sure = Duration;
    // Invalid or black colours mean the defaults, so pure black cannot be given per call.
    f->BaslangicRengi = Start.isValid() && Start != QColor(Qt::black) ? Start : StartColor;
    f->BitisRengi = End.isValid() && End != QColor(Qt::black) ? End : EndColor;
    f->Genislik = NotifyWidth;
    f->Yukseklik = 0;
    f->KontrolleriYerlestir();

    const QRect a = CalismaAlani();
    // Column 1's left edge is one width in from the right: a 1920-wide area at x 0 with width 300
    // puts column 1 at 1620, column 2 at 1320. Ust starts at the run's bottom edge and growing
    // moves it up.
    f->Sol = a.x() + a.width() - NotifyWidth * sutun;
    f->Ust = a.y() + a.height() - NotifyHeight * (satir - 1);
    f->Gecen = 0;
    f->Durum = TNotifyForm::Buyuyor;
    f->GeometriUygula();
    f->show();

    if (!FAnimasyonTimer.isActive())
        FAnimasyonTimer.start();
}

void TMvNotify::NotifyAnimasyon() {
    // A tick does not start while another is still running.
    if (FAdimda)
        return;
    FAdimda = true;
    for (const QPointer<TNotifyForm>& p : FPencereler) {
        TNotifyForm* f = p.data();
        if (!f)
            continue;
        switch (f->Durum) {
        case TNotifyForm::Buyuyor:
            if (f->Yukseklik < f->TamYukseklik()) {
                const int adim = qMin(kAdimPiksel, f->TamYukseklik() - f->Yukseklik);
                f->Ust -= adim;
                f->Yukseklik += adim;
                f->GeometriUygula();
            } else {
                f->Durum = TNotifyForm::Bekliyor;
            }
            break;
        case TNotifyForm::Bekliyor:
            // Duration -1 waits until CloseNotify or the window closes it.
            if (f->Sure == -1)
                break;
            // Counts time in 20 ms steps: Duration 3000 waits 150 ticks.
            if (f->Gecen < f->Sure)
                f->Gecen += kAnimasyonMs;
            else
                f->Durum = TNotifyForm::Kuculuyor;
            break;
        case TNotifyForm::Kuculuyor:
            if (f->Yukseklik > 0) {
                const int adim = qMin(kAdimPiksel, f->Yukseklik);
                f->Ust += adim;
                f->Yukseklik -= adim;
                f->GeometriUygula();
            } else {
                f->Durum = TNotifyForm::Bitti;
                yerBirak(f);
                // Slots are freed at once; the close is queued so the window does not close while
                // this loop walks FPencereler.
                QMetaObject::invokeMethod(f, &QWidget::close, Qt::QueuedConnection);
            }
            break;
        default: break;
        }
    }
    FAdimda = false;
    if (Pencereler().isEmpty())
        FAnimasyonTimer.stop();
}

void TMvNotify::PencereKapandi(TNotifyForm* Form) {
    yerBirak(Form);
    // Only a window found in the list lowers FGosterilen, so the count stays tied to the list.
    for (qsizetype i = 0; i < FPencereler.size(); ++i)
        if (FPencereler[i] == Form) {
            FPencereler.removeAt(i);
            --FGosterilen;
            break;
        }
    if (Pencereler().isEmpty())
        FAnimasyonTimer.stop();
}

void TMvNotify::PencereTiklandi(TNotifyForm* Form) {
    // The click handler may close or delete the form, so the pointer is checked before closing.
    QPointer<TNotifyForm> f(Form);
    if (OnMvNotifyClick)
        OnMvNotifyClick(Form, Form->ClickID);
    if (f)
        f->close();
}

bool TMvNotify::MetniYenile(const QString& Text, const QString& YeniText) {
    for (const QPointer<TNotifyForm>& p : FPencereler) {
        TNotifyForm* f = p.data();
        // Only growing or waiting pop-ups whose text matches exactly; the first match resets its
        // wait so it stays a full Duration. Failing that, the first queued entry with that text
        // changes.
        if (!f || (f->Durum != TNotifyForm::Buyuyor && f->Durum != TNotifyForm::Bekliyor) ||
            f->LabelNotify->text() != Text)
            continue;
        f->LabelNotify->setText(YeniText);
        f->Gecen = 0;
        return true;
    }
    for (TKuyrukKaydi& k : FKuyruk)
        if (k.Text == Text) {
            k.Text = YeniText;
            return true;
        }
    return false;
}

void TMvNotify::CloseNotify(const QString& ClickID) {
    for (const QPointer<TNotifyForm>& p : FPencereler) {
        TNotifyForm* f = p.data();
        if (!f || f->Durum == TNotifyForm::Bitti)
            continue;
        if (ClickID == QLatin1String("-1") || f->ClickID == ClickID) {
            // "-1" closes every pop-up; the next tick starts shrinking.
            f->Gecen = f->Sure;
            f->Durum = TNotifyForm::Kuculuyor;
        }
    }
}

void TMvNotify::ClearNotify() {
    // Emptying the queue first keeps freed slots from being refilled by pending requests.
    FKuyruk.clear();
    CloseNotify(QStringLiteral("-1"));
}

void TMvNotify::QueueTimer() {
    int satir = 0, sutun = 0;
    // First in, first out: an entry that does not fit stops the loop, so smaller ones behind it
    // wait too.
    while (!siniraUlasildi() && !FKuyruk.empty() && bosYerBul(satir, sutun, gerekenSatir(FKuyruk.front().Text))) {
        TKuyrukKaydi k = std::move(FKuyruk.front());
        FKuyruk.pop_front();
        Notify(k.Title, k.Text, k.ClickID, k.Duration, k.Start, k.End, k.ShowOptions, k.Sound);
    }
}
