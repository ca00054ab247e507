#pragma once
// The main window on a fresh database with the record forms handed to it,
// as the program does after making the window, and a helper that answers a
// modal window as soon as it shows.
#include "records/KayitFormlariU.h"
#include "platform/ui/SilentAbort.h"
#include "tests/mainwindow/AracAkisFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

class KayitFormFixture : public AracAkisFixture {
protected:
    void SetUp() override {
        AracAkisFixture::SetUp();
        KayitFormlariniBagla(*f);
    }
    void TearDown() override {
        bekciler.clear();
        AracAkisFixture::TearDown();
    }

    // Runs `is` once on the first modal window of class T that shows; the
    // returned flag tells whether it ran.
    template <class T>
    std::shared_ptr<bool> modalda(std::function<void(T&)> is) {
        auto calisti = std::make_shared<bool>(false);
        auto t = std::make_unique<QTimer>();
        QTimer* zamanlayici = t.get();
        zamanlayici->setInterval(5);
        QObject::connect(zamanlayici, &QTimer::timeout, zamanlayici, [zamanlayici, calisti, is = std::move(is)] {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                zamanlayici->stop();
                *calisti = true;
                is(*w);
            }
        });
        zamanlayici->start();
        bekciler.push_back(std::move(t));
        return calisti;
    }

    std::vector<std::unique_ptr<QTimer>> bekciler;
};
