#pragma once
// The parameter picker of the layout designer.
#include "reports/TasarimDiyalogu.h"

#include <QStringList>

class QTableWidget;

namespace rapor {

// Chooses one of the component's parameters ("name|description" lines).
class TParametreEditorF : public TasarimDiyalogu {
    Q_OBJECT
public:
    TParametreEditorF(TMvRapor* rapor, const QStringList& parametreler, const QString& mevcut,
                      QWidget* parent = nullptr);
    // Set by "Tamam" and a double-click (the chosen name) and by "Parametre
    // Bilgilerini Temizle" (an empty name).
    bool secildi() const { return secildi_; }
    const QString& parametre() const { return parametre_; }

private:
    void sec(const QString& ad);
    QTableWidget* grid_;
    bool secildi_ = false;
    QString parametre_;
};

} // namespace rapor
