// The error log: blocks written through the application's exception
// handler, the roll-over of a full log, switching off, and the file
// helpers the activity log shares.
#include "data/EssExceptionClassU.h"

#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>

#include <bits/functexcept.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <stdexcept>
#include <vector>

namespace {

const QString kSurum = QStringLiteral("Mordaven Vandrel s2.01.01.01");
const QString kBitis = QStringLiteral("><-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<->-<-><");
// One frame: offset in its module, address, and a function name when the
// module exports one; never a module name.
const QRegularExpression kCerceve(QStringLiteral("^\\([0-9A-F]{8,}\\) \\[[0-9A-F]{16}\\]( .+ \\+ \\$[0-9A-F]+)?$"));

void dosyaYaz(const QString& yol, const QByteArray& veri) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(veri), veri.size());
}

QByteArray oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A block split into its parts; the file must hold nothing but whole
// blocks with CR LF line ends.
struct Blok {
    QString baslik;
    QStringList mesaj;
    QStringList yigin;
};

std::vector<Blok> bloklar(const QByteArray& veri) {
    std::vector<Blok> out;
    EXPECT_TRUE(veri.endsWith("\r\n"));
    EXPECT_FALSE(QString::fromLatin1(veri).contains(QRegularExpression("[^\r]\n")));
    QStringList satirlar = text::fromCp1254(veri).split(QStringLiteral("\r\n"));
    satirlar.removeLast();
    int i = 0;
    while (i < satirlar.size()) {
        Blok b;
        b.baslik = satirlar[i++];
        while (i < satirlar.size() && satirlar[i] != QLatin1String("."))
            b.mesaj << satirlar[i++];
        ++i;  // "."
        while (i < satirlar.size() && !satirlar[i].isEmpty())
            b.yigin << satirlar[i++];
        EXPECT_LT(i + 1, satirlar.size());
        if (i + 1 >= satirlar.size())
            break;
        EXPECT_EQ(satirlar[i], QString());
        EXPECT_EQ(satirlar[i + 1], kBitis);
        i += 2;
        out.push_back(b);
    }
    return out;
}

// The application's handler before the logger: records what reaches it.
class HataLoguTest : public ::testing::Test {
protected:
    HataLoguTest() : saat_(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3))) {
        onceki_ = ui::setExceptionHandler([this](const std::exception& e) { gelen_ << QString::fromUtf8(e.what()); });
    }
    ~HataLoguTest() override { ui::setExceptionHandler(std::move(onceki_)); }

    TErrRec secenekler() const {
        TErrRec r;
        r.LogDosyasi = dir_.file("err.txt");
        r.ResimKlasoru = dir_.path();
        r.HemenYaz = true;
        r.AzamiBoyut = 2000000;
        r.Surum = kSurum;
        return r;
    }

    testsupport::TempDir dir_;
    sys::ScopedFakeClock saat_;
    QStringList gelen_;
    ui::ExceptionHandler onceki_;
};

[[gnu::noinline]] void vektorDisinda() {
    std::vector<int> v(3);
    // the standard library throws out_of_range from its own code
    (void)v.at(7);
}

// Throws, after noting its callers (from the caller on, the stack of the
// throw is the same).
[[gnu::noinline]] void cagiranlariNotEdipFirlat(std::vector<quintptr>& cagiranlar) {
    void* c[6];
    const int n = backtrace(c, 6);
    for (int i = 1; i < n; ++i)
        cagiranlar.push_back(reinterpret_cast<quintptr>(c[i]));
    throw std::runtime_error("işaretli");
}

// The offset and the address of a frame line.
std::pair<quintptr, quintptr> cerceve(const QString& satir) {
    const auto m = kCerceve.match(satir);
    if (!m.hasMatch())
        return {0, 0};
    return {satir.mid(1, satir.indexOf(')') - 1).toULongLong(nullptr, 16),
            satir.mid(satir.indexOf('[') + 1, 16).toULongLong(nullptr, 16)};
}

} // namespace

