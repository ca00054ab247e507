/*
 * Ties plain Qt controls to single dataset fields. Each binding function makes a Bag as a child of
 * its control or button group; the Bag's TFieldDataLink calls Goster on data and active changes,
 * and Goster hands the field's value to a display lambda chosen per control type. The control's
 * user signal calls Yaz, which puts the dataset into edit state and sets the field inside
 * runGuarded, showing the stored value again when that fails. The flags gosteriliyor_ and
 * yaziliyor_ keep display and writing from feeding each other. OdakRenkleri separately fits one
 * event filter to a form's editing controls.
 */
#include "components/AlanBaglari.h"

#include "components/FieldDataLink.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/ui/SilentAbort.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace alanbag {

namespace {

// One control's link to its field, owned by the control. Goster shows the
// field's value; Yaz writes a value the user chose (the dataset is put into
// edit state first; when its rules refuse, the control shows the field
// again).
class Bag : public QObject {
public:
    // The object name is what bagBul looks for; the closing Goster shows the field's value as soon
    // as the control is bound.
    Bag(QObject* Sahip, db::DataSetBase& DataSet, const QString& Alan, std::function<void(const QVariant&)> Gosterici)
        : QObject(Sahip), goster_(std::move(Gosterici)) {
        setObjectName(QStringLiteral("VeriBagi"));
        link_.OnDataChange = [this] { Goster(); };
        link_.OnActiveChange = [this] { Goster(); };
        link_.OnEditingChange = nullptr;
        link_.SetDataSource(&DataSet);
        link_.SetFieldName(Alan);
        Goster();
    }
    // link_ is a member destroyed after this body; clearing the callbacks first keeps it from
    // calling Goster on a Bag being torn down.
    ~Bag() override {
        link_.OnDataChange = nullptr;
        link_.OnActiveChange = nullptr;
    }

    void Goster() {
        // while the user's value is being written the control already
        // shows it: the edit state it starts must not put the stored value
        // back into the control
        if (yaziliyor_)
            return;
        // Held while displaying, so the signals a control raises when its value is set from code
        // reach Yaz and are dropped there. A missing field shows as an invalid value, which every
        // display lambda treats as empty.
        gosteriliyor_ = true;
        db::Field* f = link_.Field();
        goster_(f ? f->value() : QVariant());
        gosteriliyor_ = false;
    }

    void Yaz(const QVariant& Deger) {
        if (gosteriliyor_ || yaziliyor_ || !link_.Field())
            return;
        yaziliyor_ = true;
        const bool yazildi = ui::runGuarded([&] {
            if (!link_.Editing() && !link_.Edit())
                return;
            link_.SetFieldValue(Deger);
        });
        yaziliyor_ = false;
        // A failed write, or a dataset left outside edit state, puts the stored value back into
        // the control.
        if (!yazildi || !link_.Editing())
            Goster();
    }

    db::Field* Alan() const { return link_.Field(); }

private:
    TFieldDataLink link_;
    std::function<void(const QVariant&)> goster_;
    bool gosteriliyor_ = false;
    bool yaziliyor_ = false;
};

Bag* bagBul(QObject* Kontrol) { return Kontrol->findChild<Bag*>(QStringLiteral("VeriBagi"), Qt::FindDirectChildrenOnly); }

bool bos(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Focus colours and Enter for the card's controls.
class OdakFiltresi : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            return false;
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QColor(Qt::yellow) : QColor(Qt::white));
            w->setPalette(p);
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            // A memo keeps Enter for its own lines only with Ctrl; plain
            // Enter moves on as in every other control.
            if (enter && k->modifiers() == Qt::NoModifier) {
                // An open drop-down keeps Enter so it can pick the highlighted item.
                if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible())
                    return false;
                // as Tab does (a memo here takes Tab as a focus change)
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(w, &tab);
                return true;
            }
        }
        return false;
    }
};

} // namespace

void Memo(QPlainTextEdit* Kontrol, db::DataSetBase& DataSet, const QString& Alan, int EnFazla) {
    auto* b = new Bag(Kontrol, DataSet, Alan, [Kontrol](const QVariant& v) {
        const QString t = bos(v) ? QString() : v.toString();
        if (t != Kontrol->toPlainText())
            Kontrol->setPlainText(t);
    });
    QObject::connect(Kontrol, &QPlainTextEdit::textChanged, b, [b, Kontrol, EnFazla] {
        QString t = Kontrol->toPlainText();
        int sinir = EnFazla;
        // With EnFazla 0 or less the field's size is the limit, and a size of 0 means none: for a
        // 40-character field, pasting 55 characters keeps the first 40. The blocker keeps the
        // shortening from raising textChanged again.
        if (sinir <= 0 && b->Alan())
            sinir = b->Alan()->size();
        if (sinir > 0 && t.size() > sinir) {
            t.truncate(sinir);
            const QSignalBlocker dur(Kontrol);
            Kontrol->setPlainText(t);
            Kontrol->moveCursor(QTextCursor::End);
        }
        // Written only when it differs from the field; empty text is written as null.
        if (b->Alan() && b->Alan()->asString() != t)
            b->Yaz(t.isEmpty() ? QVariant() : QVariant(t));
    });
}

