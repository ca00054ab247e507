/*
 * Stores each note as its own CP1254 key=value file in NotDizini and shows it in a TMvNot1F window
 * that is a direct child of ParentForm. The notlar functions parse and write those files and map
 * their keys to TNotBilgisi. TMvNot loads windows from the folder, shows or hides them while
 * writing D_GOSTER back, and saves their positions. On each timer tick it rings the notes whose
 * alarm time has passed. The folder and window operations throw std::runtime_error when ParentForm
 * is unset.
 */
#include "components/MvNot.h"

#include "components/MvNot1U.h"
#include "components/MVFormHeader.h"
#include "components/MvNot2U.h"
#include "components/NotListeU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "platform/sys/Clock.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>

#include <cmath>
#include <stdexcept>

// An invalid time gives no moment. A note without a date uses the given day, so 08:00 with no
// D_TARIH means 08:00 on whatever day is passed in.
std::optional<QDateTime> TNotBilgisi::Zamani(const QDate& Bugun) const {
    if (!SaatGecerli || Saat < 0 || Saat > 23 || Dakika < 0 || Dakika > 59)
        return std::nullopt;
    return QDateTime(Tarih.value_or(Bugun), QTime(Saat, Dakika));
}

namespace notlar {

namespace {
// Day 0 of the stored day numbers; D_TARIH counts whole days from here.
const QDate kSifirGunu(1899, 12, 30);
}

Satirlar SatirlariAyir(const QByteArray& Veri) {
    Satirlar l;
    const QString metin = text::fromCp1254(Veri);
    // Blank lines are skipped and the key is split at the first "=", so values may contain "=". A
    // line without "=" becomes a key with an empty value.
    for (QString s : metin.split(QLatin1Char('\n'))) {
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
        if (s.isEmpty())
            continue;
        const int e = s.indexOf(QLatin1Char('='));
        if (e < 0)
            l.emplace_back(s, QString());
        else
            l.emplace_back(s.left(e), s.mid(e + 1));
    }
    return l;
}

QByteArray SatirlariBirlestir(const Satirlar& Satirlar) {
    QString metin;
    for (const auto& [a, d] : Satirlar)
        metin += a + QLatin1Char('=') + d + QStringLiteral("\r\n");
    return text::toCp1254(metin);
}

// Matching is case-insensitive, and with duplicate keys the first wins. *Var tells a missing key
// apart from an empty value.
QString Deger(const Satirlar& Satirlar, const QString& Anahtar, bool* Var) {
    for (const auto& [a, d] : Satirlar)
        if (a.compare(Anahtar, Qt::CaseInsensitive) == 0) {
            if (Var)
                *Var = true;
            return d;
        }
    if (Var)
        *Var = false;
    return {};
}

void DegerYaz(Satirlar& Satirlar, const QString& Anahtar, const QString& Deger) {
    for (auto& [a, d] : Satirlar)
        if (a.compare(Anahtar, Qt::CaseInsensitive) == 0) {
            d = Deger;
            return;
        }
    Satirlar.emplace_back(Anahtar, Deger);
}

bool Bayrak(const QString& Deger) {
    // Only "0" and "False" (in any case) are false. Any other text, including empty, is true, so
    // both "-1" and "True" read as set.
    const QString d = Deger.trimmed();
    if (d == QLatin1String("0") || d.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return true;
}

std::optional<QDate> TarihOku(const QString& Deger) {
    QString d = Deger.trimmed();
    // A comma decimal separator is accepted and the fraction is dropped, so "2,9" gives day 2,
    // which is 1900-01-01. Values outside 2..2958465 give no date.
    d.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = d.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 2 || v > 2958465)
        return std::nullopt;
    return kSifirGunu.addDays(static_cast<qint64>(std::floor(v)));
}

QString TarihYaz(const QDate& Tarih) { return QString::number(kSifirGunu.daysTo(Tarih)); }

QString EncodeLineBreak(const QString& Metin) {
    QString m = Metin;
    // CR LF is replaced first so it becomes one "^M", not two.
    m.replace(QStringLiteral("\r\n"), QStringLiteral("^M"));
    m.replace(QLatin1Char('\r'), QStringLiteral("^M"));
    m.replace(QLatin1Char('\n'), QStringLiteral("^M"));
    return m;
}

QString DecodeLineBreak(const QString& Metin) {
    QString m = Metin;
    m.replace(QStringLiteral("^M"), QStringLiteral("\r\n"));
    return m;
}

QString DosyaAdi(const QDateTime& An, int Rastgele) {
    // The millisecond timestamp comes first, so names sort by creation time. The random suffix
    // separates notes made in the same millisecond.
    return An.toString(QStringLiteral("yyyyMMdd_hhmmsszzz_")) + QString::number(Rastgele) + QStringLiteral(".INI");
}

namespace {
int sayi(const Satirlar& s, const char* a, int varsayilan, bool* gecerli = nullptr) {
    bool ok = false;
    // Only ever clears *gecerli. Oku passes SaatGecerli for both hour and minute, so one
    // unparsable part marks the whole time invalid.
    const int v = Deger(s, QString::fromLatin1(a)).trimmed().toInt(&ok);
    if (gecerli && !ok)
        *gecerli = false;
    return ok ? v : varsayilan;
}
} // namespace

TNotBilgisi Oku(const Satirlar& s) {
    TNotBilgisi n;
    n.Ust = sayi(s, "D_UST", 0);
    n.Sol = sayi(s, "D_SOL", 0);
    n.Tarih = TarihOku(Deger(s, QStringLiteral("D_TARIH")));
    // The hour defaults to 8 and the minute to 0 when they are missing or unreadable.
    n.Saat = sayi(s, "D_SAAT1", 8, &n.SaatGecerli);
    n.Dakika = sayi(s, "D_SAAT2", 0, &n.SaatGecerli);
    n.Alarm = Bayrak(Deger(s, QStringLiteral("D_ALARM")));
    n.Goster = Bayrak(Deger(s, QStringLiteral("D_GOSTER")));
    n.Not = DecodeLineBreak(Deger(s, QStringLiteral("D_NOT")));
    return n;
}

void Yaz(Satirlar& s, const TNotBilgisi& n) {
    DegerYaz(s, QStringLiteral("D_UST"), QString::number(n.Ust));
    DegerYaz(s, QStringLiteral("D_SOL"), QString::number(n.Sol));
    DegerYaz(s, QStringLiteral("D_TARIH"), n.Tarih ? TarihYaz(*n.Tarih) : QString());
    // Hour and minute are zero-padded to two digits, so 8 becomes "08". Flags are written as -1 or
    // 0.
    DegerYaz(s, QStringLiteral("D_SAAT1"), QStringLiteral("%1").arg(n.Saat, 2, 10, QLatin1Char('0')));
    DegerYaz(s, QStringLiteral("D_SAAT2"), QStringLiteral("%1").arg(n.Dakika, 2, 10, QLatin1Char('0')));
    DegerYaz(s, QStringLiteral("D_ALARM"), n.Alarm ? QStringLiteral("-1") : QStringLiteral("0"));
    DegerYaz(s, QStringLiteral("D_NOT"), EncodeLineBreak(n.Not));
    DegerYaz(s, QStringLiteral("D_GOSTER"), n.Goster ? QStringLiteral("-1") : QStringLiteral("0"));
}

std::optional<Satirlar> DosyaOku(const QString& Dosya) {
    QFile f(Dosya);
    // A missing or unreadable file gives no lines, and callers treat that as a deleted note.
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SatirlariAyir(f.readAll());
}

bool DosyaYaz(const QString& Dosya, const Satirlar& s) {
    // The note's folder is created if needed before writing.
    QDir().mkpath(QFileInfo(Dosya).absolutePath());
    return sys::writeWholeFile(Dosya, SatirlariBirlestir(s));
}

} // namespace notlar

