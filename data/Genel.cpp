/*
 * Implements the shared helpers declared in the header: globals for the program clock, the user
 * and the number formats; message and question boxes that map Windows-style flags onto
 * ui::Messages buttons, icons and default answers; dataset helpers, including an ini round trip
 * for memory tables; decimal rounding that works on the 15-digit decimal text of a double; and SQL
 * and text utilities. Both Yuvarla and ParaYuvarla split a value with ondalikRakamlar and rebuild
 * it with ondalikDeger, and PlakaBakiye and HareketTutarlariniYuvarla round through ParaYuvarla.
 * The SQL helpers reach the data module through genel_ic::veriModulu, which throws when D_Genel
 * does not exist.
 */
#include "data/Genel.h"
#include "data/ParaKurallari.h"

#include "data/D_GenelU.h"
#include "data/MvGenelU.h"
#include "platform/text/Turkish.h"

#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/IoError.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QComboBox>
#include <QDebug>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolTip>
#include <QWidget>

#include <charconv>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

QDateTime ProgramZamani;
QDate ProgramTarihi;
QTime ProgramSaati;
std::uint32_t SonTikSayisi = 0;

QDateTime ProgramSimdi() {
    if (!ProgramZamani.isValid())
        return sys::Clock::currentDateTime();
    if (SonTikSayisi == 0)
        return ProgramZamani;
    // The unsigned difference stays correct when the tick counter wraps: SonTikSayisi 0xFFFFFF00
    // and a current count of 0x100 give 512 ms. A negative result, once cast to signed, adds
    // nothing.
    const std::int32_t gecen = std::int32_t(sys::Clock::tickCount() - SonTikSayisi);
    return gecen > 0 ? ProgramZamani.addMSecs(gecen) : ProgramZamani;
}

QString KullaniciAdi;
QString PersonelAdi;
QString PersonelSoyadi;
QString PersonelModu;
QStringList YetkiListesi;
bool YetkiliGiris = false;

// These defaults suit 2 decimals; HassasiyetAyarla rewrites all three globals together.
QString ParaFormati = QStringLiteral(",0.00;-,0.00");
QString SayiFormati = QStringLiteral("0.00;-0.00");
int OndalikBasamak = 2;

bool YetkiVarMi(const QString& YetkiAdi) {
    // The administrator login passes every check before the list is consulted.
    if (YetkiliGiris)
        return true;
    return YetkiListesi.contains(YetkiAdi, Qt::CaseInsensitive);
}

int SonCevap = 0;

namespace {
using ui::Messages;

// Maps ui::Messages answers back to the Windows result numbers; any answer outside the four known
// ones reads as Cancel.
int toId(Messages::Answer a) {
    switch (a) {
    case Messages::Answer::Ok: return IDOK;
    case Messages::Answer::Cancel: return IDCANCEL;
    case Messages::Answer::Yes: return IDYES;
    case Messages::Answer::No: return IDNO;
    }
    return IDCANCEL;
}

// The validation caption: maker, product, " - ", "Bilgi".
const QString& dogrulamaBasligi() {
    static const QString b = QStringLiteral("Mordaven") + ' ' + QStringLiteral("Vandrel") + QStringLiteral(" - ") +
                             QStringLiteral("Bilgi");
    return b;
}

// "^M" in stored and literal messages stands for CR LF.
QString satirSonlariyla(const QString& Mesaj) {
    QString s = Mesaj;
    s.replace(QStringLiteral("^M"), QStringLiteral("\r\n"));
    return s;
}

void balonGoster(const QString& Mesaj, QWidget* Kontrol) { BalonMesaji(Mesaj, Kontrol, QStringLiteral("Bilgi")); }

} // namespace

void BalonMesaji(const QString& Mesaj, QWidget* Kontrol, const QString& Baslik) {
    ui::MessageRecord r;
    r.caption = Baslik;
    r.text = Mesaj;
    r.buttons = Messages::Buttons::Ok;
    r.icon = Messages::Icon::Information;
    r.defaultAnswer = Messages::Answer::Ok;
    r.balloon = true;
    // When Messages::notify reports true, the balloon has been handled there; otherwise a tooltip
    // stands in for it.
    if (Messages::notify(r))
        return;
    // The text is HTML-escaped so that markup characters show literally. CR LF is replaced before
    // lone LF, so each pair gives one break, not two.
    QString html = Mesaj.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    html.replace('\n', QStringLiteral("<br/>"));
    // The tooltip is anchored at the middle of the control's bottom edge, in screen coordinates,
    // so Kontrol must be a valid widget here.
    const QPoint yer = Kontrol->mapToGlobal(QPoint(Kontrol->width() / 2, Kontrol->height()));
    QToolTip::showText(yer, QStringLiteral("<b>") + Baslik.toHtmlEscaped() + QStringLiteral("</b><br/>") + html, Kontrol,
                       QRect(), 5000);
}

