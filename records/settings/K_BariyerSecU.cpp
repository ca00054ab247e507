/*
 * Asks modally which of two barriers to open. Each of the two large buttons stores its number, 1
 * or 2, in SecilenBariyer and accepts. Sec builds the dialog, runs it and returns that field,
 * which stays 0 when the dialog closes any other way.
 */
#include "records/settings/K_BariyerSecU.h"

#include <QHBoxLayout>
#include <QPushButton>

TK_BariyerSecF::TK_BariyerSecF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_BariyerSecF"));
    setWindowTitle(QStringLiteral("Bariyer Seçimi"));
    // No title-bar buttons: a lane is chosen (Esc still closes without one).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* d = new QHBoxLayout(this);
    auto dugme = [this, d](const char* Ad, const QString& Metin, int Serit) {
        auto* b = new QPushButton(Metin, this);
        b->setObjectName(QString::fromLatin1(Ad));
        b->setMinimumSize(220, 120);
        QFont f = b->font();
        f.setPointSize(16);
        f.setBold(true);
        b->setFont(f);
        b->setAutoDefault(false);
        d->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, Serit] {
            SecilenBariyer = Serit;
            accept();
        });
        return b;
    };
    Button1 = dugme("Button1", QStringLiteral("1 NOLU BARİYER"), 1);
    Button2 = dugme("Button2", QStringLiteral("2 NOLU BARİYER"), 2);
}

int TK_BariyerSecF::Sec(QWidget* parent) {
    // The dialog lives on the stack only for the exec call; its choice is read before it is
    // destroyed.
    TK_BariyerSecF f(parent);
    f.exec();
    return f.SecilenBariyer;
}