void Secenek(QComboBox* Kontrol, db::DataSetBase& DataSet, const QString& Alan, const QStringList& Degerler) {
    // Kept on the control and read on every use, so SecenekleriYenile can replace the values
    // without a new binding.
    Kontrol->setProperty("Degerler", Degerler);
    auto* b = new Bag(Kontrol, DataSet, Alan, [Kontrol](const QVariant& v) {
        const QStringList d = Kontrol->property("Degerler").toStringList();
        QString t = bos(v) ? QString() : v.toString();
        // a floating key is stored as 2.0: compare as whole numbers then
        bool sayi = false;
        const double n = t.toDouble(&sayi);
        // For example 2.0 becomes "2" and matches the item "2"; a value not in the list gives
        // index -1, so no item is shown.
        if (sayi && n == static_cast<qint64>(n))
            t = QString::number(static_cast<qint64>(n));
        Kontrol->setCurrentIndex(d.indexOf(t));
    });
    // activated comes only from the user, so setting the index while displaying writes nothing.
    QObject::connect(Kontrol, &QComboBox::activated, b, [b, Kontrol](int i) {
        const QStringList d = Kontrol->property("Degerler").toStringList();
        if (i >= 0 && i < d.size())
            b->Yaz(d[i]);
    });
}

void SecenekleriYenile(QComboBox* Kontrol, const QStringList& Degerler) {
    Kontrol->setProperty("Degerler", Degerler);
    if (Bag* b = bagBul(Kontrol))
        b->Goster();
}

void Tarih(QDateEdit* Kontrol, db::DataSetBase& DataSet, const QString& Alan) {
    Kontrol->setCalendarPopup(true);
    Kontrol->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // the earliest date stands for an empty field and shows blank
    Kontrol->setMinimumDate(QDate(1900, 1, 1));
    Kontrol->setSpecialValueText(QStringLiteral(" "));
    auto* b = new Bag(Kontrol, DataSet, Alan, [Kontrol](const QVariant& v) {
        Kontrol->setDate(bos(v) ? Kontrol->minimumDate() : v.toDate());
    });
    // dateChanged also fires when a date is set from code; the comparison with the stored date and
    // the Bag's flags keep that from being written back. Choosing the minimum date writes null.
    QObject::connect(Kontrol, &QDateEdit::dateChanged, b, [b, Kontrol](const QDate& d) {
        if (b->Alan() && b->Alan()->asDate() != d)
            b->Yaz(d == Kontrol->minimumDate() ? QVariant() : QVariant(d));
    });
}

void Onay(QCheckBox* Kontrol, db::DataSetBase& DataSet, const QString& Alan, const QString& Isaretli,
          const QString& Bos) {
    auto* b = new Bag(Kontrol, DataSet, Alan,
                      [Kontrol, Isaretli](const QVariant& v) { Kontrol->setChecked(!bos(v) && v.toString() == Isaretli); });
    QObject::connect(Kontrol, &QCheckBox::clicked, b,
                     [b, Isaretli, Bos](bool Acik) { b->Yaz(Acik ? Isaretli : Bos); });
}

void Sayi(QSpinBox* Kontrol, db::DataSetBase& DataSet, const QString& Alan) {
    auto* b = new Bag(Kontrol, DataSet, Alan, [Kontrol](const QVariant& v) { Kontrol->setValue(bos(v) ? 0 : v.toInt()); });
    QObject::connect(Kontrol, &QSpinBox::valueChanged, b, [b](int n) {
        // A null field is written even when n equals asInteger, so choosing 0 on an empty field
        // stores 0.
        if (b->Alan() && (b->Alan()->isNull() || b->Alan()->asInteger() != n))
            b->Yaz(n);
    });
}

void Grup(QButtonGroup* Grup, db::DataSetBase& DataSet, const QString& Alan, const QStringList& Degerler) {
    auto* b = new Bag(Grup, DataSet, Alan, [Grup, Degerler](const QVariant& v) {
        const int i = bos(v) ? -1 : Degerler.indexOf(v.toString());
        if (QAbstractButton* d = Grup->button(i)) {
            d->setChecked(true);
        } else if (QAbstractButton* s = Grup->checkedButton()) {
            // An exclusive group will not uncheck its last checked button, so exclusivity is
            // lifted while it is cleared.
            Grup->setExclusive(false);
            s->setChecked(false);
            Grup->setExclusive(true);
        }
    });
    QObject::connect(Grup, &QButtonGroup::idClicked, b, [b, Degerler](int i) {
        if (i >= 0 && i < Degerler.size())
            b->Yaz(Degerler[i]);
    });
}

void BuyukHarf(QLineEdit* Edit) {
    QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit](const QString& t) {
        const QString b = TurkceBuyukYaz(t);
        if (b == t)
            return;
        // setText moves the cursor to the end; restoring it lets typing in the middle go on there.
        // setText raises no textEdited, so there is no loop.
        const int imlec = Edit->cursorPosition();
        Edit->setText(b);
        Edit->setCursorPosition(imlec);
    });
}

void OdakRenkleri(QWidget* Form) {
    // One filter, owned by Form, serves every matching control that exists at this call; date
    // edits count as spin boxes.
    auto* filtre = new OdakFiltresi(Form);
    for (QWidget* w : Form->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w)) {
            // the line edit inside a combo or spin box is its parent's
            if (qobject_cast<QLineEdit*>(w) &&
                (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
                continue;
            w->installEventFilter(filtre);
        }
    }
}

} // namespace alanbag
