#pragma once
// A push button with a hand cursor whose caption turns bold while the mouse
// is over it.
#include <QPushButton>

class TMvBitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString About READ About CONSTANT)

public:
    explicit TMvBitBtn(QWidget* parent = nullptr);
    explicit TMvBitBtn(const QString& caption, QWidget* parent = nullptr);

    QString About() const { return QStringLiteral("s1.01"); }

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};
