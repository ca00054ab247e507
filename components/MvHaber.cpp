/*
 * Keeps the news-notice state as a key=value list guarded by a mutex, and loads and saves it
 * through a digest-checked Base64 file. A single-shot timer decides when to contact the service
 * and when to show a notice. Baslat loads the state and starts the timer only when a check is due
 * or a notice is pending. ZamanKontrol then either opens the notice window or starts one worker
 * thread running IstekGonder. The worker rewrites and saves the whole list, then posts
 * WM_HABERHAZIR so the main thread restarts the timer and shows the notice at its stored moment.
 */
#include "components/MvHaber.h"

#include "components/MvWebServis.h"
#include "data/GenelForm.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString md5(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex().toUpper());
}

// Keys match case-insensitively on the prefix "KEY=". The first matching line wins, and a missing
// key gives an empty string.
QString deger(const QStringList& l, const QString& a) {
    const QString on = a + QLatin1Char('=');
    for (const QString& s : l)
        if (s.startsWith(on, Qt::CaseInsensitive))
            return s.mid(on.size());
    return {};
}

// Replaces the first matching line or appends a new one, so writing never duplicates a key.
void yaz(QStringList& l, const QString& a, const QString& d) {
    const QString on = a + QLatin1Char('=');
    for (QString& s : l)
        if (s.startsWith(on, Qt::CaseInsensitive)) {
            s = on + d;
            return;
        }
    l << on + d;
}

// A missing or non-numeric value gives 0 and sets *ok to false.
int sayi(const QStringList& l, const char* a, bool* ok) { return deger(l, QString::fromLatin1(a)).trimmed().toInt(ok); }

// A stored moment; one hour ago when a part is -1, the moment is invalid or
// more than a day away from now.
QDateTime zaman(const QStringList& l, const char* on, const QDateTime& simdi) {
    const QString o = QString::fromLatin1(on);
    bool a = false, b = false, c = false, d = false, e = false;
    const int y = deger(l, o + QStringLiteral("YIL")).toInt(&a), m = deger(l, o + QStringLiteral("AY")).toInt(&b),
              g = deger(l, o + QStringLiteral("GUN")).toInt(&c), s = deger(l, o + QStringLiteral("SAAT")).toInt(&d),
              dk = deger(l, o + QStringLiteral("DAKIKA")).toInt(&e);
    // The one-hour-ago fallback makes the caller's "simdi > moment" test true, so an unreadable or
    // stale moment acts at once rather than never.
    const QDateTime t(QDate(y, m, g), QTime(s, dk));
    if (!(a && b && c && d && e) || y < 0 || m < 0 || g < 0 || s < 0 || dk < 0 || !t.isValid() ||
        qAbs(t.secsTo(simdi)) > 24 * 3600)
        return simdi.addSecs(-3600);
    return t;
}

} // namespace

// ---------------------------------------------------------------------------

TBrowserF::TBrowserF(const QString& Adres, int Genislik, int Yukseklik)
    : QWidget(nullptr, Qt::Window), adres_(Adres), boy_(Genislik, Yukseklik) {
    setObjectName(QStringLiteral("BrowserF"));
    // The window deletes itself on close, which clears TMvHaber's QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    if (QWidget* ana = AnaPencere())
        setWindowTitle(ana->windowTitle());
    auto* l = new QVBoxLayout(this);
    LabelAdres = new QLabel;
    LabelAdres->setObjectName(QStringLiteral("LabelAdres"));
    LabelAdres->setWordWrap(true);
    LabelAdres->setAlignment(Qt::AlignCenter);
    LabelAdres->setTextFormat(Qt::PlainText);
    LabelAdres->setText(QStringLiteral("Haber sayfası tarayıcıda açılıyor:\n") + Adres);
    LabelAdres->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(LabelAdres);
    // The browser opens one second after showEvent starts this timer, so the window with the
    // address is visible first.
    TimerNavigate.setSingleShot(true);
    TimerNavigate.setInterval(1000);
    connect(&TimerNavigate, &QTimer::timeout, this, [this] { webservis::LinkAc(adres_); });
}

void TBrowserF::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // 1366x768 is used only when no screen is known.
    QRect alan(0, 0, 1366, 768);
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        alan = s->availableGeometry();
    // The frame takes some room too.
    const QSize enFazla = alan.size() - QSize(16, 40);
    // For example, 650x400 in a 1920x1040 work area stays 650x400, while 1000x700 in an 800x600
    // area becomes 784x560. The size never goes below 200x120.
    const QSize b = boy_.boundedTo(enFazla).expandedTo(QSize(200, 120));
    resize(b);
    move(alan.center() - QPoint(b.width() / 2, b.height() / 2));
    raise();
    activateWindow();
    TimerNavigate.start();
}

// ---------------------------------------------------------------------------