// An error with a two-line message, through the guard every event runs in:
// the header, both lines, ".", the stack, an empty line and the end
// marker; then the program's own handler gets the error.
TEST_F(HataLoguTest, AForcedErrorWritesItsBlockThenReachesTheHandler) {
    EssExceptionClass log(secenekler());
    EXPECT_FALSE(ui::runGuarded([] { throw std::runtime_error("Birinci satır: ğüşıöç\nİkinci satır"); }));

    const auto b = bloklar(oku(dir_.file("err.txt")));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].baslik, "05.03.2026 09:07:03 - Version Mordaven Vandrel s2.01.01.01 : ");
    EXPECT_EQ(b[0].mesaj, (QStringList{"Birinci satır: ğüşıöç", "İkinci satır"}));
    ASSERT_FALSE(b[0].yigin.isEmpty());
    for (const QString& s : b[0].yigin)
        EXPECT_TRUE(kCerceve.match(s).hasMatch()) << s.toStdString();
    EXPECT_TRUE(log.BekleyenSatirlar().isEmpty());
    EXPECT_EQ(gelen_, QStringList{"Birinci satır: ğüşıöç\nİkinci satır"});

    // a second error is appended as a block of its own
    saat_->advance(61000);
    ui::runGuarded([] { throw std::logic_error("Üçüncü"); });
    const auto b2 = bloklar(oku(dir_.file("err.txt")));
    ASSERT_EQ(b2.size(), 2u);
    EXPECT_EQ(b2[1].baslik, "05.03.2026 09:08:04 - Version Mordaven Vandrel s2.01.01.01 : ");
    EXPECT_EQ(b2[1].mesaj, QStringList{"Üçüncü"});
    EXPECT_EQ(gelen_.size(), 2);
}

// The stack is the one of the throw: its first frame is in the function
// that threw (which has returned by the time the error is handled), and
// for an error thrown by the standard library, in the library itself.
TEST_F(HataLoguTest, TheStackIsWhereTheErrorWasThrown) {
    EssExceptionClass log(secenekler());
    std::vector<quintptr> cagiranlar;
    ui::runGuarded([&] { cagiranlariNotEdipFirlat(cagiranlar); });
    ASSERT_EQ(cagiranlar.size(), 5u);
    auto b = bloklar(oku(dir_.file("err.txt")));
    ASSERT_EQ(b.size(), 1u);
    ASSERT_GT(b[0].yigin.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cerceve(b[0].yigin[i + 1]).second, cagiranlar[i]) << i << "\n" << b[0].yigin.join('\n').toStdString();
    const quintptr adres = cerceve(b[0].yigin[0]).second;

    ui::runGuarded([] { vektorDisinda(); });
    b = bloklar(oku(dir_.file("err.txt")));
    ASSERT_EQ(b.size(), 2u);
    ASSERT_FALSE(b[1].yigin.isEmpty());
    Dl_info kutuphane{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::__throw_out_of_range_fmt), &kutuphane), 0);
    const auto [ofset2, adres2] = cerceve(b[1].yigin[0]);
    EXPECT_EQ(adres2 - ofset2, reinterpret_cast<quintptr>(kutuphane.dli_fbase))
        << "the first frame is in the standard library: " << b[1].yigin.join('\n').toStdString();

    // an error that was never thrown has the stack of its handling
    log.HataYaz(std::runtime_error("atılmadı"));
    b = bloklar(oku(dir_.file("err.txt")));
    ASSERT_EQ(b.size(), 3u);
    ASSERT_FALSE(b[2].yigin.isEmpty());
    EXPECT_NE(cerceve(b[2].yigin[0]).second, adres);
    EXPECT_NE(cerceve(b[2].yigin[0]).second, adres2);
}

// A database error is logged with its full message.
TEST_F(HataLoguTest, ADatabaseErrorLogsItsMessage) {
    EssExceptionClass log(secenekler());
    ui::runGuarded([] { throw db::DbError(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint\r\nProblematic key value"), {335544665}); });
    const auto b = bloklar(oku(dir_.file("err.txt")));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].mesaj, (QStringList{"violation of PRIMARY or UNIQUE KEY constraint", "Problematic key value"}));
}

// A log larger than 20,000,000 bytes is copied to "<name>_old.err" (an
// older copy is replaced) and started again with the new block alone; one
// of exactly 20,000,000 bytes is appended to.
TEST_F(HataLoguTest, AFullLogRollsOverToItsOldCopy) {
    const struct {
        qint64 boyut;
        bool devreder;
    } durumlar[] = {{20000001, true}, {20000000, false}};
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.boyut);
        const QString err = dir_.file("err.txt");
        const QString eski = dir_.file("err.txt_old.err");
        dosyaYaz(err, QByteArray(d.boyut, 'x'));
        dosyaYaz(eski, "önceki eski kayıt");
        {
            EssExceptionClass log(secenekler());
            ui::runGuarded([] { throw std::runtime_error("Dolu log"); });
            log.SetActive(false);
        }
        const QByteArray yeni = oku(err);
        if (d.devreder) {
            EXPECT_EQ(QFileInfo(eski).size(), d.boyut);
            EXPECT_EQ(oku(eski), QByteArray(d.boyut, 'x'));
            const auto b = bloklar(yeni);
            ASSERT_EQ(b.size(), 1u);
            EXPECT_EQ(b[0].mesaj, QStringList{"Dolu log"});
        } else {
            EXPECT_EQ(oku(eski), QByteArray("önceki eski kayıt"));
            EXPECT_TRUE(yeni.startsWith(QByteArray(d.boyut, 'x')));
            const auto b = bloklar(yeni.mid(d.boyut));
            ASSERT_EQ(b.size(), 1u);
        }
        QFile::remove(err);
        QFile::remove(eski);
    }
}

