#pragma once
// What every dialog of the layout designer shares: the main window's
// caption, the component's translate-form hook when it shows, and the
// component's text translation.
#include <QDialog>
#include <QPointer>

#include <functional>

class QDialogButtonBox;
class QPushButton;

#include "reports/DizaynAnaU.h"

namespace rapor {

class TasarimDiyalogu : public QDialog {
    Q_OBJECT
public:
    // The caption is the main window's; `baslik` when there is no main
    // window.
    TasarimDiyalogu(TMvRapor* rapor, bool cevirFormu, const char* baslik, QWidget* parent);

protected:
    void showEvent(QShowEvent* e) override;
    QString cevir(const QString& metin) const;
    TMvRapor* rapor() const { return rapor_; }
    // A push button with its object name, not the default button.
    QPushButton* dugme(const char* metin, const char* ad);
    // "&Tamam" (default) and "&Vazgec": Tamam closes with accept when
    // `tamamda` agrees (always when none is given), Vazgec with reject.
    QDialogButtonBox* tamamVazgec(std::function<bool()> tamamda = {});

private:
    QPointer<TMvRapor> rapor_;
    bool cevirFormu_;
};

} // namespace rapor