QString YeniNotDosyasi(const QString& Dizin) {
    QString d;
    do {
        // Dizin is joined without a separator, so it must already end with one. The loop draws new
        // names until one is unused.
        d = Dizin + notlar::DosyaAdi(sys::Clock::currentDateTime(),
                                     static_cast<int>(QRandomGenerator::global()->bounded(10000)));
    } while (QFileInfo::exists(d));
    return d;
}

void NotDosyasiYokMesaji() {
    MesajKutusu(QStringLiteral("Not Dosyası bulunamadı. Silinmiş olabilir!.."), QStringLiteral("Dikkat"),
                MB_OK + MB_ICONWARNING);
}

// ---------------------------------------------------------------------------

TMvNot::TMvNot(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("MvNot1"));
    timer_.setInterval(aralik_);
    connect(&timer_, &QTimer::timeout, this, &TMvNot::AlarmKontrol);
}

TMvNot::~TMvNot() = default;

void TMvNot::SetKontrolAraligi(int Ms) {
    aralik_ = Ms;
    timer_.setInterval(Ms);
    // The timer runs only while the object is active with a positive interval; a zero interval
    // stops it.
    if (aktif_ && Ms > 0)
        timer_.start();
    else
        timer_.stop();
}

void TMvNot::SetActive(bool Deger) {
    aktif_ = Deger;
    if (aktif_ && aralik_ > 0)
        timer_.start();
    else
        timer_.stop();
}

