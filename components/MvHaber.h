#pragma once
// TMvHaber: the news notice. Every few days, at a random moment, it asks
// the maker's news service (over HTTPS, on a worker thread) whether a
// notice is to be shown, and shows the notice page's window at the time the
// service names. Its state survives restarts in "haberayar.dat" in the
// program folder: line 1 the MD5 (upper-case hex) of line 2 with its CR LF,
// line 2 the Base64 of the state list (lines joined by CR LF, with a final
// CR LF); the list's first line is "MORDAVENHABERAYAR".
#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

inline constexpr QEvent::Type WM_HABERHAZIR = static_cast<QEvent::Type>(QEvent::User + 0x1400);

// The notice window: the client size given, centred in the work area (and
// never larger than it), the main window's caption; it shows the notice's
// address and, a second later, opens it in the desktop's browser.
class TBrowserF : public QWidget {
    Q_OBJECT
public:
    TBrowserF(const QString& Adres, int Genislik, int Yukseklik);
    QLabel* LabelAdres;
    QTimer TimerNavigate;
    QString Adres() const { return adres_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString adres_;
    QSize boy_;
};

class TMvHaber : public QObject {
    Q_OBJECT
public:
    explicit TMvHaber(QObject* parent = nullptr);
    ~TMvHaber() override;

    static QString Baslik() { return QStringLiteral("MORDAVENHABERAYAR"); }

    void Baslat(const QString& ProgramKodu, const QString& ProgramSurumu, const QString& Dil);
    bool HaberVarMi() const;
    void HaberGoster();

    // The state file's bytes for a state list, and the list of a file's
    // bytes (empty when the digest or the header does not match).
    static QByteArray DosyaIcerigi(const QStringList& Liste);
    static QStringList DosyaOku(const QByteArray& Icerik);
    static QStringList VarsayilanAyarlar();

    QString DosyaAdi;   // the program folder's "haberayar.dat" unless set
    QStringList Ayarlar() const;
    QString Ayar(const QString& Anahtar) const;
    void AyarYaz(const QString& Anahtar, const QString& Deger);
    void AyarKaydet();
    void AyarYukle();

    // The timer's handler.
    void ZamanKontrol();
    void BaglantiPlanla();
    // The worker's body (run on the worker thread by ZamanKontrol).
    void IstekGonder();
    const QTimer& Zamanlayici() const { return timer_; }
    bool IstekYapildi() const { return istekYapildi_; }
    // Waits for a running worker to end (tests, closing).
    void IsciBekle();
    bool IsciCalisiyor() const { return isci_ && !isci_->isFinished(); }
    TBrowserF* SonPencere() const { return pencere_; }
    // Called on the main thread when a reply with a notice was stored.
    std::function<void()> OnHaberHazir;

protected:
    bool event(QEvent* e) override;

private:
    QStringList liste_;
    mutable QMutex kilit_;
    QString kod_, surum_, dil_;
    QTimer timer_;
    QThread* isci_ = nullptr;
    bool istekYapildi_ = false;
    QPointer<TBrowserF> pencere_;
};
