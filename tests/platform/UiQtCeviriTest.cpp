// Qt's own texts come in Turkish once the translations are loaded.
#include "platform/ui/QtCeviri.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QPushButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

TEST(QtCeviri, StandardButtonsAndDialogTextsSpeakTurkish) {
    // Fails with a hint naming the package that supplies Qt's translation files when they cannot
    // be loaded.
    ASSERT_TRUE(ui::QtCevirileriniYukle(*QCoreApplication::instance()))
        << "install the Debian package qt6-translations-l10n";
    QDialogButtonBox kutu(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // The '&' mnemonic markers are removed so that only the visible text is compared.
    EXPECT_EQ(kutu.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("İptal"));
    EXPECT_EQ(kutu.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Kaydet"));
    // The file dialog's own captions.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

// The icon theme the program uses is there and gives pictures by their
// freedesktop names.
TEST(QtCeviri, TheBreezeIconThemeGivesThePictures) {
    ASSERT_TRUE(ui::IkonTemasiniKur()) << "install the Debian package breeze-icon-theme";
    // A non-null 32 by 32 pixmap shows the theme resolves the name to a picture; the failing name
    // is printed.
    for (const char* ad : {"document-save", "application-exit", "help-about", "edit-delete", "go-next"})
        EXPECT_FALSE(QIcon::fromTheme(QString::fromLatin1(ad)).pixmap(32, 32).isNull()) << ad;
}

namespace {

// One case: ad names the test instance, dosya is the file name, klasor tells whether it is a
// folder, and tur is the expected type text.
struct TurDurumu {
    const char* ad;
    const char* dosya;
    bool klasor;
    const char* tur;
};

class DosyaTuru : public ::testing::TestWithParam<TurDurumu> {};

} // namespace

TEST_P(DosyaTuru, ReadsInTurkish) {
    EXPECT_EQ(ui::DosyaTuruTurkce(QString::fromUtf8(GetParam().dosya), GetParam().klasor),
              QString::fromUtf8(GetParam().tur));
}

// Only the last extension counts; a leading dot, as in .bashrc, or a dot at the end leaves no
// extension and gives the plain file text.
INSTANTIATE_TEST_SUITE_P(Turler, DosyaTuru,
                         ::testing::Values(TurDurumu{"AFolder", "Yedek.2026", true, "Klasör"},
                                           TurDurumu{"AFileByItsExtension", "rapor.pdf", false, "PDF Dosyası"},
                                           TurDurumu{"TheLastExtensionCounts", "liste.tar.gz", false, "GZ Dosyası"},
                                           TurDurumu{"NoExtension", "BENIOKU", false, "Dosya"},
                                           TurDurumu{"AHiddenFileIsNoExtension", ".bashrc", false, "Dosya"},
                                           TurDurumu{"ADotAtTheEnd", "ad.", false, "Dosya"}),
                         [](const auto& i) { return std::string(i.param.ad); });

// A file dialog of the program lists sizes, types and dates in Turkish
// whatever the system's language is.
TEST(QtCeviri, TheFileDialogsListInTurkish) {
    // Its result is not checked here; the first test already fails when the translations are
    // missing.
    ui::QtCevirileriniYukle(*QCoreApplication::instance());
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    QFile f(d.filePath("rapor.xyz"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, 'x'));
    f.close();
    const QDateTime zaman(QDate(2026, 3, 5), QTime(9, 30));
    // Reopened because setFileTime works on an open file; the fixed time makes the date column
    // predictable.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(zaman, QFileDevice::FileModificationTime));
    f.close();
    ASSERT_TRUE(QDir(d.path()).mkdir("klasor"));

    QFileDialog p(nullptr, QStringLiteral("Aç"), d.path());
    // Qt's own dialog rather than the platform's, so its child QTreeView named treeView and that
    // view's model can be inspected.
    p.setOption(QFileDialog::DontUseNativeDialog);
    p.setViewMode(QFileDialog::Detail);
    p.show();
    auto* liste = p.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(liste);
    QAbstractItemModel* m = liste->model();
    // Row of the entry with the given name under the listed folder, or -1 while it is not listed
    // yet.
    auto satir = [&](const QString& ad) -> int {
        for (int r = 0; r < m->rowCount(liste->rootIndex()); ++r)
            if (m->index(r, 0, liste->rootIndex()).data().toString() == ad)
                return r;
        return -1;
    };
    // The model fills in in the background, so this waits up to ten seconds for both entries to
    // appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return satir("rapor.xyz") >= 0 && satir("klasor") >= 0; }, 10000));
    const QModelIndex kok = liste->rootIndex();
    const int r = satir("rapor.xyz"), k = satir("klasor");
    // 2048 bytes show as 2,00 KiB, with a comma as the decimal separator, and the date column uses
    // day.month.year with a 24-hour time.
    EXPECT_EQ(m->index(r, 1, kok).data().toString(), QStringLiteral("2,00 KiB"));
    EXPECT_EQ(m->index(r, 2, kok).data().toString(), QStringLiteral("XYZ Dosyası"));
    EXPECT_EQ(m->index(r, 3, kok).data().toString(), QStringLiteral("05.03.2026 09:30"));
    EXPECT_EQ(m->index(k, 2, kok).data().toString(), QStringLiteral("Klasör"));
    // A folder has an empty size column.
    EXPECT_TRUE(m->index(k, 1, kok).data().toString().isEmpty());
    p.hide();
}
