#pragma once
// Filter radio group: one condition line per radio item (F_SQLValues); an
// item without a line (such as a last "all" item) yields no condition.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TMvFiltreRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TMvFiltreRadioGroup(QWidget* parent = nullptr);
    ~TMvFiltreRadioGroup() override;

    int F_DefaultIndex = -1;   // the item the reset selects
    QString F_FiltreGrubu;

    const QStringList& F_SQLValues() const { return sqlValues_; }
    QStringList& F_SQLValues() { return sqlValues_; }
    void SetF_SQLValues(const QStringList& Value) { sqlValues_ = Value; }

    // The radio items (one button each).
    QStringList Items() const;
    void SetItems(const QStringList& Value);
    // -1: none selected.
    int ItemIndex() const;
    void SetItemIndex(int Value);
    QRadioButton* Button(int i) const;

    QString About() const { return QStringLiteral("s1.01"); }
    void SetAbout(const QString&) {}

    QString GetFilterCode(const QString& Grup) const;

private:
    QStringList sqlValues_;
    QButtonGroup* group_ = nullptr;
    QList<QRadioButton*> buttons_;
};
