/*
 * Checks how ProgramFolders finds and creates the program's folders. The base folder comes from
 * VANDREL_HOME, or from the executable's folder when the variable is unset or empty. Each named
 * subfolder is made on first use, and existing folders and files are matched whatever their letter
 * case, with the exact spelling preferred. A fixture gives each test its own empty base folder and
 * puts the variable back afterwards, and the last test checks that the temporary folder is closed
 * to everyone but its owner.
 */
#include "platform/sys/ProgramFolders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using sys::ProgramFolders;

namespace {

// A fresh program folder named by VANDREL_HOME for each test.
class SysProgramFolders : public ::testing::Test {
protected:
    // The variable's earlier state is saved before it is replaced; presence is kept apart from the
    // value because an empty value and an unset variable are different states to restore.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        hadHome_ = qEnvironmentVariableIsSet("VANDREL_HOME");
        oldHome_ = qgetenv("VANDREL_HOME");
        qputenv("VANDREL_HOME", QFile::encodeName(home.path()));
    }
    // Unsets when there was no earlier value, so the environment is left exactly as the test found
    // it.
    void TearDown() override {
        if (hadHome_)
            qputenv("VANDREL_HOME", oldHome_);
        else
            qunsetenv("VANDREL_HOME");
    }
    // The path of rel inside the test's base folder, spelt the way the tests expect results to
    // come back.
    QString at(const QString& rel) const { return QDir(home.path()).filePath(rel); }
    // Makes an empty file, creating its parent folders first in the case written in rel, which the
    // case-matching tests rely on.
    void touch(const QString& rel) {
        QDir().mkpath(QFileInfo(at(rel)).path());
        QFile f(at(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir home;

private:
    bool hadHome_ = false;
    QByteArray oldHome_;
};

} // namespace

TEST_F(SysProgramFolders, ProgramFolderComesFromVandrelHome) {
    // The result is the cleaned path with one trailing slash, the form every folder getter in
    // these tests returns.
    EXPECT_EQ(ProgramFolders::programDir(), QDir::cleanPath(home.path()) + "/");
}

TEST_F(SysProgramFolders, WithoutVandrelHomeItIsTheExecutablesFolder) {
    qunsetenv("VANDREL_HOME");
    EXPECT_EQ(ProgramFolders::programDir(), QCoreApplication::applicationDirPath() + "/");
    // An empty value is treated the same as an unset one.
    qputenv("VANDREL_HOME", "");
    EXPECT_EQ(ProgramFolders::programDir(), QCoreApplication::applicationDirPath() + "/");
}

TEST_F(SysProgramFolders, FoldersAreCreatedOnDemandWithTheirNames) {
    struct Case {
        QString (*get)();
        const char* rel;
    };
    // Each getter paired with the folder it must create when nothing is there yet.
    const Case cases[] = {
        {&ProgramFolders::dataDir, "Data"},       {&ProgramFolders::iniDir, "Data/Ini"},
        {&ProgramFolders::tempDir, "TEMP"},       {&ProgramFolders::timelogDir, "timelog"},
        {&ProgramFolders::smsDir, "SMS"},         {&ProgramFolders::defDizaynDir, "DefDizayn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        // Checked as absent first, so it is the getter itself that creates the folder.
        EXPECT_FALSE(QFileInfo::exists(at(c.rel)));
        const QString dir = c.get();
        EXPECT_EQ(dir, at(c.rel) + "/");
        EXPECT_TRUE(QFileInfo(at(c.rel)).isDir());
        EXPECT_EQ(c.get(), dir);  // a second call finds it
    }
}

TEST_F(SysProgramFolders, ExistingFoldersInAnotherCaseAreUsed) {
    // Lower-case data/ini and mixed-case Temp exist in advance; the getters must return these
    // rather than create Data/Ini or TEMP beside them.
    ASSERT_TRUE(QDir().mkpath(at("data/ini")));
    ASSERT_TRUE(QDir().mkpath(at("Temp")));
    EXPECT_EQ(ProgramFolders::iniDir(), at("data/ini") + "/");
    EXPECT_EQ(ProgramFolders::dataDir(), at("data") + "/");
    EXPECT_EQ(ProgramFolders::tempDir(), at("Temp") + "/");
    EXPECT_FALSE(QFileInfo::exists(at("TEMP")));
    EXPECT_FALSE(QFileInfo::exists(at("Data")));
}

TEST_F(SysProgramFolders, AFileNamedLikeTheFolderIsNotTakenForIt) {
    // A plain file named sms matches SMS when case is ignored, but since it is not a folder the
    // getter creates SMS itself.
    touch("sms");
    EXPECT_EQ(ProgramFolders::smsDir(), at("SMS") + "/");
    EXPECT_TRUE(QFileInfo(at("SMS")).isDir());
}

TEST_F(SysProgramFolders, FilesAreFoundWhateverTheirCase) {
    touch("Data/Ini/fis.mlf");
    touch("Data/Ini/KPassword.ini");
    const QString ini = ProgramFolders::iniDir();
    EXPECT_EQ(ProgramFolders::findFileCaseInsensitive(ini, "Fis.mlf"), at("Data/Ini/fis.mlf"));
    EXPECT_EQ(ProgramFolders::findFileCaseInsensitive(ini, "KPASSWORD.INI"),
              at("Data/Ini/KPassword.ini"));
    // A relative name containing slashes is matched one part at a time, each part ignoring case.
    EXPECT_EQ(ProgramFolders::findFileCaseInsensitive(home.path(), "DATA/ini/FIS.MLF"),
              at("Data/Ini/fis.mlf"));
    // A missing name, an empty name and a missing base folder each give an empty string.
    EXPECT_TRUE(ProgramFolders::findFileCaseInsensitive(ini, "yok.ini").isEmpty());
    EXPECT_TRUE(ProgramFolders::findFileCaseInsensitive(ini, "").isEmpty());
    EXPECT_TRUE(ProgramFolders::findFileCaseInsensitive(at("nowhere"), "fis.mlf").isEmpty());
}

TEST_F(SysProgramFolders, AnExactMatchWinsOverOtherSpellings) {
    touch("Vers.vkd");
    // Both spellings can exist together on a case-sensitive file system; the spelling that was
    // asked for must win.
    touch("VERS.VKD");
    EXPECT_EQ(ProgramFolders::findFileCaseInsensitive(home.path(), "VERS.VKD"), at("VERS.VKD"));
    EXPECT_EQ(ProgramFolders::findFileCaseInsensitive(home.path(), "Vers.vkd"), at("Vers.vkd"));
}

TEST_F(SysProgramFolders, ResolveGivesTheExistingFileOrTheNameAsWritten) {
    touch("Plakalar.TXT");
    // resolve gives the existing spelling when a file matches, and otherwise joins the name
    // exactly as written, even though no such file exists.
    EXPECT_EQ(ProgramFolders::resolve(home.path(), "plakalar.txt"), at("Plakalar.TXT"));
    EXPECT_EQ(ProgramFolders::resolve(home.path(), "yardim.chm"), at("yardim.chm"));
}

TEST_F(SysProgramFolders, SubDirFindsEachPartWhateverItsCase) {
    // DATA already exists in capitals; subDir reuses it for the first part and creates Notlar in
    // the case given.
    ASSERT_TRUE(QDir().mkpath(at("DATA")));
    EXPECT_EQ(ProgramFolders::subDir("Data/Notlar"), at("DATA/Notlar") + "/");
    EXPECT_TRUE(QFileInfo(at("DATA/Notlar")).isDir());
}

// The work folder holds plate photographs and report files: nobody but the
// program's user reaches into it, also when an older start left it open.
TEST_F(SysProgramFolders, TheWorkFolderIsTheUsersAlone) {
    // Every group and other permission bit; none of them may remain on the work folder.
    const auto digerleri = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString temp = ProgramFolders::tempDir();
    EXPECT_EQ(QFile::permissions(temp) & digerleri, QFileDevice::Permissions());
    // Opens the folder to everyone, as an earlier start might have left it; the next call must
    // remove those bits again while keeping the owner's write permission.
    ASSERT_TRUE(QFile::setPermissions(temp, QFile::permissions(temp) | digerleri));
    EXPECT_EQ(ProgramFolders::tempDir(), temp);
    EXPECT_EQ(QFile::permissions(temp) & digerleri, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(temp) & QFileDevice::WriteOwner);
}
