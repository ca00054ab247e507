#pragma once
// The program's own push button: a flat face in a solid colour or a
// gradient, a raised highlight, a glyph or an image-list picture beside the
// caption, a hover colour, a separate colour for the disabled caption, an
// optional drop-down menu, and a modal result copied to its form on every
// click.
#include "components/ImageList.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

// Modal results of forms and buttons.
inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                     mrNo = 7;

class TMvWinButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(QColor RaiseCol READ RaiseCol WRITE SetRaiseCol)
    Q_PROPERTY(QColor OverCol READ OverCol WRITE SetOverCol)
    Q_PROPERTY(QPixmap Glpyh READ Glpyh WRITE SetGlpyh)
    Q_PROPERTY(TPicPos GlphyAlign READ GlphyAlign WRITE SetGlphyAlign)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(QFont GrayedFont READ GrayedFont WRITE SetGrayedFont)
    Q_PROPERTY(QColor GrayedFontColor READ GrayedFontColor WRITE SetGrayedFontColor)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(TMvGradient Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(QColor GradStartCl READ GradStartCl WRITE SetGradStartCl)
    Q_PROPERTY(QColor GradEndCl READ GradEndCl WRITE SetGradEndCl)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(QString About READ About CONSTANT)

public:
    enum TPicPos { poLeft, poRight, poTop, poBottom };
    Q_ENUM(TPicPos)
    enum TMvGradient { grNone, grTopToBottom, grBottomToTop, grLeftToRight, grRightToLeft };
    Q_ENUM(TMvGradient)

    explicit TMvWinButton(QWidget* parent = nullptr);
    ~TMvWinButton() override;

    // Face colour; the parent's colour while ParentColor is on. Setting a
    // colour turns ParentColor off.
    QColor Color() const;
    void SetColor(const QColor& Value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool Value);
    QColor RaiseCol() const { return raiseCol_; }
    void SetRaiseCol(const QColor& Value);
    QColor OverCol() const { return overCol_; }
    void SetOverCol(const QColor& Value);
    // The glyph (copied on assignment).
    QPixmap Glpyh() const { return glyph_; }
    void SetGlpyh(const QPixmap& Value);
    TPicPos GlphyAlign() const { return glyphAlign_; }
    void SetGlphyAlign(TPicPos Value);
    // Picture used when the glyph is empty.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* Value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int Value);
    // Opened under the button instead of a click (the button clicks after
    // the menu closes).
    QMenu* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(QMenu* Value) { dropDownMenu_ = Value; }
    // Opened at the mouse on a right-button press.
    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* Value) { popupMenu_ = Value; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int Value) { modalResult_ = Value; }
    QFont GrayedFont() const { return grayedFont_; }
    void SetGrayedFont(const QFont& Value);
    // Colour of the caption while disabled (the grayed font's colour).
    QColor GrayedFontColor() const { return grayedColor_; }
    void SetGrayedFontColor(const QColor& Value);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool Value);
    TMvGradient Gradient() const { return gradient_; }
    void SetGradient(TMvGradient Value);
    QColor GradStartCl() const { return gradStart_; }
    void SetGradStartCl(const QColor& Value);
    QColor GradEndCl() const { return gradEnd_; }
    void SetGradEndCl(const QColor& Value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& Value);
    // Colour of the caption (the font's colour).
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& Value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool Value);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool Value);
    // The action whose caption, enabled and visible state the button takes
    // and which a click triggers when no OnClick is set.
    QAction* Action() const { return action_; }
    void SetAction(QAction* Value);
    QString About() const { return QStringLiteral("s1.06"); }

    // Copies ModalResult to the form, then runs OnClick (or the action).
    virtual void Click();

    // Run-time state.
    bool Pressed() const { return pressed_; }
    bool MouseHeld() const { return mouseHeld_; }
    bool Hovered() const { return hovered_; }
    // The colour the caption is drawn in now.
    QColor CaptionColor() const;

    std::function<void(TMvWinButton*)> OnClick;
    std::function<void(TMvWinButton*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> OnMouseDown;
    // Fires on every mouse release over the button, after the release
    // handling and before the click that may follow it.
    std::function<void(TMvWinButton*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> OnMouseUp;
    std::function<void(TMvWinButton*, Qt::KeyboardModifiers, QPoint)> OnMouseMove;

    QSize sizeHint() const override { return QSize(100, 30); }

signals:
    void clicked();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

    // The picture drawn beside the caption: the glyph, else the image-list
    // picture; empty when there is none.
    QPixmap WorkingPicture() const;
    void OpenDropDown();
    void MouseUpHandling();

private:
    QColor parentColorValue() const;

    QColor color_;
    bool parentColor_ = true;
    QColor raiseCol_;
    QColor overCol_;
    QPixmap glyph_;
    TPicPos glyphAlign_ = poLeft;
    QPointer<TImageList> images_;
    QMetaObject::Connection imagesConn_;
    int imageIndex_ = -1;
    QPointer<QMenu> dropDownMenu_;
    QPointer<QMenu> popupMenu_;
    int modalResult_ = 0;
    QFont grayedFont_;
    QColor grayedColor_;
    bool showCaption_ = true;
    TMvGradient gradient_ = grNone;
    QColor gradStart_;
    QColor gradEnd_;
    QString caption_;
    QColor fontColor_;
    bool showHint_ = true;
    bool tabStop_ = true;
    QPointer<QAction> action_;
    QMetaObject::Connection actionConn_;

    bool pressed_ = false;
    bool mouseHeld_ = false;
    bool hovered_ = false;
};
