// Qt's own texts come in Turkish once the translations are loaded.
#include "platform/ui/QtCeviri.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QPushButton>

TEST(QtCeviri, StandardButtonsAndDialogTextsSpeakTurkish) {
    ASSERT_TRUE(ui::QtCevirileriniYukle(*QCoreApplication::instance()))
        << "install the Debian package qt6-translations-l10n";
    QDialogButtonBox kutu(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(kutu.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("İptal"));
    EXPECT_EQ(kutu.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Kaydet"));
    // The file dialog's own captions.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

// The icon theme the program uses is there and gives pictures by their
// freedesktop names.
TEST(QtCeviri, TheBreezeIconThemeGivesThePictures) {
    ASSERT_TRUE(ui::IkonTemasiniKur()) << "install the Debian package breeze-icon-theme";
    for (const char* ad : {"document-save", "application-exit", "help-about", "edit-delete", "go-next"})
        EXPECT_FALSE(QIcon::fromTheme(QString::fromLatin1(ad)).pixmap(32, 32).isNull()) << ad;
}
