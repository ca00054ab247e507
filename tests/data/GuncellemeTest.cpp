// The upgrade engine on small item lists: which probe failures run a body,
// how body failures are handled, the collation placeholder and the log file.
#include "data/GuncellemeMaddeleri.h"
#include "data/MvKPasswordGuncelle.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>
#include <ibase.h>
#include <iberror.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <string>
#include <vector>

using testsupport::TempDatabase;

namespace {

using Maddeler = std::vector<GuncellemeMaddesi>;

const QDateTime kAn(QDate(2024, 3, 5), QTime(4, 7, 9));
const QString kBaslik = QStringLiteral("Update Database (05.03.2024 04:07:09)");

class Guncelleme : public ::testing::Test {
protected:
    void SetUp() override { t.exec("CREATE TABLE T (A INTEGER)"); }

    bool guncelle(const Maddeler& items, const QString& collation = QStringLiteral("PXW_TURK"),
                  const std::vector<QStringList>& proc = {}) {
        return VeritabaniGuncelle(t.db(), t.dir().path(), collation, items, proc, [] { return kAn; });
    }
    bool varMi(const QString& sql) {
        try {
            db::Statement st(t.db());
            st.execute(sql);
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    }
    bool generatorVar(const QString& ad) { return t.db().generatorNames().contains(ad); }
    QString logDosyasi() const { return t.dir().file(kGuncellemeLogDosyasi); }
    // The log file's bytes; the lines with an item's time are left out (see
    // ItemTimesAreLoggedAndProgressIsToldBeforeEachItem), unless asked for.
    QByteArray logBaytlari(bool sureler = false) const {
        QFile f(logDosyasi());
        const QByteArray b = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return sureler ? b : sureSiz(b);
    }
    static QByteArray sureSiz(const QByteArray& b) {
        // byte for byte through Latin-1, where 0xFC is the same "ü" as in code page 1254
        QString l1 = QString::fromLatin1(b);
        l1.remove(QRegularExpression(QStringLiteral("   S\u00FCre\\.\\.\\. : [^\r]*\r\n")));
        return l1.toLatin1();
    }
    // The log's lines (code page 1254, CR LF); the empty piece after the
    // last CR LF is dropped.
    // The lines with an item's time are left out (see ItemTimesAreLogged...).
    QStringList log() const {
        QStringList l = text::fromCp1254(logBaytlari()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.back().isEmpty())
            l.removeLast();
        return l;
    }

    TempDatabase t;
};

// A "Hata" line: prefix, the server's message on one line, the statement.
void hataSatiri(const QString& satir, const QString& cumle) {
    EXPECT_TRUE(satir.startsWith("   Hata... : (")) << satir.toStdString();
    EXPECT_TRUE(satir.endsWith(") " + cumle)) << satir.toStdString();
    EXPECT_GT(satir.size(), QString("   Hata... : () ").size() + cumle.size());
}

// ---------------------------------------------------------------------------
// Probes

struct EksikNesne {
    const char* ad;
    const char* yoklama;
};

void PrintTo(const EksikNesne& d, std::ostream* os) { *os << d.ad; }

class GuncellemeEksikNesne : public Guncelleme, public ::testing::WithParamInterface<EksikNesne> {};

TEST_P(GuncellemeEksikNesne, RunsTheBody) {
    EXPECT_TRUE(guncelle({{"M", {GetParam().yoklama, "CREATE GENERATOR G_CALISTI"}}}));
    EXPECT_TRUE(generatorVar("G_CALISTI"));
    EXPECT_EQ(log(), (QStringList{kBaslik, "   Ok...   : CREATE GENERATOR G_CALISTI"}));
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, GuncellemeEksikNesne,
    ::testing::Values(EksikNesne{"Kolon", "SELECT X FROM T;"}, EksikNesne{"Tablo", "SELECT A FROM YOK"},
                      EksikNesne{"Generator", "SELECT GEN_ID(YOK_GEN, 0) FROM RDB$DATABASE"},
                      EksikNesne{"Fonksiyon", "SELECT YOK_FN(1) FROM RDB$DATABASE"},
                      EksikNesne{"Prosedur", "EXECUTE PROCEDURE YOK_PROC"},
                      EksikNesne{"AlterKolon", "ALTER TABLE T ALTER COLUMN YOK TYPE VARCHAR(15)"},
                      EksikNesne{"AlterTablo", "ALTER TABLE YOK ALTER COLUMN A TYPE VARCHAR(15)"}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST_F(Guncelleme, SucceedingProbeSkipsTheItemAndWritesNoLog) {
    EXPECT_FALSE(guncelle({{"M", {"SELECT A FROM T", "CREATE GENERATOR G_CALISMAMALI"}}}));
    EXPECT_FALSE(generatorVar("G_CALISMAMALI"));
    EXPECT_FALSE(QFile::exists(logDosyasi()));
}

// A probe that fails for another reason than a missing object: the state of
// the database is unknown, so the run stops with the server's error; the
// probe is logged, its body and the later items do not run.
struct BozukYoklama {
    const char* ad;
    const char* yoklama;
    const char* kullanici;
    long kod;
};

void PrintTo(const BozukYoklama& d, std::ostream* os) { *os << d.ad; }

class GuncellemeBozukYoklama : public Guncelleme, public ::testing::WithParamInterface<BozukYoklama> {};

TEST_P(GuncellemeBozukYoklama, StopsTheRun) {
    const BozukYoklama& d = GetParam();
    // Another user of the same database file, with rights of its own.
    db::ConnectParams p = t.params();
    p.user = d.kullanici;
    db::Database vt;
    vt.setParams(p);
    db::Transaction tr(vt);
    vt.setDefaultTransaction(&tr);
    vt.connect();
    t.exec("CREATE TABLE GIZLI (A INTEGER)");  // owned by SYSDBA, granted to nobody

    const Maddeler items = {
        {"Bozuk", {d.yoklama, "CREATE GENERATOR G_BOZUK"}},
        {"Sonra", {"SELECT C FROM T", "CREATE GENERATOR G_SONRA"}},
    };
    try {
        VeritabaniGuncelle(vt, t.dir().path(), "PXW_TURK", items, {}, [] { return kAn; });
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(d.kod)) << e.message().toStdString();
    }
    vt.forceClose();

    EXPECT_FALSE(generatorVar("G_BOZUK"));
    EXPECT_FALSE(generatorVar("G_SONRA"));
    // Logged although no body ran.
    const QStringList l = log();
    ASSERT_EQ(l.size(), 2) << l.join('\n').toStdString();
    EXPECT_EQ(l[0], kBaslik);
    hataSatiri(l[1], d.yoklama);
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, GuncellemeBozukYoklama,
    ::testing::Values(BozukYoklama{"YazimHatasi", "SELEC X FROM T", "SYSDBA", isc_dsql_token_unk_err},
                      BozukYoklama{"YetkiYok", "SELECT A FROM GIZLI", "MISAFIR", isc_no_priv}),
    [](const auto& i) { return std::string(i.param.ad); });

// MemoUpdate10912 reads the width of AYAR.PROG_SURUM from the system tables
// and widens a narrow column in its body; it makes no marker.
struct ProgSurum {
    const char* ad;
    const char* kolon;     // column declaration, empty: none
    int sonUzunluk;        // length afterwards, 0: no column
    bool sonuc;            // what the run returns: a body statement succeeded
};

void PrintTo(const ProgSurum& d, std::ostream* os) { *os << d.ad; }

class GuncellemeProgSurum : public Guncelleme, public ::testing::WithParamInterface<ProgSurum> {};

TEST_P(GuncellemeProgSurum, ProbeReadsTheWidthAndTheBodyWidens) {
    const ProgSurum& d = GetParam();
    t.exec(QString("CREATE TABLE AYAR (BLAYARKODU DOUBLE PRECISION NOT NULL PRIMARY KEY%1)")
               .arg(*d.kolon ? QString(", ") + d.kolon : QString()));
    t.exec("INSERT INTO AYAR (BLAYARKODU) VALUES (1)");
    Maddeler items;
    for (const GuncellemeMaddesi& m : GuncellemeMaddeleri())
        if (m.ad == "MemoUpdate10912")
            items.push_back(m);
    ASSERT_EQ(items.size(), 1u);

    EXPECT_EQ(guncelle(items), d.sonuc);
    EXPECT_FALSE(generatorVar("UPDATEGEN10912"));
    const QVariant uzunluk = t.scalar(
        "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME ="
        " R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'AYAR' AND R.RDB$FIELD_NAME = 'PROG_SURUM'");
    EXPECT_EQ(uzunluk.isValid() ? uzunluk.toInt() : 0, d.sonUzunluk);
    // Run again on the widened column: nothing to do.
    EXPECT_FALSE(guncelle(items));
}

INSTANTIATE_TEST_SUITE_P(Durumlar, GuncellemeProgSurum,
                         ::testing::Values(ProgSurum{"Dar", "PROG_SURUM VARCHAR(11)", 15, true},
                                           ProgSurum{"Genisletilmis", "PROG_SURUM VARCHAR(15)", 15, false},
                                           ProgSurum{"DahaGenis", "PROG_SURUM VARCHAR(20)", 20, false},
                                           ProgSurum{"Yok", "", 0, false}),
                         [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// Body statements

TEST_F(Guncelleme, StatementWhoseWorkIsDoneIsLoggedAndTheRestRuns) {
    t.exec("CREATE INDEX I_A ON T (A)");
    t.exec("CREATE GENERATOR G_VAR");
    const QStringList govde = {"ALTER TABLE T ADD A INTEGER", "CREATE INDEX I_A ON T (A)",
                               "CREATE GENERATOR G_VAR", "ALTER TABLE T ADD X INTEGER"};
    EXPECT_TRUE(guncelle({{"M", QStringList{"SELECT X FROM T"} + govde}}));
    EXPECT_TRUE(varMi("SELECT X FROM T"));
    const QStringList l = log();
    ASSERT_EQ(l.size(), 5) << l.join('\n').toStdString();
    EXPECT_EQ(l[0], kBaslik);
    for (int i = 0; i < 3; ++i)
        hataSatiri(l[1 + i], govde[i]);
    EXPECT_EQ(l[4], "   Ok...   : ALTER TABLE T ADD X INTEGER");
}

// The log names the statements and errors of the schema: its owner's
// alone, also when an older one was open to others.
TEST_F(Guncelleme, TheLogIsItsOwnersAlone) {
    for (const bool eskiAcik : {false, true}) {
        SCOPED_TRACE(eskiAcik ? "an older log others could read" : "a new log");
        QFile::remove(logDosyasi());
        if (eskiAcik) {
            QFile f(logDosyasi());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("eski\r\n");
            f.close();
            ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const QString tablo = eskiAcik ? QStringLiteral("Y") : QStringLiteral("X");
        EXPECT_TRUE(guncelle({{"M", QStringList{"SELECT " + tablo + " FROM T", "ALTER TABLE T ADD " + tablo + " INTEGER"}}}));
        ASSERT_TRUE(QFile::exists(logDosyasi()));
        EXPECT_EQ(QFile::permissions(logDosyasi()) & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(Guncelleme, FailureBeforeTheProbedObjectLeavesTheItemForTheNextRun) {
    const QString hatali = QStringLiteral("INSERT INTO YOK_TABLO VALUES (1)");
    const Maddeler bozuk = {
        {"M", {"SELECT Z FROM T", "ALTER TABLE T ADD Y INTEGER", hatali, "ALTER TABLE T ADD Z INTEGER",
               "CREATE GENERATOR UPDATEGEN1"}},
        {"N", {"SELECT N FROM T", "ALTER TABLE T ADD N INTEGER"}},
    };
    EXPECT_TRUE(guncelle(bozuk));
    EXPECT_TRUE(varMi("SELECT Y FROM T"));
    EXPECT_FALSE(varMi("SELECT Z FROM T"));  // the item still looks missing
    EXPECT_FALSE(generatorVar("UPDATEGEN1"));
    EXPECT_TRUE(varMi("SELECT N FROM T"));   // the next item ran
    QStringList l = log();
    ASSERT_EQ(l.size(), 4) << l.join('\n').toStdString();
    EXPECT_EQ(l[1], "   Ok...   : ALTER TABLE T ADD Y INTEGER");
    hataSatiri(l[2], hatali);
    EXPECT_EQ(l[3], "   Ok...   : ALTER TABLE T ADD N INTEGER");

    // The mended item completes at the next run.
    Maddeler duzgun = bozuk;
    duzgun[0].satirlar.removeAt(2);
    EXPECT_TRUE(guncelle(duzgun));
    EXPECT_TRUE(varMi("SELECT Z FROM T"));
    EXPECT_TRUE(generatorVar("UPDATEGEN1"));
    l = log().mid(4);
    ASSERT_EQ(l.size(), 4) << l.join('\n').toStdString();
    EXPECT_EQ(l[0], kBaslik);
    hataSatiri(l[1], "ALTER TABLE T ADD Y INTEGER");
    EXPECT_EQ(l[2], "   Ok...   : ALTER TABLE T ADD Z INTEGER");
    EXPECT_EQ(l[3], "   Ok...   : CREATE GENERATOR UPDATEGEN1");
}

TEST_F(Guncelleme, FailureAfterTheProbedObjectGoesOnWithTheItem) {
    const QString hatali = QStringLiteral("UPDATE YOK_TABLO SET A = 0");
    EXPECT_TRUE(guncelle({{"M", {"SELECT W FROM T", "ALTER TABLE T ADD W INTEGER", hatali,
                                 "CREATE GENERATOR UPDATEGEN2"}}}));
    EXPECT_TRUE(generatorVar("UPDATEGEN2"));
    const QStringList l = log();
    ASSERT_EQ(l.size(), 4) << l.join('\n').toStdString();
    hataSatiri(l[2], hatali);
    EXPECT_EQ(l[3], "   Ok...   : CREATE GENERATOR UPDATEGEN2");
}

TEST_F(Guncelleme, CommitPointIsNotAStatement) {
    t.exec("INSERT INTO T (A) VALUES (1)");
    EXPECT_TRUE(guncelle({{"M", {"SELECT N FROM T", "ALTER TABLE T ADD N INTEGER", "  ***  ",
                                 "UPDATE T SET N = 5 WHERE N IS NULL"}}}));
    EXPECT_EQ(t.scalar("SELECT N FROM T").toInt(), 5);
    EXPECT_EQ(log(), (QStringList{kBaslik, "   Ok...   : ALTER TABLE T ADD N INTEGER",
                                  "   Ok...   : UPDATE T SET N = 5 WHERE N IS NULL"}));
}

// "PXW_TURK" in a body line stands for the configured collation: every
// occurrence, in that letter case only. Probes are never rewritten.
TEST_F(Guncelleme, CollationReplacesThePlaceholderInBodiesOnly) {
    t.exec("ALTER TABLE T ADD PXW_TURK INTEGER");
    const Maddeler items = {
        // Rewritten, this probe would select a missing column and run the body.
        {"Yoklama", {"SELECT PXW_TURK FROM T", "CREATE GENERATOR G_CALISMAMALI"}},
        {"Govde",
         {"SELECT D FROM T", "ALTER TABLE T ADD B VARCHAR(10) CHARACTER SET WIN1254 COLLATE PXW_TURK",
          "ALTER TABLE T ADD C VARCHAR(10) CHARACTER SET WIN1254 COLLATE pxw_turk",
          "ALTER TABLE T ADD D VARCHAR(20) CHARACTER SET WIN1254 DEFAULT 'PXW_TURK' COLLATE PXW_TURK"}},
    };
    EXPECT_TRUE(guncelle(items, "WIN1254"));
    EXPECT_FALSE(generatorVar("G_CALISMAMALI"));

    auto collation = [&](const char* kolon) {
        return t.scalar(QString("SELECT TRIM(C.RDB$COLLATION_NAME) FROM RDB$RELATION_FIELDS R"
                                " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
                                " JOIN RDB$COLLATIONS C ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID"
                                " AND C.RDB$COLLATION_ID = COALESCE(R.RDB$COLLATION_ID, F.RDB$COLLATION_ID)"
                                " WHERE R.RDB$RELATION_NAME = 'T' AND R.RDB$FIELD_NAME = '%1'")
                            .arg(kolon))
            .toString();
    };
    EXPECT_EQ(collation("B"), "WIN1254");
    EXPECT_EQ(collation("C"), "PXW_TURK");
    EXPECT_EQ(collation("D"), "WIN1254");
    t.exec("INSERT INTO T (A) VALUES (1)");
    EXPECT_EQ(t.scalar("SELECT D FROM T").toString(), "WIN1254");
    const QStringList l = log();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[1], "   Ok...   : ALTER TABLE T ADD B VARCHAR(10) CHARACTER SET WIN1254 COLLATE WIN1254");
    EXPECT_EQ(l[2], "   Ok...   : ALTER TABLE T ADD C VARCHAR(10) CHARACTER SET WIN1254 COLLATE pxw_turk");
    EXPECT_EQ(l[3], "   Ok...   : ALTER TABLE T ADD D VARCHAR(20) CHARACTER SET WIN1254 DEFAULT 'WIN1254'"
                    " COLLATE WIN1254");
}

// A probe that reads only system tables counts the item as applied when it
// returns a row.
TEST_F(Guncelleme, SystemTableProbeRunsTheBodyWhenItFindsNoRow) {
    const QString yoklama = QStringLiteral(
        "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'G_ISARET'");
    EXPECT_TRUE(guncelle({{"M", {yoklama, "CREATE GENERATOR G_ISARET"}}}));
    EXPECT_TRUE(generatorVar("G_ISARET"));
    EXPECT_FALSE(guncelle({{"M", {yoklama, "CREATE GENERATOR G_YENI"}}}));
    EXPECT_FALSE(generatorVar("G_YENI"));
}

TEST_F(Guncelleme, ItemTimesAreLoggedAndProgressIsToldBeforeEachItem) {
    QStringList bildirilen;
    const GuncellemeIlerlemesi onceki = GuncellemeIlerlemesiAyarla([&](int sira, int adet, const QString& ad) {
        bildirilen << QStringLiteral("%1/%2 %3").arg(sira).arg(adet).arg(ad);
    });
    EXPECT_TRUE(guncelle({{"Uygulanmis", {"SELECT A FROM T", "CREATE GENERATOR G_OLMAZ"}},
                          {"Eksik", {"SELECT B FROM T", "ALTER TABLE T ADD B INTEGER", "CREATE GENERATOR G_B"}},
                          {"Bos", {}}}));
    GuncellemeIlerlemesiAyarla(onceki);
    EXPECT_EQ(bildirilen, (QStringList{"0/3 Uygulanmis", "1/3 Eksik", "2/3 Bos"}));

    const QStringList l = text::fromCp1254(logBaytlari(true)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 5) << l.join('\n').toStdString();
    EXPECT_EQ(l[0], kBaslik);
    EXPECT_EQ(l[1], "   Ok...   : ALTER TABLE T ADD B INTEGER");
    EXPECT_EQ(l[2], "   Ok...   : CREATE GENERATOR G_B");
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^   Süre... : Eksik \\d+ ms$")).match(l[3]).hasMatch())
        << l[3].toStdString();
    EXPECT_EQ(l[4], "");
}

// ---------------------------------------------------------------------------
// The log file

TEST_F(Guncelleme, StatementWithLineBreaksRunsAsWrittenAndIsLoggedOnOneLine) {
    EXPECT_TRUE(guncelle({{"M", {"SELECT Y FROM T", "ALTER TABLE T\r\n  ADD Y VARCHAR(10)\r\n  DEFAULT 'x'",
                                 "INSERT INTO T (A, Y)\r\nVALUES (1, 'ışık')"}}}));
    EXPECT_EQ(t.scalar("SELECT Y FROM T").toString(), QString::fromUtf8("ışık"));
    EXPECT_EQ(log(), (QStringList{kBaslik, "   Ok...   : ALTER TABLE T  ADD Y VARCHAR(10)  DEFAULT 'x'",
                                  QString::fromUtf8("   Ok...   : INSERT INTO T (A, Y)VALUES (1, 'ışık')")}));
    // Code page 1254: "ı" and "ş" are one byte each.
    EXPECT_TRUE(logBaytlari().contains(QByteArray("'\xFD\xFE\xFDk')\r\n")));
}

TEST_F(Guncelleme, ServerMessageIsLoggedOnOneLine) {
    EXPECT_FALSE(guncelle({{"M", {"SELECT Y FROM T", "ALTER TABLE YOK_TABLO ADD Y INTEGER"}}}));
    const QByteArray bytes = logBaytlari();
    EXPECT_EQ(bytes.count('\n'), 2);
    EXPECT_EQ(bytes.count('\r'), 2);
    EXPECT_EQ(bytes.count("\r\n"), 2);
    const QStringList l = log();
    ASSERT_EQ(l.size(), 2);
    hataSatiri(l[1], "ALTER TABLE YOK_TABLO ADD Y INTEGER");
    EXPECT_TRUE(l[1].contains("YOK_TABLO")) << l[1].toStdString();  // the server's own words
}

TEST_F(Guncelleme, LogIsAppendedToTheExistingFileWhateverTheCaseOfItsName) {
    const QString eski = t.dir().file("sqlquery.log.txt");
    {
        QFile f(eski);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Update Database (01.01.2020 10:00:00)\r\n   Ok...   : \xDE\xDD\xDE");  // no final CR LF
    }
    EXPECT_TRUE(guncelle({{"M", {"SELECT Y FROM T", "ALTER TABLE T ADD Y INTEGER"}}}));
    EXPECT_FALSE(QFile::exists(logDosyasi()));  // no second file beside it
    QFile f(eski);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(sureSiz(f.readAll()), QByteArray("Update Database (01.01.2020 10:00:00)\r\n   Ok...   : \xDE\xDD\xDE\r\n"
                                      "Update Database (05.03.2024 04:07:09)\r\n"
                                      "   Ok...   : ALTER TABLE T ADD Y INTEGER\r\n"));
}

TEST_F(Guncelleme, MissingFolderGetsNoLog) {
    const QString klasor = t.dir().file("YOK");
    EXPECT_TRUE(VeritabaniGuncelle(t.db(), klasor, "PXW_TURK",
                                   {{"M", {"SELECT Y FROM T", "ALTER TABLE T ADD Y INTEGER"}}}));
    EXPECT_TRUE(varMi("SELECT Y FROM T"));
    EXPECT_FALSE(QDir(klasor).exists());
}

TEST_F(Guncelleme, EmptyListDoesNothing) {
    EXPECT_FALSE(guncelle({}));
    EXPECT_FALSE(QFile::exists(logDosyasi()));
}

TEST_F(Guncelleme, HeaderUsesTheTurkishShortDateAndLongTime) {
    const QDateTime an(QDate(2025, 12, 31), QTime(23, 59, 58));
    EXPECT_TRUE(VeritabaniGuncelle(t.db(), t.dir().path(), "PXW_TURK",
                                   {{"M", {"SELECT Y FROM T", "ALTER TABLE T ADD Y INTEGER"}}}, {},
                                   [&] { return an; }));
    EXPECT_EQ(log().value(0), "Update Database (31.12.2025 23:59:58)");
}

// ---------------------------------------------------------------------------
// Connection, transaction and the statements run after an upgrade

TEST_F(Guncelleme, ConnectsAndStartsTheTransactionWhenNeeded) {
    t.db().disconnect();
    EXPECT_TRUE(guncelle({{"M", {"SELECT Y FROM T", "ALTER TABLE T ADD Y INTEGER"}}}));
    EXPECT_TRUE(t.db().connected());
    EXPECT_TRUE(t.tr().active());
    EXPECT_TRUE(varMi("SELECT Y FROM T"));
}

TEST_F(Guncelleme, ProcItemsRunOnceAfterABodyRanAndTheirErrorsAreIgnored) {
    const std::vector<QStringList> proc = {{"CREATE GENERATOR", "P_GEN"}, {"SELEC"},
                                           {"  CREATE GENERATOR P2_GEN  "}};
    EXPECT_TRUE(guncelle({{"M", {"SELECT Y FROM T", "ALTER TABLE T ADD Y INTEGER"}}}, "PXW_TURK", proc));
    EXPECT_TRUE(generatorVar("P_GEN"));
    EXPECT_TRUE(generatorVar("P2_GEN"));
    EXPECT_EQ(log().size(), 2);  // not logged

    const std::vector<QStringList> proc2 = {{"CREATE GENERATOR P3_GEN"}};
    EXPECT_FALSE(guncelle({{"M", {"SELECT Y FROM T", "ALTER TABLE T ADD Y INTEGER"}}}, "PXW_TURK", proc2));
    EXPECT_FALSE(generatorVar("P3_GEN"));
}

TEST_F(Guncelleme, DatabaseWithoutDefaultTransactionIsRefused) {
    db::Database vt;
    vt.setParams(t.params());
    EXPECT_THROW(VeritabaniGuncelle(vt, t.dir().path(), "PXW_TURK",
                                    {{"M", {"SELECT Y FROM T", "ALTER TABLE T ADD Y INTEGER"}}}),
                 db::DbError);
    vt.forceClose();
    EXPECT_FALSE(varMi("SELECT Y FROM T"));
}

}  // namespace

// Each statement of a body that runs is told before it runs, with its
// number among the body's statements ("***" commits are none of them); an
// applied item tells nothing.
TEST_F(Guncelleme, EachBodyStatementIsToldWithItsNumberAndTheirCount) {
    QStringList bildirilen;
    const GuncellemeAdimi onceki = GuncellemeAdimiAyarla([&](const QString& ad, int adim, int adet) {
        bildirilen << QStringLiteral("%1 %2/%3").arg(ad).arg(adim).arg(adet);
    });
    EXPECT_TRUE(guncelle({{"Uygulanmis", {"SELECT A FROM T", "CREATE GENERATOR G_OLMAZ"}},
                          {"Eksik",
                           {"SELECT D FROM T", "ALTER TABLE T ADD D INTEGER", "***", "CREATE INDEX I_T_D ON T (D)",
                            "CREATE GENERATOR G_D"}}}));
    GuncellemeAdimiAyarla(onceki);
    EXPECT_EQ(bildirilen, (QStringList{"Eksik 1/3", "Eksik 2/3", "Eksik 3/3"}));
}

// The body of a missing item is told by the item's name before it runs
// (an applied item is not), and the end of the run with an empty name;
// while a long body statement runs, events go on (timers fire, windows
// paint) instead of waiting for it.
TEST_F(Guncelleme, ABodyIsToldByItsNameAndEventsRunDuringItsStatements) {
    QStringList bildirilen;
    const GuncellemeGovdesi onceki = GuncellemeGovdesiAyarla([&](const QString& ad) { bildirilen << ad; });
    int olay = 0;
    QTimer zaman;
    QObject::connect(&zaman, &QTimer::timeout, [&] { ++olay; });
    zaman.start(1);
    EXPECT_TRUE(guncelle(
        {{"Uygulanmis", {"SELECT A FROM T", "CREATE GENERATOR G_OLMAZ"}},
         {"Uzun",
          {"SELECT C FROM T",
           "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 4000000) DO I = I + 1; END",
           "ALTER TABLE T ADD C INTEGER"}}}));
    zaman.stop();
    GuncellemeGovdesiAyarla(onceki);
    EXPECT_EQ(bildirilen, (QStringList{"Uzun", ""}));
    // A handful of events between statements at most without it; hundreds
    // while the loop of millions runs.
    EXPECT_GT(olay, 20);
}
