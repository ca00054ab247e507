#include "platform/ui/QtCeviri.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

namespace ui {

bool QtCevirileriniYukle(QCoreApplication& Uygulama) {
    auto* ceviri = new QTranslator(&Uygulama);
    // "qt_tr" gathers the Qt modules' Turkish files (qtbase_tr and others).
    const QString klasor = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!ceviri->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qt"), QStringLiteral("_"), klasor)) {
        qWarning().noquote() << "Qt's Turkish translations were not found in" << klasor
                             << "(Debian package qt6-translations-l10n)";
        delete ceviri;
        return false;
    }
    return QCoreApplication::installTranslator(ceviri);
}

bool IkonTemasiniKur() {
    // The system's icon folders, also where the platform names none
    // (offscreen, a bare X server without a desktop).
    QStringList yollar = QIcon::themeSearchPaths();
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString ikonlar = QDir(d).filePath(QStringLiteral("icons"));
        if (!yollar.contains(ikonlar) && QDir(ikonlar).exists())
            yollar << ikonlar;
    }
    QIcon::setThemeSearchPaths(yollar);
    for (const QString& yol : yollar)
        if (QDir(yol).exists(QStringLiteral("breeze/index.theme"))) {
            QIcon::setThemeName(QStringLiteral("breeze"));
            return true;
        }
    qWarning().noquote() << "The breeze icon theme was not found (Debian package breeze-icon-theme)";
    return false;
}

} // namespace ui
