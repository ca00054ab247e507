/*
 * Hooks a line edit so that, when editing ends, a non-negative amount is rounded with ParaYuvarla
 * and written back with OndalikBasamak decimals, or, if it exceeds kEnBuyukTutar, refused with a
 * message.
 */
#include "components/ParaKutusu.h"
#include "data/ParaKurallari.h"

#include "data/Genel.h"
#include "platform/text/Turkish.h"
#include "platform/ui/MessageService.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

void ParaKutusu(QLineEdit* Kutu) {
    QObject::connect(Kutu, &QLineEdit::editingFinished, Kutu, [Kutu] {
        // Empty text, text that does not parse and negative amounts are left as typed.
        const QString t = Kutu->text().trimmed();
        if (t.isEmpty())
            return;
        const std::optional<double> v = text::parseNumber(t);
        if (!v || *v < 0)
            return;
        if (ParaYuvarla(*v) > kEnBuyukTutar) {
            Kutu->selectAll();
            // After the focus change that ended the editing.
            QTimer::singleShot(0, Kutu, [k = QPointer<QLineEdit>(Kutu)] {
                if (k)
                    k->setFocus(Qt::OtherFocusReason);
            });
            MesajGoster(EnBuyukTutarMesaji(), 1, Kutu);
            return;
        }
        const QString gosterilen = text::formatNumber(ParaYuvarla(*v), OndalikBasamak, false);
        if (gosterilen != Kutu->text()) {
            Kutu->setText(gosterilen);
            // Those who follow what is typed see the amount as it stays.
            emit Kutu->textEdited(gosterilen);
        }
    });
}
