/*
 * Puts Qt's standard dialogs into Turkish and sets the icon theme. QtCevirileriniYukle loads Qt's
 * Turkish translator and installs an application-wide event filter, once per process. On each
 * QFileDialog Show event, the filter sets a proxy model in front of the dialog's file list. That
 * proxy rewrites the size, type and date cells from the QFileSystemModel behind it.
 * IkonTemasiniKur extends the icon search paths and picks breeze when a folder has it.
 */
#include "platform/ui/QtCeviri.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

namespace ui {

namespace {

const QLocale& turkce() {
    // Built once on first use and shared by the size and date cells.
    static const QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}

// The file list of a file dialog with Turkish sizes, types and dates.
class TurkceDosyaModeli : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& Yer, int Rol) const override {
        const auto* kaynak = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Only display text from a file-system source is rewritten; icons, other roles and any
        // other source pass through unchanged.
        if (Rol != Qt::DisplayRole || !kaynak || !Yer.isValid())
            return QIdentityProxyModel::data(Yer, Rol);
        // The source index of the row's first column feeds every accessor below.
        const QModelIndex k = mapToSource(Yer).siblingAtColumn(0);
        switch (Yer.column()) {
        case 1:
            // Folders get an empty size cell.
            return kaynak->isDir(k) ? QString() : turkce().formattedDataSize(kaynak->size(k));
        case 2:
            return DosyaTuruTurkce(kaynak->fileName(k), kaynak->isDir(k));
        case 3:
            return turkce().toString(kaynak->lastModified(k), QStringLiteral("dd.MM.yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(Yer, Rol);
        }
    }
};

// Puts the Turkish model in front of every Qt file dialog as it is shown.
class DosyaPenceresiGozcusu : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Nesne, QEvent* Olay) override {
        // Show arrives each time a dialog appears; the proxyModel check dresses each dialog once
        // and leaves alone one that already has its own proxy.
        if (Olay->type() == QEvent::Show) {
            auto* d = qobject_cast<QFileDialog*>(Nesne);
            if (d && !d->proxyModel()) {
                // Parented to the dialog, so it is deleted with it.
                d->setProxyModel(new TurkceDosyaModeli(d));
                // The columns as wide as their texts, the name takes the rest.
                if (auto* liste = d->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                    QHeaderView* b = liste->header();
                    b->setStretchLastSection(false);
                    b->setSectionResizeMode(0, QHeaderView::Stretch);
                    for (int i = 1; i < b->count(); ++i)
                        b->setSectionResizeMode(i, QHeaderView::ResizeToContents);
                }
            }
        }
        // Always false, so the dialog still receives its Show event.
        return false;
    }
};

} // namespace

QString DosyaTuruTurkce(const QString& DosyaAdi, bool Klasor) {
    if (Klasor)
        return QStringLiteral("Klasör");
    // For "arsiv.tar.gz" the last dot gives "GZ Dosyası"; ".bashrc" (dot at 0) and "a." (dot last)
    // both give "Dosya".
    const qsizetype nokta = DosyaAdi.lastIndexOf(u'.');
    if (nokta <= 0 || nokta == DosyaAdi.size() - 1)
        return QStringLiteral("Dosya");
    return DosyaAdi.mid(nokta + 1).toUpper() + QStringLiteral(" Dosyası");
}

void DosyaPencereleriniTurkceYap(QCoreApplication& Uygulama) {
    // A later call, even with another application object, installs nothing more.
    static bool kuruldu = false;
    if (kuruldu)
        return;
    kuruldu = true;
    Uygulama.installEventFilter(new DosyaPenceresiGozcusu(&Uygulama));
}

bool QtCevirileriniYukle(QCoreApplication& Uygulama) {
    DosyaPencereleriniTurkceYap(Uygulama);
    // Owned by the application; deleted by hand when loading fails.
    auto* ceviri = new QTranslator(&Uygulama);
    // "qt_tr" gathers the Qt modules' Turkish files (qtbase_tr and others).
    const QString klasor = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The locale-based load tries names built from "qt", "_" and the locale's language names in
    // that folder.
    if (!ceviri->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qt"), QStringLiteral("_"), klasor)) {
        qWarning().noquote() << "Qt's Turkish translations were not found in" << klasor
                             << "(Debian package qt6-translations-l10n)";
        delete ceviri;
        return false;
    }
    // The result depends on whether Qt accepts the translator.
    return QCoreApplication::installTranslator(ceviri);
}

bool IkonTemasiniKur() {
    // The system's icon folders, also where the platform names none
    // (offscreen, a bare X server without a desktop).
    QStringList yollar = QIcon::themeSearchPaths();
    // Adds each existing "icons" folder under the data locations, such as /usr/share/icons, that
    // the list lacks.
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString ikonlar = QDir(d).filePath(QStringLiteral("icons"));
        if (!yollar.contains(ikonlar) && QDir(ikonlar).exists())
            yollar << ikonlar;
    }
    QIcon::setThemeSearchPaths(yollar);
    // The first folder in search order that holds the theme decides; only the theme name is set.
    for (const QString& yol : yollar)
        if (QDir(yol).exists(QStringLiteral("breeze/index.theme"))) {
            QIcon::setThemeName(QStringLiteral("breeze"));
            return true;
        }
    qWarning().noquote() << "The breeze icon theme was not found (Debian package breeze-icon-theme)";
    return false;
}

} // namespace ui