TMvHaber::TMvHaber(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("MvHaber1"));
    timer_.setSingleShot(true);
    timer_.setInterval(3000);
    connect(&timer_, &QTimer::timeout, this, &TMvHaber::ZamanKontrol);
}

// The worker calls members of this object, so destruction waits for it first.
TMvHaber::~TMvHaber() { IsciBekle(); }

void TMvHaber::IsciBekle() {
    if (isci_) {
        isci_->wait();
        delete isci_;
        isci_ = nullptr;
    }
}

QStringList TMvHaber::VarsayilanAyarlar() {
    return {Baslik(),
            QStringLiteral("KONTROLYIL=-1"),
            QStringLiteral("KONTROLAY=-1"),
            QStringLiteral("KONTROLGUN=-1"),
            QStringLiteral("KONTROLARALIK=3"),
            QStringLiteral("BAGLAN=0"),
            QStringLiteral("BAGLANTIYIL=-1"),
            QStringLiteral("BAGLANTIAY=-1"),
            QStringLiteral("BAGLANTIGUN=-1"),
            QStringLiteral("BAGLANTISAAT=-1"),
            QStringLiteral("BAGLANTIDAKIKA=-1"),
            QStringLiteral("GOSTER=0"),
            QStringLiteral("GOSTERYIL=-1"),
            QStringLiteral("GOSTERAY=-1"),
            QStringLiteral("GOSTERGUN=-1"),
            QStringLiteral("GOSTERSAAT=-1"),
            QStringLiteral("GOSTERDAKIKA=-1"),
            QStringLiteral("HABERSURUM=0"),
            QStringLiteral("HABERLINK="),
            QStringLiteral("HABERGENISLIK=650"),
            QStringLiteral("HABERYUKSEKLIK=400")};
}

