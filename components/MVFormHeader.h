#pragma once
// The title band at the top of dialogs and record forms: a left-to-right
// gradient, the title, and a picture (or a round bullet) at the left end.
#include "components/ImageList.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPointer>

#include <functional>

class TMVFormHeader : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QColor StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(QColor EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QFont TitleFont READ TitleFont WRITE SetTitleFont)
    Q_PROPERTY(QColor TitleFontColor READ TitleFontColor WRITE SetTitleFontColor)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QString About READ About CONSTANT)

public:
    explicit TMVFormHeader(QWidget* parent = nullptr, const QString& initialCaption = QString());
    ~TMVFormHeader() override;

    QColor StartColor() const { return startColor_; }
    void SetStartColor(const QColor& Value);
    QColor EndColor() const { return endColor_; }
    void SetEndColor(const QColor& Value);
    QString Title() const { return title_; }
    void SetTitle(const QString& Value);
    QFont TitleFont() const { return titleFont_; }
    void SetTitleFont(const QFont& Value);
    // The title font's colour [white].
    QColor TitleFontColor() const { return titleColor_; }
    void SetTitleFontColor(const QColor& Value);
    TImageList* ImageList() const { return imageList_; }
    void SetImageList(TImageList* Value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int Value);
    // Setting a menu item takes over its picture index (the action's
    // "ImageIndex" property, -1 without one) and its caption with every
    // "&" removed.
    QAction* MenuItem() const { return menuItem_; }
    void SetMenuItem(QAction* Value);
    QString About() const { return QStringLiteral("s1.02"); }

    // Copies the other header's title colour, StartColor and EndColor, and
    // when asked its image list and image index.
    Q_INVOKABLE void AssignComponent(QWidget* Other, bool WithImages);

    // Fired when Title or ImageIndex changes.
    std::function<void()> OnTitleChange;
    std::function<void()> OnImageIndexChange;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor startColor_;
    QColor endColor_;
    QString title_;
    QFont titleFont_;
    QColor titleColor_ = Qt::white;
    QPointer<TImageList> imageList_;
    QMetaObject::Connection listConn_;
    int imageIndex_ = -1;
    QPointer<QAction> menuItem_;
};