void TMvNot::parentGerekli() const {
    if (!ParentForm)
        throw std::runtime_error("ParentForm belirtilmemiş...");
}

QList<TMvNot1F*> TMvNot::NotPencereleri() const {
    QList<TMvNot1F*> l;
    if (!ParentForm)
        return l;
    // Only direct children whose Tag property is 115, as YeniPencere sets it, count as note
    // windows.
    for (TMvNot1F* w : ParentForm->findChildren<TMvNot1F*>(Qt::FindDirectChildrenOnly))
        if (w->property("Tag").toInt() == 115)
            l << w;
    return l;
}

TMvNot1F* TMvNot::YeniPencere(const QString& Dosya) {
    auto* w = new TMvNot1F(*this, ParentForm);
    w->setWindowTitle(Dosya);
    w->setProperty("Tag", 115);
    return w;
}

void TMvNot::NotlariYukle() {
    parentGerekli();
    // Existing note windows are deleted first, so reloading does not duplicate them.
    for (TMvNot1F* w : NotPencereleri())
        delete w;
    const QDir d(NotDizini);
    const QStringList dosyalar = d.entryList({QStringLiteral("*.INI"), QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    const QRect ekran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    for (const QString& ad : dosyalar) {
        const QString yol = d.filePath(ad);
        const auto s = notlar::DosyaOku(yol);
        if (!s)
            continue;
        TNotBilgisi b = notlar::Oku(*s);
        TMvNot1F* w = YeniPencere(yol);
        int ust = b.Ust, sol = b.Sol;
        if (ekran.isValid()) {
            // A position that would push the window off the primary screen is pulled back 5 px
            // inside. For example, screen height 1080, window 200 and Ust 1000 give 875; smaller
            // values are kept.
            if (ust > ekran.height() - w->height())
                ust = ekran.height() - w->height() - 5;
            if (sol > ekran.width() - w->width())
                sol = ekran.width() - w->width() - 5;
        }
        w->move(sol, ust);
        w->Goruntule(b);
        if (b.Goster)
            w->show();
    }
}

namespace {
void anahtarYaz(const QString& Dosya, const char* Anahtar, const QString& Deger) {
    // A note file that no longer exists is not recreated.
    auto s = notlar::DosyaOku(Dosya);
    if (!s)
        return;
    notlar::DegerYaz(*s, QString::fromLatin1(Anahtar), Deger);
    notlar::DosyaYaz(Dosya, *s);
}
} // namespace

void TMvNot::NotlariGoster() {
    parentGerekli();
    for (TMvNot1F* w : NotPencereleri())
        if (!w->isVisible()) {
            w->show();
            anahtarYaz(w->Dosya(), "D_GOSTER", QStringLiteral("True"));
        }
}

void TMvNot::NotlariGizle() {
    parentGerekli();
    for (TMvNot1F* w : NotPencereleri())
        if (w->isVisible()) {
            w->hide();
            anahtarYaz(w->Dosya(), "D_GOSTER", QStringLiteral("False"));
        }
}

void TMvNot::TumNotlariKaydet() {
    parentGerekli();
    for (TMvNot1F* w : NotPencereleri()) {
        auto s = notlar::DosyaOku(w->Dosya());
        if (!s)
            continue;
        // Only the position is written: the window's y goes to D_UST and x to D_SOL.
        notlar::DegerYaz(*s, QStringLiteral("D_UST"), QString::number(w->y()));
        notlar::DegerYaz(*s, QStringLiteral("D_SOL"), QString::number(w->x()));
        notlar::DosyaYaz(w->Dosya(), *s);
    }
}

void TMvNot::YeniNotEkle(TMVFormHeader* Header) {
    parentGerekli();
    TMvNot2F f(NotDizini, QString(), AnaPencere());
    if (Header)
        f.MVFormHeader1->AssignComponent(Header, false);
    // When DialogGoster is set it runs the dialog instead of exec, and the result is still read
    // from f afterwards.
    if (DialogGoster)
        DialogGoster(&f);
    else
        f.exec();
    if (f.result() != QDialog::Accepted || f.Dosya().isEmpty())
        return;
    TMvNot1F* w = YeniPencere(f.Dosya());
    w->move(0, 0);
    w->Goruntule(f.Bilgi());
    w->show();
}

void TMvNot::NotlariListele(TMVFormHeader* Header) {
    parentGerekli();
    TNotListeF f(*this, AnaPencere());
    if (Header)
        f.MVFormHeader1->AssignComponent(Header, false);
    // liste_ points at the stack dialog only while it runs, so AlarmKontrol can refresh it. It is
    // cleared before f is destroyed.
    liste_ = &f;
    if (DialogGoster)
        DialogGoster(&f);
    else
        f.exec();
    liste_ = nullptr;
}

void TMvNot::AlarmKontrol() {
    if (!ParentForm || !aktif_)
        return;
    bool kapali = false;
    // The session state comes from the OturumKapali hook, or else from the text of ParentForm's
    // Label1. A closed session skips the check.
    if (OturumKapali) {
        kapali = OturumKapali();
    } else if (auto* l = ParentForm->findChild<QLabel*>(QStringLiteral("Label1"))) {
        kapali = l->text() == QLatin1String("Oturum Kapalı");
    }
    if (kapali)
        return;
    const QDateTime simdi = sys::Clock::currentDateTime();
    // Milliseconds are dropped so the comparison works on whole seconds.
    const QDateTime saniye(simdi.date(), QTime(simdi.time().hour(), simdi.time().minute(), simdi.time().second()));
    bool cal = false;
    for (TMvNot1F* w : NotPencereleri()) {
        if (!w->Bilgi().Alarm)
            continue;
        const std::optional<QDateTime> zaman = w->Bilgi().Zamani(simdi.date());
        // Every tick at or after the alarm moment rings the note again while its Alarm flag stays
        // set.
        if (!zaman || saniye < *zaman)
            continue;
        if (!w->isVisible()) {
            w->show();
            anahtarYaz(w->Dosya(), "D_GOSTER", QStringLiteral("-1"));
        }
        w->CalmayaBasla();
        cal = true;
    }
    // There is one beep per tick however many notes ring, and calinanSes_ counts those ticks.
    if (cal) {
        ++calinanSes_;
        QApplication::beep();
    }
    if (liste_)
        liste_->Doldur();
}
