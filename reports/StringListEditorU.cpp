/*
 * A designer dialog that edits a list of lines as one plain-text memo with no line wrapping. The
 * constructor joins the given lines with newlines. Tamam accepts the dialog and Vazgec rejects it.
 * satirlar() splits the memo's current text back into lines whenever it is called.
 */
#include "reports/StringListEditorU.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rapor {

// Passing true runs the component's translate-form hook on each show. "Yazi Editoru" becomes the
// caption only when there is no main-window caption.
TStringListEditorF::TStringListEditorF(TMvRapor* rapor, const QStringList& satirlar, QWidget* parent)
    : TasarimDiyalogu(rapor, true, "Yazi Editoru", parent) {
    setObjectName(QStringLiteral("StringListEditorF"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setPlainText(satirlar.join('\n'));
    QPushButton* tamam = dugme("Tamam", "Tamam");
    QPushButton* vazgec = dugme("Vazgec", "Vazgec");
    connect(tamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    auto* dugmeler = new QHBoxLayout;
    dugmeler->addStretch();
    dugmeler->addWidget(tamam);
    dugmeler->addWidget(vazgec);
    auto* ana = new QVBoxLayout(this);
    ana->addWidget(memo_);
    ana->addLayout(dugmeler);
    resize(480, 360);
}

QStringList TStringListEditorF::satirlar() const {
    const QString t = memo_->toPlainText();
    // Empty text gives an empty list, not one empty line. A trailing newline keeps a last empty
    // line, so "a\nb\n" reads back as three lines.
    return t.isEmpty() ? QStringList() : t.split('\n');
}

} // namespace rapor