QByteArray TMvHaber::DosyaIcerigi(const QStringList& Liste) {
    // The state text is CP1254-encoded with CR LF line ends before Base64. The digest covers the
    // Base64 line plus its CR LF, which is exactly what DosyaOku recomputes.
    const QByteArray metin = text::toCp1254(Liste.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const QByteArray satir2 = metin.toBase64() + "\r\n";
    return md5(satir2).toLatin1() + "\r\n" + satir2;
}

QStringList TMvHaber::DosyaOku(const QByteArray& Icerik) {
    // Splitting on LF and chopping CR accepts both CR LF and LF files. Trailing blank lines are
    // dropped, and anything other than exactly two lines is rejected.
    QList<QByteArray> satirlar = Icerik.split('\n');
    for (QByteArray& s : satirlar)
        if (s.endsWith('\r'))
            s.chop(1);
    while (!satirlar.isEmpty() && satirlar.last().isEmpty())
        satirlar.removeLast();
    if (satirlar.size() != 2)
        return {};
    if (md5(satirlar[1] + "\r\n") != QString::fromLatin1(satirlar[0]))
        return {};
    // Strict decoding means any invalid Base64 character makes the file count as damaged.
    const auto b64 = QByteArray::fromBase64Encoding(satirlar[1], QByteArray::AbortOnBase64DecodingErrors);
    if (!b64)
        return {};
    QString metin = text::fromCp1254(*b64);
    QStringList l = metin.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    // A list whose first line is not the header is rejected, so the caller falls back to defaults.
    if (l.isEmpty() || l.first() != Baslik())
        return {};
    return l;
}

void TMvHaber::AyarYukle() {
    if (DosyaAdi.isEmpty())
        DosyaAdi = sys::ProgramFolders::programDir() + QStringLiteral("haberayar.dat");
    QStringList l;
    QFile f(DosyaAdi);
    if (f.open(QIODevice::ReadOnly))
        l = DosyaOku(f.readAll());
    // A missing, unreadable or damaged file all lead to the default list.
    if (l.isEmpty())
        l = VarsayilanAyarlar();
    QMutexLocker k(&kilit_);
    liste_ = l;
}

void TMvHaber::AyarKaydet() {
    if (DosyaAdi.isEmpty())
        DosyaAdi = sys::ProgramFolders::programDir() + QStringLiteral("haberayar.dat");
    QByteArray b;
    {
        // The bytes are built under the lock but written after it is released, so the other thread
        // is not held up during the file write.
        QMutexLocker k(&kilit_);
        b = DosyaIcerigi(liste_);
    }
    sys::writeWholeFile(DosyaAdi, b);
}

QStringList TMvHaber::Ayarlar() const {
    QMutexLocker k(&kilit_);
    return liste_;
}

QString TMvHaber::Ayar(const QString& Anahtar) const {
    QMutexLocker k(&kilit_);
    return deger(liste_, Anahtar);
}

void TMvHaber::AyarYaz(const QString& Anahtar, const QString& Deger) {
    QMutexLocker k(&kilit_);
    yaz(liste_, Anahtar, Deger);
}

void TMvHaber::Baslat(const QString& ProgramKodu, const QString& ProgramSurumu, const QString& Dil) {
    AyarYukle();
    kod_ = ProgramKodu;
    surum_ = ProgramSurumu;
    dil_ = Dil;
    const QStringList l = Ayarlar();
    // With a notice pending (GOSTER=1) the timer always starts; otherwise it starts only when a
    // check is due.
    if (deger(l, QStringLiteral("GOSTER")) != QLatin1String("1")) {
        const QDate bugun = sys::Clock::currentDateTime().date();
        bool a = false, b = false, c = false;
        const int y = sayi(l, "KONTROLYIL", &a), m = sayi(l, "KONTROLAY", &b), g = sayi(l, "KONTROLGUN", &c);
        QDate son(y, m, g);
        // An unset or invalid last-check date counts as 100 days ago, so any interval up to 100
        // days is due at once.
        if (!(a && b && c) || y == -1 || m == -1 || g == -1 || !son.isValid())
            son = bugun.addDays(-100);
        bool ok = false;
        int aralik = deger(l, QStringLiteral("KONTROLARALIK")).toInt(&ok);
        // A non-numeric or non-positive interval becomes 1 day.
        if (!ok || aralik <= 0)
            aralik = 1;
        // For example, a last check two days ago with interval 3 gives 2 < 3, so nothing is
        // planned and the timer stays stopped for this run.
        if (son.daysTo(bugun) >= aralik) {
            BaglantiPlanla();
            timer_.start();
        }
    } else {
        timer_.start();
    }
}

void TMvHaber::BaglantiPlanla() {
    // An already planned connection keeps its moment; a new one is planned only when BAGLAN is 0.
    if (Ayar(QStringLiteral("BAGLAN")) != QLatin1String("0"))
        return;
    // bounded(1, 360) excludes 360, so the connection lies 1 to 359 minutes ahead. The moment is
    // saved at once, so a restart keeps it.
    const QDateTime t = sys::Clock::currentDateTime().addSecs(60LL * QRandomGenerator::global()->bounded(1, 360));
    AyarYaz(QStringLiteral("BAGLAN"), QStringLiteral("1"));
    AyarYaz(QStringLiteral("BAGLANTIYIL"), QString::number(t.date().year()));
    AyarYaz(QStringLiteral("BAGLANTIAY"), QString::number(t.date().month()));
    AyarYaz(QStringLiteral("BAGLANTIGUN"), QString::number(t.date().day()));
    AyarYaz(QStringLiteral("BAGLANTISAAT"), QString::number(t.time().hour()));
    AyarYaz(QStringLiteral("BAGLANTIDAKIKA"), QString::number(t.time().minute()));
    AyarKaydet();
}

void TMvHaber::ZamanKontrol() {
    // Each branch that acts returns without restarting the timer. Only the idle path re-arms it,
    // every minute.
    timer_.stop();
    const QDateTime simdi = sys::Clock::currentDateTime();
    const QStringList l = Ayarlar();
    // Showing is checked before connecting. GOSTER is cleared and saved before the window opens,
    // so a restart does not show the notice again.
    if (deger(l, QStringLiteral("GOSTER")) == QLatin1String("1") && simdi > zaman(l, "GOSTER", simdi)) {
        AyarYaz(QStringLiteral("GOSTER"), QStringLiteral("0"));
        AyarKaydet();
        HaberGoster();
        return;
    }
    if (deger(l, QStringLiteral("BAGLAN")) == QLatin1String("1") && simdi > zaman(l, "BAGLANTI", simdi)) {
        AyarYaz(QStringLiteral("BAGLAN"), QStringLiteral("0"));
        AyarKaydet();
        // istekYapildi_ allows one request per object lifetime. Any earlier worker is waited for
        // and freed before the new one starts.
        if (!istekYapildi_) {
            istekYapildi_ = true;
            IsciBekle();
            isci_ = QThread::create([this] { IstekGonder(); });
            isci_->start();
        }
        return;
    }
    timer_.start(60000);
}

void TMvHaber::IstekGonder() {
    // Runs on the worker thread and reaches the shared list only through the locked accessors or
    // under kilit_.
    QStringList l = Ayarlar();
    // The stored link is sent as an MD5 digest of its CP1254 bytes, together with the stored
    // notice number.
    const QString cevap = webservis::HttpPostForm(
        webservis::Adres(QStringLiteral("/musteri/haberservis.php")),
        {QStringLiteral("komut=HABER"), QStringLiteral("programkodu=") + kod_, QStringLiteral("programsurumu=") + surum_,
         QStringLiteral("haberlink=") + md5(text::toCp1254(deger(l, QStringLiteral("HABERLINK")))),
         QStringLiteral("habersurum=") + deger(l, QStringLiteral("HABERSURUM")), QStringLiteral("dil=") + dil_,
         QStringLiteral("dataversiyon=1")});
    // An empty or "ERROR" reply, or a DURUM other than OK, leaves the stored state untouched, so
    // the check repeats once it is due again.
    if (cevap.trimmed().isEmpty() || cevap.startsWith(QLatin1String("ERROR")))
        return;
    const auto c = webservis::Satirlar(cevap);
    if (webservis::Deger(c, QStringLiteral("DURUM")) != QLatin1String("OK"))
        return;
    // ya returns the reply's value for a key, or the given default when the reply leaves that
    // value empty.
    auto ya = [&c](const char* a, const char* v) {
        const QString d = webservis::Deger(c, QString::fromLatin1(a));
        return d.isEmpty() ? QString::fromLatin1(v) : d;
    };
    const bool goster = webservis::Deger(c, QStringLiteral("GOSTER")) == QLatin1String("1");
    // A notice whose page is not an https address on the service's own
    // server is not taken.
    if (goster && !webservis::GuvenliLink(webservis::Deger(c, QStringLiteral("HABERLINK"))))
        return;
    const QDate bugun = sys::Clock::currentDateTime().date();
    // The list is rebuilt from scratch: today becomes the last-check date, and the connection plan
    // is cleared with BAGLAN=0 and zero parts.
    QStringList y{Baslik()};
    y << QStringLiteral("KONTROLYIL=%1").arg(bugun.year()) << QStringLiteral("KONTROLAY=%1").arg(bugun.month())
      << QStringLiteral("KONTROLGUN=%1").arg(bugun.day())
      << QStringLiteral("KONTROLARALIK=") + ya("KONTROLARALIK", "3") << QStringLiteral("BAGLAN=0")
      << QStringLiteral("BAGLANTIYIL=0") << QStringLiteral("BAGLANTIAY=0") << QStringLiteral("BAGLANTIGUN=0")
      << QStringLiteral("BAGLANTISAAT=0") << QStringLiteral("BAGLANTIDAKIKA=0")
      << QStringLiteral("GOSTER=") + ya("GOSTER", "0");
    for (const char* p : {"GOSTERYIL", "GOSTERAY", "GOSTERGUN", "GOSTERSAAT", "GOSTERDAKIKA"})
        y << QString::fromLatin1(p) + QLatin1Char('=') + ya(p, "-1");
    if (goster) {
        y << QStringLiteral("HABERSURUM=") + ya("HABERSURUM", "0")
          << QStringLiteral("HABERLINK=") + webservis::Deger(c, QStringLiteral("HABERLINK"))
          << QStringLiteral("HABERGENISLIK=") + ya("HABERGENISLIK", "650")
          << QStringLiteral("HABERYUKSEKLIK=") + ya("HABERYUKSEKLIK", "400");
    } else {
        // Without a notice, the previous notice fields are carried over from the list read at the
        // start.
        for (const char* p : {"HABERSURUM", "HABERLINK", "HABERGENISLIK", "HABERYUKSEKLIK"})
            y << QString::fromLatin1(p) + QLatin1Char('=') + deger(l, QString::fromLatin1(p));
    }
    {
        QMutexLocker k(&kilit_);
        liste_ = y;
    }
    AyarKaydet();
    // The event is posted to this object, so event() handles it on the thread TMvHaber belongs to,
    // not on the worker.
    if (goster)
        QCoreApplication::postEvent(this, new QEvent(WM_HABERHAZIR));
}

bool TMvHaber::event(QEvent* e) {
    if (e->type() == WM_HABERHAZIR) {
        // Restarting the timer lets ZamanKontrol open the notice once its GOSTER moment has
        // passed.
        timer_.start(3000);
        if (OnHaberHazir)
            OnHaberHazir();
        return true;
    }
    return QObject::event(e);
}

bool TMvHaber::HaberVarMi() const { return !Ayar(QStringLiteral("HABERLINK")).trimmed().isEmpty(); }

void TMvHaber::HaberGoster() {
    const QString link = Ayar(QStringLiteral("HABERLINK")).trimmed();
    // The link is checked again here because it is read from the state file.
    if (link.isEmpty() || !webservis::GuvenliLink(link))
        return;
    bool a = false, b = false;
    int g = Ayar(QStringLiteral("HABERGENISLIK")).toInt(&a), y = Ayar(QStringLiteral("HABERYUKSEKLIK")).toInt(&b);
    // If either size fails to parse, both fall back to 650x400.
    if (!a || !b) {
        g = 650;
        y = 400;
    }
    // An open notice window is closed, and so deleted, before a new one opens.
    if (pencere_)
        pencere_->close();
    pencere_ = new TBrowserF(link, g, y);
    pencere_->show();
}
