#pragma once
// A speed button whose glyph is a picture of an image list.
#include "components/ImageList.h"

#include <QPixmap>
#include <QPointer>
#include <QToolButton>

class TMvSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)

public:
    explicit TMvSpeedButton(QWidget* parent = nullptr);

    TImageList* ImageList() const { return imageList_; }
    void SetImageList(TImageList* Value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int Value);

    // The glyph shown: the list's picture at ImageIndex while a list is set
    // and the index is 0 or more, otherwise none.
    QPixmap Glyph() const { return glyph_; }
    void SetGlyph(const QPixmap& Value);

private:
    void UpdateGlyph();

    QPointer<TImageList> imageList_;
    QMetaObject::Connection listConn_;
    int imageIndex_ = -1;
    QPixmap glyph_;
};
