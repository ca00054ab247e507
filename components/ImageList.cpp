/*
 * Keeps the pictures in one list and emits Changed after every call that alters it. An index out
 * of range makes Replace and Delete do nothing and makes Picture return an empty picture.
 */
#include "components/ImageList.h"

int TImageList::Add(const QPixmap& Picture) {
    images_.append(Picture);
    emit Changed();
    return Count() - 1;
}

void TImageList::Replace(int Index, const QPixmap& Picture) {
    if (Index < 0 || Index >= Count())
        return;
    images_[Index] = Picture;
    emit Changed();
}

void TImageList::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        return;
    images_.removeAt(Index);
    emit Changed();
}

void TImageList::Clear() {
    if (images_.isEmpty())
        return;
    images_.clear();
    emit Changed();
}

QPixmap TImageList::Picture(int Index) const {
    return Index >= 0 && Index < Count() ? images_[Index] : QPixmap();
}
