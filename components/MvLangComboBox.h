#pragma once
// A combo box with a value list parallel to its items: FieldList holds one
// value (for sort combos, a column expression) per item.
#include <QComboBox>
#include <QStringList>

class TMvLangComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QStringList FieldList READ FieldList WRITE SetFieldList)
    Q_PROPERTY(QString About READ About CONSTANT)

public:
    explicit TMvLangComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    const QStringList& FieldList() const { return fieldList_; }
    QStringList& FieldList() { return fieldList_; }
    // Copies the lines.
    void SetFieldList(const QStringList& Value) { fieldList_ = Value; }
    QString About() const { return QStringLiteral("s1.01"); }

private:
    QStringList fieldList_;
};