// Switched off, the logger writes nothing and the former handler is back;
// switched on again it logs again.
TEST_F(HataLoguTest, SwitchedOffNothingIsLoggedAndTheFormerHandlerIsBack) {
    EssExceptionClass log(secenekler());
    log.SetActive(false);
    EXPECT_FALSE(log.Active());
    ui::runGuarded([] { throw std::runtime_error("kapalıyken"); });
    log.HataYaz(std::runtime_error("doğrudan"));
    EXPECT_FALSE(QFile::exists(dir_.file("err.txt")));
    EXPECT_EQ(gelen_, QStringList{"kapalıyken"});

    // the handler now in place is the former one itself: putting it back
    // returns it, and it is not the logger's
    ui::ExceptionHandler simdiki = ui::setExceptionHandler(nullptr);
    ASSERT_TRUE(simdiki);
    simdiki(std::runtime_error("doğrudan çağrı"));
    EXPECT_EQ(gelen_.last(), "doğrudan çağrı");
    EXPECT_FALSE(QFile::exists(dir_.file("err.txt")));
    ui::setExceptionHandler(std::move(simdiki));

    log.SetActive(true);
    ui::runGuarded([] { throw std::runtime_error("açıkken"); });
    const auto b = bloklar(oku(dir_.file("err.txt")));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].mesaj, QStringList{"açıkken"});
    log.SetActive(false);
}

// Without HemenYaz blocks wait in memory: SetActive writes them, and so
// does the end of the logger. LogOlayi sees the pending lines before each
// block is added.
TEST_F(HataLoguTest, PendingBlocksAreWrittenLater) {
    TErrRec r = secenekler();
    r.HemenYaz = false;
    std::vector<int> gorulen;
    {
        EssExceptionClass log(r);
        log.LogOlayi = [&](QStringList& s) { gorulen.push_back(int(s.size())); };
        ui::runGuarded([] { throw std::runtime_error("bir"); });
        ui::runGuarded([] { throw std::runtime_error("iki"); });
        EXPECT_EQ(log.BekleyenSatirlar().size(), 4);
        EXPECT_FALSE(QFile::exists(dir_.file("err.txt")));
        log.SetActive(false);
        EXPECT_EQ(bloklar(oku(dir_.file("err.txt"))).size(), 2u);
        log.SetActive(true);
        ui::runGuarded([] { throw std::runtime_error("üç"); });
        log.SetActive(false);
        log.SetActive(true);
        ui::runGuarded([] { throw std::runtime_error("dört"); });
        ui::setExceptionHandler([this](const std::exception& e) { gelen_ << QString::fromUtf8(e.what()); });
    }
    EXPECT_EQ(gorulen, (std::vector<int>{0, 2, 0, 0}));
    const auto b = bloklar(oku(dir_.file("err.txt")));
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[3].mesaj, QStringList{"dört"});
}

// A log that cannot be written costs the block, never the message.
TEST_F(HataLoguTest, AnUnwritableLogStillLetsTheErrorThrough) {
    TErrRec r = secenekler();
    r.LogDosyasi = dir_.file("yok/klasor/err.txt");
    EssExceptionClass log(r);
    ui::runGuarded([] { throw std::runtime_error("yazılamadı"); });
    EXPECT_EQ(gelen_, QStringList{"yazılamadı"});
    EXPECT_TRUE(log.BekleyenSatirlar().isEmpty());
    log.SetActive(false);
}