int MesajKutusu(const QString& Mesaj, const QString& Baslik, int Bayraklar) {
    using A = Messages::Answer;
    Messages::Buttons dugmeler = Messages::Buttons::Ok;
    std::vector<A> sira{A::Ok};
    // The low four bits pick the button set. sira lists the answers in button order so that the
    // default-button bits can index it; any other value, MB_OK included, leaves OK alone.
    switch (Bayraklar & 0x0F) {
    case MB_OKCANCEL: dugmeler = Messages::Buttons::OkCancel; sira = {A::Ok, A::Cancel}; break;
    case MB_YESNOCANCEL: dugmeler = Messages::Buttons::YesNoCancel; sira = {A::Yes, A::No, A::Cancel}; break;
    case MB_YESNO: dugmeler = Messages::Buttons::YesNo; sira = {A::Yes, A::No}; break;
    default: break;
    }
    Messages::Icon simge = Messages::Icon::Information;
    // Bits 4 to 7 pick the icon; MB_ICONINFORMATION (64) and a missing icon flag both fall to the
    // default Information icon.
    switch (Bayraklar & 0xF0) {
    case MB_ICONHAND: simge = Messages::Icon::Error; break;
    case MB_ICONQUESTION: simge = Messages::Icon::Question; break;
    case MB_ICONEXCLAMATION: simge = Messages::Icon::Warning; break;
    default: break;
    }
    // Bits 8 to 11 give the default button's index: MB_DEFBUTTON2 (256) gives 1, so Yes/No
    // defaults to No. An index past the last button falls back to the first.
    const std::size_t varsayilan = static_cast<std::size_t>((Bayraklar & 0xF00) >> 8);
    const A cevap = varsayilan < sira.size() ? sira[varsayilan] : sira.front();
    return toId(Messages::ask(Baslik, Mesaj, dugmeler, simge, cevap));
}

void MesajGoster(const QString& Mesaj, int Tip, QWidget* Kontrol) {
    const QString metin = satirSonlariyla(Mesaj);
    // Any Tip other than 1 shows a balloon when there is a control; otherwise a box is shown.
    if (Tip != 1 && Kontrol) {
        balonGoster(metin, Kontrol);
        return;
    }
    MesajKutusu(metin, QStringLiteral("Bilgi"), MB_OK + MB_ICONINFORMATION);
}

int BilgiMesaji(const QString& Mesaj) {
    return MesajKutusu(Mesaj, QStringLiteral("Bilgi"), MB_ICONINFORMATION);
}

