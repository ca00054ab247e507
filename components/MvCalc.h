#pragma once
// TMvCalc: opens the desktop calculator (TMvCalcMainF). With NewWindow the
// calculator is a window of its own, shown without waiting; Execute while
// it is open only brings it to the front.
#include <QObject>
#include <QPointer>
#include <QString>

class TMvCalcMainF;

class TMvCalc : public QObject {
    Q_OBJECT
public:
    explicit TMvCalc(QObject* parent = nullptr);
    ~TMvCalc() override;

    bool NewWindow = true;
    bool ClipBoardCopy = true;
    QString CalcCaption = QStringLiteral("Hesap Makinesi");
    bool CloseDialog = false;
    QString About() const { return QStringLiteral("s1.06"); }

    void Execute();
    bool Acik() const { return acik_; }
    TMvCalcMainF* Pencere() const;

private:
    QPointer<TMvCalcMainF> pencere_;
    bool acik_ = false;
};