// A blank log name means "err.txt" of the program folder.
TEST_F(HataLoguTest, ABlankNameIsTheProgramFoldersErrTxt) {
    testsupport::TempProgramFolder program;
    TErrRec r = secenekler();
    r.LogDosyasi = QStringLiteral("  ");
    EssExceptionClass log(r);
    EXPECT_EQ(QFileInfo(log.Secenekler().LogDosyasi).absoluteFilePath(),
              QFileInfo(program.file("err.txt")).absoluteFilePath());
    ui::runGuarded([] { throw std::runtime_error("program klasörü"); });
    EXPECT_EQ(bloklar(oku(program.file("err.txt"))).size(), 1u);
    log.SetActive(false);
}

TEST(HataLoguDosyaKopyala, CopiesFilesOnly) {
    testsupport::TempDir d;
    dosyaYaz(d.file("kaynak.txt"), "kaynak içerik");
    dosyaYaz(d.file("var.txt"), "eski içerik daha uzun bir metin");
    QDir(d.path()).mkdir("klasor");

    const struct {
        const char* kaynak;
        const char* hedef;
        bool sonuc;
        const char* okunan;   // the file that must then hold the source's bytes
    } durumlar[] = {
        {"yok.txt", "hedef.txt", false, nullptr},          // a missing source
        {"klasor", "hedef2", false, nullptr},               // a folder is no file
        {"kaynak.txt", "yeni.txt", true, "yeni.txt"},
        {"kaynak.txt", "var.txt", true, "var.txt"},         // replaced without asking
        {"kaynak.txt", "klasor", true, "klasor/kaynak.txt"},  // into a folder
        {"kaynak.txt", "yok/klasor/x.txt", false, nullptr},  // the target folder is missing
    };
    for (const auto& c : durumlar) {
        SCOPED_TRACE(c.kaynak + std::string(" -> ") + c.hedef);
        EXPECT_EQ(EssExceptionClass::DosyaKopyala(d.file(c.kaynak), d.file(c.hedef)), c.sonuc);
        if (c.okunan)
            EXPECT_EQ(oku(d.file(c.okunan)), QByteArray("kaynak içerik"));
        else
            EXPECT_FALSE(QFile::exists(d.file(c.hedef)) && QFileInfo(d.file(c.hedef)).isFile());
    }
    EXPECT_EQ(oku(d.file("kaynak.txt")), QByteArray("kaynak içerik"));
}

TEST(HataLoguDosyaBoyutu, SumsMatchesOfTheFolderAndItsSubFolders) {
    testsupport::TempDir d;
    QDir k(d.path());
    ASSERT_TRUE(k.mkpath("alt/derin"));
    ASSERT_TRUE(k.mkpath(".gizli"));
    dosyaYaz(d.file("a.txt"), QByteArray(10, 'a'));
    dosyaYaz(d.file("b.log"), QByteArray(20, 'b'));
    dosyaYaz(d.file("alt/c.txt"), QByteArray(300, 'c'));
    dosyaYaz(d.file("alt/derin/d.txt"), QByteArray(4000, 'd'));
    dosyaYaz(d.file(".gizli/e.txt"), QByteArray(50000, 'e'));
    dosyaYaz(d.file(".f.txt"), QByteArray(600000, 'f'));

    const struct {
        const char* ad;
        qint64 boyut;
    } durumlar[] = {
        {"a.txt", 10},
        {"alt/c.txt", 300},
        {"yok.txt", 0},
        {"alt", 0},                     // a folder without wildcards is no file
        {"*.txt", 10 + 300 + 4000 + 600000},  // hidden files count, hidden folders are skipped
        {"*", 10 + 20 + 300 + 4000 + 600000},
        {"?.log", 20},
        {"alt/*.txt", 300 + 4000},
        {"*.yok", 0},
        {"yok/*.txt", 0},
    };
    for (const auto& c : durumlar)
        EXPECT_EQ(EssExceptionClass::DosyaBoyutu(d.file(c.ad)), c.boyut) << c.ad;
}

// With EkranResmi every error also saves the screen as "resim.jpg" in the
// picture folder, replacing the one before.
TEST_F(HataLoguTest, AScreenshotWhenAsked) {
    TErrRec r = secenekler();
    r.EkranResmi = true;
    EssExceptionClass log(r);
    dosyaYaz(dir_.file("resim.jpg"), "eski");
    ui::runGuarded([] { throw std::runtime_error("ekran"); });
    QImage resim(dir_.file("resim.jpg"), "JPG");
    ASSERT_FALSE(resim.isNull());
    EXPECT_EQ(resim.size(), QGuiApplication::primaryScreen()->geometry().size() *
                                QGuiApplication::primaryScreen()->devicePixelRatio());
    EXPECT_EQ(bloklar(oku(dir_.file("err.txt"))).size(), 1u);
    log.SetActive(false);
}
