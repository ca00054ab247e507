#pragma once
// The text editor of the layout designer: the lines of a multi-line text.
#include "reports/TasarimDiyalogu.h"

#include <QStringList>

class QPlainTextEdit;

namespace rapor {

class TStringListEditorF : public TasarimDiyalogu {
    Q_OBJECT
public:
    TStringListEditorF(TMvRapor* rapor, const QStringList& satirlar, QWidget* parent = nullptr);
    QStringList satirlar() const;

private:
    QPlainTextEdit* memo_;
};

} // namespace rapor
