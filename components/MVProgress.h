#pragma once
// The progress bar of long operations: a filled part in a colour or a
// picture, and a centred text ("<Statement> (<pos>/<max>) %<percent>") drawn
// in the inverse of the colours beneath it.
#include <QColor>
#include <QPixmap>
#include <QWidget>

class TMVProgress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(double Position READ Position WRITE SetPosition)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(bool ShowPosition READ ShowPosition WRITE SetShowPosition)
    Q_PROPERTY(TOreiention Oriention READ Oriention WRITE SetOriention)
    Q_PROPERTY(QString Statement READ Statement WRITE SetStatement)
    Q_PROPERTY(QString About READ About CONSTANT)

public:
    enum TBorderStyle { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)
    // mvVertical fills from left to right, mvHorizontal from the bottom up.
    enum TOreiention { mvHorizontal, mvVertical };
    Q_ENUM(TOreiention)

    explicit TMVProgress(QWidget* parent = nullptr);
    ~TMVProgress() override;

    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& Value);
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& Value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool Value);
    // A value equal to the current one, below 0 or above Max is not stored;
    // a stored value is drawn at once.
    double Position() const { return position_; }
    void SetPosition(double Value);
    double Max() const { return max_; }
    void SetMax(double Value);
    // Stored only (0 or more).
    double Min() const { return min_; }
    void SetMin(double Value);
    bool ShowText() const { return showText_; }
    void SetShowText(bool Value);
    bool ShowPosition() const { return showPosition_; }
    void SetShowPosition(bool Value);
    QPixmap BackImage() const { return backImage_; }
    void SetBackImage(const QPixmap& Value);
    QPixmap ForeImage() const { return foreImage_; }
    void SetForeImage(const QPixmap& Value);
    // Changing the orientation also sets Position to 0.
    TOreiention Oriention() const { return oriention_; }
    void SetOriention(TOreiention Value);
    QString Statement() const { return statement_; }
    void SetStatement(const QString& Value);
    QString About() const { return QStringLiteral("s1.03"); }

    // Position / (Max / 100), 0 when Max is 0 or less.
    double Percent() const;
    // The text drawn on the bar (without ShowText as well).
    QString DisplayText() const;

    QSize sizeHint() const override { return QSize(100, 35); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor backColor_;
    QColor foreColor_;
    TBorderStyle borderStyle_ = bsSingle;
    bool ctl3D_ = true;
    double position_ = 0;
    double max_ = 100;
    double min_ = 0;
    bool showText_ = true;
    bool showPosition_ = false;
    QPixmap backImage_;
    QPixmap foreImage_;
    TOreiention oriention_ = mvVertical;
    QString statement_;
};