QString HataMesaji(const std::exception& e) {
    // Database errors supply their own message text; other exceptions use what(), read as UTF-8.
    if (auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

int EvetHayirSor(const QString& Mesaj) {
    return MesajKutusu(Mesaj, QStringLiteral("Soru"), MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2);
}

int MesajSoruIptal(const QString& Mesaj) {
    return MesajKutusu(Mesaj, QStringLiteral("Soru"), MB_YESNOCANCEL + MB_ICONQUESTION);
}

bool DegisiklikSorKapat(db::DataSetBase& DataSet) {
    if (!DataSet.editing())
        return true;
    switch (MesajSoruIptal(QStringLiteral("Yapılan değişiklikler kaydedilsin mi?"))) {
    // Yes counts as done only when ui::runGuarded reports success for the post and the dataset has
    // left edit state. No counts as done when the guarded cancel succeeds. Cancel, or any other
    // answer, keeps the card open.
    case IDYES: return ui::runGuarded([&DataSet] { DataSet.post(); }) && !DataSet.editing();
    case IDNO: return ui::runGuarded([&DataSet] { DataSet.cancel(); });
    default: return false;
    }
}

// The flags are summed, so Ek1 MB_ICONQUESTION and Ek2 MB_DEFBUTTON2 give a question box with No
// as the default.
int SoruKutusu(const QString& Mesaj, int Ek1, int Ek2) {
    return MesajKutusu(Mesaj, QStringLiteral("Soru"), Ek1 + Ek2 + MB_YESNO);
}

int OnaySor(int Tur) {
    switch (Tur) {
    case 1:
        return MesajKutusu(QStringLiteral("Bu kaydı silmek istediğinizden emin misiniz?"), QStringLiteral("Soru"),
                           MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2);
    case 2:
        return MesajKutusu(QStringLiteral("Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"),
                           QStringLiteral("Soru"), MB_YESNOCANCEL + MB_ICONQUESTION);
    default: return 0;
    }
}

bool DegisiklikKaydetSor(db::DataSetBase& DataSet) {
    if (!DataSet.editing())
        return true;
    // The answer is kept in SonCevap so that callers can tell Cancel, or a box closed another way,
    // apart from the handled cases.
    SonCevap = OnaySor(2);
    switch (SonCevap) {
    // Unlike DegisiklikSorKapat, cancel and post run unguarded here, so their exceptions reach the
    // caller.
    case IDNO: DataSet.cancel(); return true;
    case IDYES: DataSet.post(); return true;
    default: return false;
    }
}

void KosulluHata(bool Kosul, const QString& Mesaj, int Tip, QWidget* Kontrol) {
    if (!Kosul)
        return;
    // With a control and a Tip other than 1 no box is shown; the focus change and the abort are
    // the only signs of the failure.
    if (Tip == 1 || !Kontrol)
        MesajKutusu(Mesaj, dogrulamaBasligi(), MB_OK + MB_ICONINFORMATION);
    if (Kontrol)
        KontrolOdakla(Kontrol);
    // Runs after the focus has moved, so the cursor is already on the control when the running
    // handler is ended.
    ui::Abort();
}

void KontrolOdakla(QWidget* Kontrol) {
    if (!Kontrol)
        return;
    QWidget* form = Kontrol->window();
    // Every tab page on the way up to the form comes to the front, the outer
    // ones too, so that the control can be seen. The pages of a bare
    // QStackedWidget are no tab pages: the form decides which of them shows.
    for (QWidget* w = Kontrol; w && w != form; w = w->parentWidget()) {
        // setCurrentWidget receives w, the page itself, which is the direct child of the tab
        // widget's stack.
        auto* yigin = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!yigin)
            continue;
        if (auto* sekmeler = qobject_cast<QTabWidget*>(yigin->parentWidget()))
            sekmeler->setCurrentWidget(w);
    }
    // The focus moves only on a visible, enabled form, and only to a control that accepts focus
    // and is enabled and visible; otherwise switching the tab pages is the only effect.
    if (!form || !form->isVisible() || !form->isEnabled())
        return;
    if (Kontrol->focusPolicy() == Qt::NoFocus || !Kontrol->isEnabled() || !Kontrol->isVisible())
        return;
    Kontrol->setFocus(Qt::OtherFocusReason);
}

QWidget* UstKontrolBul(QWidget* Kontrol, const QMetaObject& Sinif) {
    // A window has no parent below the form, so it gives null. The climb stops before the form, so
    // the form itself is never returned.
    if (!Kontrol || Kontrol->isWindow())
        return nullptr;
    // Sinif.cast(w) is non-null when w is of that class or derives from it.
    for (QWidget* w = Kontrol->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (Sinif.cast(w))
            return w;
    return nullptr;
}

void HassasiyetAyarla(int N) {
    // The format text clamps N to 0..5: N 3 gives ",0.000;-,0.000" and N 0 gives ",0.;-,0.".
    // OndalikBasamak keeps N unclamped, and ParaYuvarla clamps it again.
    const QString zeros = QStringLiteral("00000").left(std::clamp(N, 0, 5));
    ParaFormati = QStringLiteral(",0.") + zeros + QStringLiteral(";-,0.") + zeros;
    SayiFormati = QStringLiteral("0.") + zeros + QStringLiteral(";-0.") + zeros;
    OndalikBasamak = N;
}

QString ProgramKlasoru() { return sys::ProgramFolders::programDir(); }
QString DataDizini() { return sys::ProgramFolders::dataDir(); }
QString IniDizini() { return sys::ProgramFolders::iniDir(); }
QString TempDizini() { return sys::ProgramFolders::tempDir(); }
QString DefDizaynDizini() { return sys::ProgramFolders::defDizaynDir(); }

void YenidenAc(db::DataSetBase& DataSet) {
    DataSet.close();
    DataSet.open();
}

bool DuzenlemedeMi(db::DataSetBase& DataSet) { return DataSet.editing(); }

namespace {

// Day serial of the classic date-time: days since 30.12.1899, the time of
// day as the fraction. Reckoned on the wall clock, so a summer date does
// not move by the daylight-saving hour.
const QDate kSerialEpoch(1899, 12, 30);

double toSerial(const QDate& d, const QTime& t) {
    // An invalid date counts as day 0 and an invalid time as 0, so 12:00 alone gives 0.5 and
    // 31.12.1899 gives 1.
    const double gun = d.isValid() ? static_cast<double>(kSerialEpoch.daysTo(d)) : 0.0;
    const double kesir = t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return gun + kesir;
}

QDateTime fromSerial(double v) {
    // The serial is rounded to whole milliseconds, then split into a day and a time of day,
    // rounding the day toward minus infinity: -0.25 gives 29.12.1899 at 18:00.
    const qint64 ms = std::llround(v * 86400000.0);
    qint64 gun = ms / 86400000;
    qint64 kalan = ms % 86400000;
    if (kalan < 0) {
        kalan += 86400000;
        --gun;
    }
    return QDateTime(kSerialEpoch.addDays(gun), QTime::fromMSecsSinceStartOfDay(static_cast<int>(kalan)));
}

QString exportText(db::Field& f) {
    if (f.isNull())
        return QString();
    switch (f.type()) {
    // Numbers are written with 15 significant digits and a dot, whatever the locale; a true
    // Boolean becomes -1.
    case db::FieldType::Float: return QString::number(f.asFloat(), 'g', 15);
    case db::FieldType::Date: return QString::number(toSerial(f.asDate(), QTime()), 'g', 15);
    case db::FieldType::Time: return QString::number(toSerial(QDate(), f.asTime()), 'g', 15);
    case db::FieldType::DateTime: {
        const QDateTime dt = f.asDateTime();
        return QString::number(toSerial(dt.date(), dt.time()), 'g', 15);
    }
    case db::FieldType::Boolean: return f.value().toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default: return f.asString();
    }
}

// The usual true and false texts: a number (non-zero is true), "True" or
// "False" in any letter case; anything else reads as false.
bool boolText(const QString& text) {
    bool ok = false;
    // A numeric text decides by its value, so "0.0" is false and "-1" is true.
    const double n = text.toDouble(&ok);
    if (ok)
        return n != 0;
    return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// Controls of a dataset disabled for the life of the object.
class ControlsOff {
public:
    // Calls disableControls in the constructor and enableControls in the destructor, so the
    // controls come back even when an exception leaves the scope.
    explicit ControlsOff(db::DataSetBase& ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlsOff() { ds_.enableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    db::DataSetBase& ds_;
};

} // namespace

void MemDataIniKaydet(db::MemTable& Tablo, const QString& Dosya) {
    // The old file stays in place until the new one is complete: its
    // sections are dropped in memory and the whole file is replaced at once
    // on saving, so a failed write leaves the previous records.
    ini::IniFile ini(Dosya);
    // With autosave off, the erased sections and the new keys stay in memory until save().
    ini.setAutoSave(false);
    for (const QString& section : ini.sections())
        ini.eraseSection(section);
    ControlsOff kapali(Tablo);
    // An empty table has no valid position, so the bookmark is restored only when there were
    // records.
    const bool bos = Tablo.isEmpty();
    const db::Bookmark where = Tablo.bookmark();
    Tablo.first();
    int no = 0;
    while (!Tablo.eof()) {
        // Sections are numbered from 1 in table order: RecNo1, RecNo2 and so on.
        ++no;
        const QString section = QStringLiteral("RecNo") + QString::number(no);
        for (int i = 0; i < Tablo.fieldCount(); ++i) {
            db::Field& f = Tablo.field(i);
            // Every field, calculated ones included, is written through exportText; NULL becomes
            // an empty value.
            ini.writeString(section, f.name(), exportText(f));
        }
        Tablo.next();
    }
    if (!bos)
        Tablo.gotoBookmark(where);
    // The save runs after the table's position is restored, so a failed write still leaves the
    // cursor where it was.
    if (!ini.save())
        throw sys::IoError(QStringLiteral("Disk write error: ") + Dosya + QStringLiteral(" (") + ini.errorString() +
                           u')');
}

void MemDataIniYukle(db::MemTable& Tablo, const QString& Dosya, const QString& AnahtarAlan) {
    ini::IniFile ini(Dosya);
    if (!Tablo.active())
        Tablo.open();
    Tablo.emptyTable();
    for (const QString& section : ini.sections()) {
        // Matches can only be records loaded from earlier sections of this file, since the table
        // was emptied above. An empty key value, or no key field, appends a new record.
        const QString anahtar = AnahtarAlan.isEmpty() ? QString() : ini.readString(section, AnahtarAlan, QString());
        if (!anahtar.isEmpty() && Tablo.locate(AnahtarAlan, anahtar))
            Tablo.edit();
        else
            Tablo.append();
        for (const QString& key : ini.keys(section)) {
            db::Field* f = Tablo.findField(key);
            const QString text = ini.readString(section, key, QString());
            // Unknown keys, calculated fields and empty values are skipped, so such a field keeps
            // whatever the new or edited record already holds.
            if (!f || f->calculated() || text.isEmpty())
                continue;
            try {
                switch (f->type()) {
                case db::FieldType::Float: {
                    bool ok = false;
                    const double v = text.toDouble(&ok);
                    // A text that is not a number is dropped without a warning; only an exception
                    // from setValue reaches the catch below.
                    if (ok) f->setValue(v);
                    break;
                }
                case db::FieldType::Date:
                case db::FieldType::Time:
                case db::FieldType::DateTime: {
                    bool ok = false;
                    const double v = text.toDouble(&ok);
                    if (ok) f->setValue(fromSerial(v));
                    break;
                }
                case db::FieldType::Boolean: f->setValue(boolText(text)); break;
                default: f->setValue(text); break;
                }
            } catch (const std::exception& e) {
                // a value that cannot be read is skipped; the rest of the record stays
                qWarning().noquote() << "MemDataIniYukle:" << Dosya << section << key << e.what();
            }
        }
        // Each section is posted on its own before the next is read.
        Tablo.post();
    }
    Tablo.first();
}

// ---------------------------------------------------------------------------
// Numbers and durations

namespace {

// The value's decimal digits: Deger = N * 10^(U - 14), N of 15 digits.
bool ondalikRakamlar(double Deger, qint64& N, int& U) {
    // Scientific notation with 14 digits after the point gives 15 significant digits: 24.255
    // becomes "2.42550000000000e+01", so N = 242550000000000 and U = 1. Only the digits before 'e'
    // are gathered, which skips the point and any sign.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, Deger, std::chars_format::scientific, 14);
    if (r.ec != std::errc())
        return false;
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = s.find('e');
    if (e == std::string_view::npos)
        return false;
    N = 0;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            N = N * 10 + (s[i] - '0');
    U = 0;
    // A '+' after 'e' is stepped over because std::from_chars does not accept a leading plus.
    const auto u = std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), U);
    return u.ec == std::errc();
}

// Q * 10^-B as the nearest double.
double ondalikDeger(qint64 Q, int B) {
    // The decimal text "Qe-B" is parsed, so the result is the double nearest that decimal value: Q
    // 2426 with B 2 gives 24.26.
    const std::string s = std::to_string(Q) + 'e' + std::to_string(-B);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace

double Yuvarla(int Tip, double Deger, int Basamak) {
    // Zero, negatives and NaN give 0, and the negated comparison is what catches NaN; positive
    // infinity comes back unchanged.
    if (!(Deger > 0) || Tip < 0 || Tip > 2)
        return 0;
    qint64 N = 0;
    int U = 0;
    if (!std::isfinite(Deger) || !ondalikRakamlar(Deger, N, U))
        return Deger;
    // Deger * 10^Basamak = N * 10^k
    const int k = U - 14 + Basamak;
    if (k >= 0)   // no decimals beyond the ones kept
        return ondalikDeger(N, 14 - U);
    const int d = -k;
    // For d above 18, 10^d would overflow qint64. N has only 15 digits, so the quotient stays 0
    // and all of N is the remainder.
    qint64 q = 0, r = N, p = 0;   // p == 0: 10^d lies beyond N, far above twice the rest
    if (d <= 18) {
        p = 1;
        for (int i = 0; i < d; ++i)
            p *= 10;
        q = N / p;
        r = N % p;
    }
    switch (Tip) {
    case 0:
        // Half to even: for 24.255, p = 10^11, q = 2425 and 2r = p; q is odd, so it becomes 2426
        // and the result is 24.26. For 24.245, q = 2424 is even and stays, giving 24.24.
        if (p != 0 && (2 * r > p || (2 * r == p && (q % 2) != 0)))
            ++q;
        break;
    case 1: break;
    case 2:
        // Up: any non-zero remainder adds one unit of the last kept place. This holds even when p
        // is 0, so a tiny amount rounds up to 10^-Basamak.
        if (r > 0)
            ++q;
        break;
    }
    return ondalikDeger(q, Basamak);
}

double ParaYuvarla(double Tutar, int Basamak) {
    // Zero, including negative zero, returns 0.0; NaN and infinities come back unchanged.
    if (!std::isfinite(Tutar) || Tutar == 0)
        return std::isfinite(Tutar) ? 0.0 : Tutar;
    // The decimals are clamped to 0..5, whatever OndalikBasamak holds.
    const int b = std::clamp(Basamak, 0, 5);
    const bool eksi = Tutar < 0;
    qint64 N = 0;
    int U = 0;
    // The magnitude is rounded and the sign put back at the end, so a half goes away from zero:
    // -2.5 at 0 decimals gives -3.
    if (!ondalikRakamlar(std::fabs(Tutar), N, U))
        return Tutar;
    // |Tutar| * 10^b = N * 10^k
    const int k = U - 14 + b;
    double sonuc = 0;
    if (k >= 0) {
        sonuc = ondalikDeger(N, 14 - U);
    } else if (-k > 16) {
        sonuc = 0;   // far below half of the last place kept
    } else {
        qint64 p = 1;
        for (int i = 0; i < -k; ++i)
            p *= 10;
        qint64 q = N / p;
        // Half away from zero on the magnitude: 24.255 at 2 decimals drops 11 digits whose
        // remainder 5·10^10 is exactly half of p, so q goes from 2425 to 2426 and the result is
        // 24.26.
        if (2 * (N % p) >= p)
            ++q;
        sonuc = ondalikDeger(q, b);
    }
    return eksi ? -sonuc : sonuc;
}

// Uses the configured OndalikBasamak, which the two-argument form clamps to 5.
double ParaYuvarla(double Tutar) { return ParaYuvarla(Tutar, OndalikBasamak); }

// Both sides are rounded before comparing, so 0.1 + 0.2 equals 0.3 at 2 decimals.
bool ParaEsit(double A, double B) { return ParaYuvarla(A) == ParaYuvarla(B); }

void HareketTutarlariniYuvarla(db::DataSetBase& Hareket) {
    for (const char* ad : {"TOPLAMUCRET", "ODENEN", "EKUCRET"}) {
        db::Field* f = Hareket.findField(QString::fromLatin1(ad));
        if (!f || f->isNull())
            continue;
        const double v = f->asFloat();
        const double y = ParaYuvarla(v);
        // A field is written only when rounding changes it, so a row already at the precision is
        // left untouched.
        if (y != v)
            f->setValue(y);
    }
}

double SureSaniye(const QDate& GirisTarihi, const QDate& CikisTarihi, const QTime& GirisSaati,
                  const QTime& CikisSaati) {
    // Dates count from the serial epoch, with invalid dates as day 0; invalid times are second 0,
    // and milliseconds are dropped.
    auto gunNo = [](const QDate& d) { return d.isValid() ? kSerialEpoch.daysTo(d) : qint64(0); };
    auto saniye = [](const QTime& t) {
        return t.isValid() ? t.hour() * 3600 + t.minute() * 60 + t.second() : 0;
    };
    const qint64 giris = gunNo(GirisTarihi), cikis = gunNo(CikisTarihi);
    const int gs = saniye(GirisSaati), cs = saniye(CikisSaati);
    // Entry on day 10 at 23:00 and exit on day 11 at 01:00 give 86400 + 3600 - 82800 = 7200
    // seconds. Any other same-day case, or an exit on an earlier day, gives 0.
    if (giris == cikis && gs <= cs)
        return cs - gs;
    if (giris >= cikis)
        return 0;
    return static_cast<double>(cikis - giris) * 86400.0 + cs - gs;
}

QString SureMetni(int Saniye) {
    QString s;
    // For example, 90061 seconds split into 1 day, 1 hour and 1 minute, giving "1 Gun 1 Saat 1
    // Dk".
    const int gun = Saniye / 86400;
    const int saat = (Saniye % 86400) / 3600;
    const int dakika = (Saniye % 3600) / 60;
    if (gun > 0)
        s += QString::number(gun) + QStringLiteral(" Gun ");
    if (saat > 0)
        s += QString::number(saat) + QStringLiteral(" Saat ");
    if (dakika > 0)
        s += QString::number(dakika) + QStringLiteral(" Dk");
    else
        s += QStringLiteral("0 Dk");
    return s;
}

QString SifirDoldur(const QString& Metin, const QString& Ayar) {
    // Only the first character of the setting counts, so the width is at most 9: a setting
    // starting with "8" pads "123" to "00000123", and a leading 0 means no padding.
    const int basamak = !Ayar.isEmpty() && Ayar.at(0) >= '0' && Ayar.at(0) <= '9' ? Ayar.at(0).digitValue() : 0;
    if (basamak == 0)
        return Metin;
    // A number longer than the width stays whole: cutting its first digits
    // would print the number of an earlier receipt.
    return Metin.rightJustified(basamak, '0', false);
}

// ---------------------------------------------------------------------------
// SQL helpers

namespace genel_ic {

QString degerMetni(const QVariant& v) {
    // Invalid and null variants give an empty text. Doubles use 15 significant digits with a
    // decimal comma: 12.5 gives "12,5".
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15).replace('.', ',');
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

TD_Genel& veriModulu() {
    // Throws instead of using a null D_Genel, so callers of the SQL helpers receive a
    // std::logic_error.
    if (!D_Genel)
        throw std::logic_error("The data module D_Genel is not created");
    return *D_Genel;
}

} // namespace genel_ic

QString TarihSqlMetni(const QDate& Tarih) {
    // The month names are fixed English abbreviations, whatever the locale.
    static const char* const aylar[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // An empty date is the serial day 0.
    const QDate d = Tarih.isValid() ? Tarih : kSerialEpoch;
    return QString::number(d.day()) + '.' + QLatin1String(aylar[d.month() - 1]) + '.' +
           QString::number(d.year()).rightJustified(4, '0');
}

bool OkunmamisPlaka(const QString& Plaka) {
    const QString p = Plaka.trimmed();
    // Compared after trimming, ignoring letter case.
    return p.isEmpty() || p.compare(QLatin1String("OKUNAMADI"), Qt::CaseInsensitive) == 0;
}

double PlakaBakiye(const QString& Plaka, double HaricKod) {
    // (the unread cars share their plate: none owes another's visit)
    if (OkunmamisPlaka(Plaka))
        return 0;
    db::DataSet& q = genel_ic::veriModulu().GenelQ;
    // GenelQ is shared, so it is closed before its SQL is replaced and closed again after reading.
    q.close();
    // Only the movements that still owe (the others add nothing), through
    // the index that holds just those: the cost does not grow with the
    // plate's past visits. A movement that carries its charge while it is
    // inside (an impounded vehicle's tow fee) is what is being paid now,
    // not an old debt.
    q.setSelectSql(QStringLiteral("SELECT TOPLAMUCRET, ODENEN FROM HAREKET "
                                  "WHERE IIF(COALESCE(TOPLAMUCRET, 0) <> COALESCE(ODENEN, 0), PLAKA, NULL)=:PLAKA "
                                  "AND BLHRKKODU <> :HARIC"));
    q.setParam(QStringLiteral("PLAKA"), Plaka);
    // HaricKod of 0 or below becomes -1 in the filter.
    q.setParam(QStringLiteral("HARIC"), HaricKod > 0 ? HaricKod : -1.0);
    q.open();
    // What the plate really owes: the exact sum over its rows (rows stored
    // with parts of the unit before amounts were kept at the site's
    // precision included), rounded once.
    double toplam = 0;
    for (q.first(); !q.eof(); q.next()) {
        const double ucret = q.fieldByName(QStringLiteral("TOPLAMUCRET")).toDouble().value_or(0.0);
        const double odenen = q.fieldByName(QStringLiteral("ODENEN")).toDouble().value_or(0.0);
        // (on the decimal values, so that no binary remainder piles up)
        toplam = ParaYuvarla(toplam + ParaYuvarla(ucret, 5) - ParaYuvarla(odenen, 5), 5);
    }
    q.close();
    // Only the final total is brought to the shown precision, by BakiyeYuvarla.
    return BakiyeYuvarla(toplam);
}

void TarifeListesiDoldur(QComboBox* Combo, QStringList* Isimler, QStringList* Kodlar) {
    db::DataSet& q = genel_ic::veriModulu().QTarife;
    // Reopened so that each call reads the current tariffs.
    YenidenAc(q);
    QStringList adlar, kodlar;
    for (q.first(); !q.eof(); q.next()) {
        adlar << q.fieldByName(QStringLiteral("TANIMI")).asString();
        kodlar << q.fieldByName(QStringLiteral("BLUCRKODU")).asString();
    }
    // When Isimler is given, the names go to that list and the combo's items are left as they are,
    // though the combo's selection is still set below.
    if (Isimler)
        *Isimler = adlar;
    else if (Combo) {
        Combo->clear();
        Combo->addItems(adlar);
    }
    if (Kodlar)
        *Kodlar = kodlar;
    if (Combo)
        Combo->setCurrentIndex(Combo->count() > 0 ? 0 : -1);
}

void TekSqlCalistir(db::Statement& Komut, const QString& Sql, const QString& Varsayilan, bool Kapat, bool Onayla,
                    QString& Sonuc) {
    // Sonuc gets the default first, so it still holds the default when an error is caught.
    Sonuc = Varsayilan;
    try {
        Komut.close();
        Komut.prepare(Sql);
        Komut.execute();
        db::Transaction* tr = Komut.transaction();
        // Commits after execute and before the fetch; commitRetaining keeps the transaction
        // context.
        if (Onayla && tr && tr->active())
            tr->commitRetaining();
        // Only column 0 of the first row is read, and a NULL there keeps the default.
        if (Komut.columnCount() > 0 && Komut.fetch() && !Komut.isNull(0))
            Sonuc = genel_ic::degerMetni(Komut.value(0));
        if (Kapat)
            Komut.close();
    } catch (const std::exception& e) {
        qWarning().noquote() << "TekSqlCalistir:" << e.what();
    }
}

// ---------------------------------------------------------------------------
// Text conversions

QString TurkceBuyukYaz(const QString& Metin) {
    QString s = Metin;
    // Apostrophes stay as they are; every other character goes through TurkceBuyukHarf.
    for (QChar& c : s)
        if (c != QLatin1Char('\''))
            c = TurkceBuyukHarf(c);
    return s;
}

QString TurkceKarakterSil(const QString& Metin) {
    // asciiFold replaces the Turkish letters, then CR and LF each become a blank, so a CR LF pair
    // turns into two blanks.
    QString s = text::asciiFold(Metin);
    s.replace('\r', ' ');
    s.replace('\n', ' ');
    return s;
}

QString SmsMetinTemizle(const QString& Metin) {
    QString s = Metin;
    for (QChar& c : s)
        if (c == '\t' || c == '"' || c == '\'' || c == '<' || c == '>' || c == QChar(0x00B4))
            c = ' ';
    s = text::asciiFold(s);
    // Only CR LF pairs become one blank here; a lone CR or LF stays.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return s;
}

QString GsmNumaraDuzelt(const QString& Numara) {
    const QString hatali = QStringLiteral("????????????");
    if (Numara.trimmed().isEmpty())
        return hatali;
    QString n;
    // Every non-digit is dropped, so blanks, dashes, brackets and a leading + all vanish.
    for (QChar c : Numara)
        if (c >= '0' && c <= '9')
            n += c;
    // A number that starts with 5 and has more than five digits gets the leading 0: "5321234567"
    // becomes "05321234567".
    if (n.size() > 5 && n.startsWith('5'))
        n.prepend('0');
    // The dash goes in at 4 before the one at 1, so the first insert does not shift the second
    // position: "05321234567" becomes "0-532-1234567", and the prefixed 9 gives "90-532-1234567".
    if (n.size() == 11 && n.startsWith(QStringLiteral("05"))) {
        n.insert(4, '-');
        n.insert(1, '-');
        return '9' + n;
    }
    // A number that already starts with 90 gets dashes at 5, then at 2: "905321234567" becomes
    // "90-532-1234567".
    if (n.size() == 12 && n.startsWith(QStringLiteral("905"))) {
        n.insert(5, '-');
        n.insert(2, '-');
        return n;
    }
    return hatali;
}
