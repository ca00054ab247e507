#include "platform/sys/XdgAutostart.h"

#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using sys::XdgAutostart;

namespace {

// XDG_CONFIG_HOME points at a temporary folder while the fixture lives.
class XdgAutostartTest : public ::testing::Test {
protected:
    XdgAutostartTest()
        : onceki_(qgetenv("XDG_CONFIG_HOME")), vardi_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }
    ~XdgAutostartTest() override {
        if (vardi_)
            qputenv("XDG_CONFIG_HOME", onceki_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString icerik(const QString& ad) {
        QFile f(XdgAutostart::entryPath(ad));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    testsupport::TempDir dir_;
    QByteArray onceki_;
    bool vardi_;
};

} // namespace

TEST_F(XdgAutostartTest, TheEntryLivesInTheConfigFolderUnderAFileName) {
    EXPECT_EQ(XdgAutostart::folder(), dir_.path() + "/autostart/");
    EXPECT_EQ(XdgAutostart::entryPath("Mordaven VANDREL"), dir_.path() + "/autostart/Mordaven-VANDREL.desktop");
    EXPECT_EQ(XdgAutostart::entryPath("a/b..c İş"), dir_.path() + "/autostart/a-b..c---.desktop");

    // An unset or relative value means the home folder's .config.
    for (const char* deger : {"", "goreli/klasor"}) {
        qputenv("XDG_CONFIG_HOME", deger);
        EXPECT_EQ(XdgAutostart::folder(), QDir::homePath() + "/.config/autostart/") << deger;
    }
}

// Ticking writes the entry with the current command, unticking deletes it,
// in any order and repeated.
TEST_F(XdgAutostartTest, TickingAndUntickingWriteAndDeleteTheEntry) {
    const QString ad = QStringLiteral("Mordaven VANDREL");
    const struct {
        bool ekle;
        QString program;
    } adimlar[] = {
        {false, {}},                          // nothing there: nothing to delete
        {true, "/opt/Vandrel/Vandrel2"},      // the folder does not exist yet
        {true, "/opt/Yeni Yer/Vandrel2"},     // written again: the new path replaces the old
        {false, {}},
        {false, {}},
        {true, "/opt/Vandrel/Vandrel2"},
    };
    for (const auto& a : adimlar) {
        if (a.ekle) {
            ASSERT_TRUE(XdgAutostart::write(ad, {a.program}));
            EXPECT_EQ(icerik(ad), "[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Mordaven VANDREL\n"
                                  "Exec=\"" + a.program + "\"\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n");
        } else {
            EXPECT_TRUE(XdgAutostart::remove(ad));
            EXPECT_FALSE(QFileInfo::exists(XdgAutostart::entryPath(ad)));
        }
    }
    // Only the one entry is ever there.
    EXPECT_EQ(QDir(XdgAutostart::folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Exec: every word in double quotes; '"', '`', '$' and '\' escaped inside
// them, '%' doubled, and the backslashes of that escaped again as the key's
// string value demands.
TEST(XdgAutostartExec, QuotesEveryWordAsTheDesktopEntryFormatReads) {
    const struct {
        QStringList komut;
        QString exec;
    } durumlar[] = {
        {{"/opt/Vandrel/Vandrel2"}, R"("/opt/Vandrel/Vandrel2")"},
        {{"/home/ali veli/Vandrel2"}, R"("/home/ali veli/Vandrel2")"},
        {{"env", "VANDREL_HOME=/srv/otopark", "/opt/Vandrel2"}, R"("env" "VANDREL_HOME=/srv/otopark" "/opt/Vandrel2")"},
        {{R"(/x/a"b)"}, R"("/x/a\\"b")"},
        {{"/x/$HOME/`id`"}, R"("/x/\\$HOME/\\`id\\`")"},
        {{R"(/x/a\b)"}, R"("/x/a\\\\b")"},
        {{"/x/%f;|&<>*?#()~'"}, R"("/x/%%f;|&<>*?#()~'")"},
        {{"/x/iki\nsatır"}, R"("/x/iki\nsatır")"},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(XdgAutostart::execValue(d.komut), d.exec) << d.komut.join(' ').toStdString();
}

// A folder that cannot be made (its parent is a file) is not an error:
// nothing is written and nothing is thrown.
TEST_F(XdgAutostartTest, AnUnwritableFolderIsSilent) {
    QFile dosya(dir_.file("dosya"));
    ASSERT_TRUE(dosya.open(QIODevice::WriteOnly));
    dosya.close();
    qputenv("XDG_CONFIG_HOME", dir_.file("dosya").toUtf8());
    EXPECT_FALSE(XdgAutostart::write("Mordaven VANDREL", {"/opt/Vandrel2"}));
    EXPECT_TRUE(XdgAutostart::remove("Mordaven VANDREL"));
    EXPECT_FALSE(XdgAutostart::write("Mordaven VANDREL", {}));
}
