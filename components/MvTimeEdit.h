#pragma once
// A masked time edit: two-digit hours and minutes (and seconds), joined by
// the separator, each blank position shown as the mask character. The value
// is a classic time (fraction of a day); the blank value is the date-time
// 1.0. Leaving the edit completes half-typed parts and clears parts out of
// range.
#include <QLineEdit>

#include <functional>

class TMvTimeEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QChar TimeSeperator READ TimeSeperator WRITE SetTimeSeperator)
    Q_PROPERTY(QChar MaskChar READ MaskChar WRITE SetMaskChar)
    Q_PROPERTY(TMvTimeFormat TimeFormat READ TimeFormat WRITE SetTimeFormat)
    Q_PROPERTY(double Time READ Time WRITE SetTime)
    Q_PROPERTY(QString About READ About CONSTANT)

public:
    enum TMvTimeFormat { AtfSSDD, AtfSSDDSS };
    Q_ENUM(TMvTimeFormat)

    static constexpr double BlankTime = 1.0;

    explicit TMvTimeEdit(QWidget* parent = nullptr);
    ~TMvTimeEdit() override;

    QChar TimeSeperator() const { return separator_; }
    void SetTimeSeperator(QChar Value);
    QChar MaskChar() const { return maskChar_; }
    void SetMaskChar(QChar Value);
    TMvTimeFormat TimeFormat() const { return format_; }
    void SetTimeFormat(TMvTimeFormat Value);
    QString About() const { return QStringLiteral("s1.03"); }

    // The classic edit mask, "!99:99;1;_" or "!99:99:99;1;_" with the
    // defaults.
    QString EditMask() const;

    // The text with its separators and a blank (space) for every empty
    // position: "  :  ", "07:05", " 7:  ".
    QString Text() const;
    // Shapes the text to the mask (missing positions blank, separators put
    // in place, other characters blank).
    void SetText(const QString& Value);

    // 1.0 while the hours are blank; otherwise the time of the hours,
    // minutes and seconds, each 0 when blank or not a number (a part out of
    // range counts as 0, so that no text reads as the blank value).
    double Time() const;
    // 1.0 shows the blank text; any other value its time of day.
    void SetTime(double Value);

    // Completes the parts as on leaving the edit: "7 " -> "70", " 7" -> "07";
    // hours above 23 become 00; with the hours given, blank minutes or
    // minutes above 59 become 00, and so do the seconds when the minutes are
    // given.
    void Normalize();

    std::function<void(QObject* Sender)> OnExit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // The key filter: Backspace, Enter, "." and "0" to ":" pass; every other
    // character is dropped.
    static bool KeyPasses(QChar c);
    // Runs the edit's own handling of a key (after the filter).
    void HandleKey(QKeyEvent* e);
    // Called when the edit is left, after normalising; the data-aware edit
    // writes its field here. False keeps the focus in the edit.
    virtual bool Leaving() { return true; }

private:
    int Length() const { return format_ == AtfSSDDSS ? 8 : 5; }
    bool IsSeparatorAt(int i) const { return i == 2 || i == 5; }
    void ShowRaw(const QString& raw, int cursor);
    void Relayout(QChar oldSeparator, QChar oldMask);
    QString RawFromDisplay(const QString& display, QChar sep, QChar mask) const;

    QChar separator_ = QChar(u':');
    QChar maskChar_ = QChar(u'_');
    TMvTimeFormat format_ = AtfSSDD;
};
