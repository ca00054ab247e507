/*
 * Execute builds a TMvCalcMainF, copies the settings into it and centres it on the primary screen.
 * acik_ marks it open until the window's OnKapandi callback runs, or until an exception is
 * rethrown.
 */
#include "components/MvCalc.h"

#include "components/MvCalcMainU.h"

#include <QGuiApplication>
#include <QScreen>

TMvCalc::TMvCalc(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("MvCalc1")); }

TMvCalcMainF* TMvCalc::Pencere() const { return pencere_.data(); }

TMvCalc::~TMvCalc() {
    // The QPointer reads null once WA_DeleteOnClose has deleted the window, so it is not deleted
    // twice.
    if (pencere_)
        delete pencere_.data();
}

void TMvCalc::Execute() {
    if (acik_ && pencere_ && NewWindow) {
        pencere_->showNormal();
        pencere_->raise();
        pencere_->activateWindow();
        return;
    }
    acik_ = true;
    try {
        auto* f = new TMvCalcMainF;
        pencere_ = f;
        f->ClipBoardCopy = ClipBoardCopy;
        f->CloseDialog = CloseDialog;
        f->SetCaption(CalcCaption);
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->OnKapandi = [this] { acik_ = false; };
        f->adjustSize();
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect a = s->availableGeometry();
            f->move(a.center() - QPoint(f->width() / 2, f->height() / 2));
        }
        if (NewWindow) {
            f->show();
            f->raise();
            f->activateWindow();
        } else {
            f->setWindowModality(Qt::ApplicationModal);
            f->show();
            // Without NewWindow, events are processed here until the window hides or is deleted,
            // so Execute waits.
            while (pencere_ && pencere_->isVisible())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    } catch (...) {
        acik_ = false;
        throw;
    }
}
