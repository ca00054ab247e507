#pragma once
// TMvNotify: small borderless notifications stacked from the bottom-right
// corner of the screen's work area. Each slides up, waits its duration,
// slides down and disappears; a click on its text reports its click id
// through OnMvNotifyClick. Notifications beyond MaxNotify wait in a queue
// that a 10-second timer works off. Everything runs on the main thread.
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

class QMenu;
class TNotifyForm;

class TMvNotify : public QObject {
    Q_OBJECT

public:
    explicit TMvNotify(QObject* Ust = nullptr);
    ~TMvNotify() override;

    // Colour numbers of the system's colour values (blue in the high byte).
    static QColor RenkNumarasi(int Renk);

    int NotifyWidth = 150;
    int NotifyHeight = 150;
    QColor StartColor = RenkNumarasi(15921131);
    QColor EndColor = RenkNumarasi(12093776);
    QMenu* PopupMenu = nullptr;
    int MaxNotify = -1;   // -1: no limit
    std::function<void(QObject* Sender, const QString& ClickID)> OnMvNotifyClick;
    // The work area the pop-ups are stacked in; the primary screen's
    // available geometry when unset.
    std::function<QRect()> CalismaAlaniAl;

    // Duration in ms (-1: until closed); an invalid colour takes the
    // component's; an empty sound name plays none.
    void Notify(const QString& Title, const QString& Text, const QString& ClickID, int Duration,
                const QColor& Start = QColor(), const QColor& End = QColor(), bool ShowOptions = false,
                const QString& Sound = QString());
    void ShowNotify(const QString& Title, const QString& Text, const QString& ClickID, int Duration,
                    const QColor& Start = QColor(), const QColor& End = QColor(), bool ShowOptions = false);
    // The pop-up (shown and not yet closing, or waiting in the queue) whose
    // text is Text gets YeniText, and its wait starts again: one notice that
    // counts what repeats instead of a new one each time. False when no
    // such pop-up is there.
    bool MetniYenile(const QString& Text, const QString& YeniText);
    // Starts closing the pop-ups that carry the click id; "-1" closes all.
    void CloseNotify(const QString& ClickID);
    // Empties the queue and closes every pop-up.
    void ClearNotify();
    void QueueTimer();
    // One animation step over every pop-up.
    void NotifyAnimasyon();

    int GosterilenSayisi() const { return FGosterilen; }
    int KuyrukUzunlugu() const { return static_cast<int>(FKuyruk.size()); }
    // The pop-ups alive, in the order they were shown.
    QList<TNotifyForm*> Pencereler() const;
    QRect CalismaAlani() const;
    const QTimer& KuyrukZamanlayici() const { return FKuyrukTimer; }
    const QTimer& AnimasyonZamanlayici() const { return FAnimasyonTimer; }

    // The pop-up tells its owner it has closed: its slot and count are given back.
    void PencereKapandi(TNotifyForm* Form);
    void PencereTiklandi(TNotifyForm* Form);

private:
    struct TKuyrukKaydi {
        QString Title, Text, ClickID;
        int Duration = 0;
        QColor Start, End;
        bool ShowOptions = false;
        QString Sound;
    };
    bool siniraUlasildi() const;
    // The slots one above the other a pop-up of this text needs.
    int gerekenSatir(const QString& Text) const;
    // The first place of Satirlar free slots one above the other.
    bool bosYerBul(int& Satir, int& Sutun, int Satirlar = 1) const;
    void kuyrugaEkle(TKuyrukKaydi Kayit);

    int FGosterilen = 0;
    std::deque<TKuyrukKaydi> FKuyruk;
    QTimer FKuyrukTimer;
    QTimer FAnimasyonTimer;
    QList<QPointer<TNotifyForm>> FPencereler;
    bool FAdimda = false;
};
