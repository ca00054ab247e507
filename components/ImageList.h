#pragma once
// An image list: numbered pictures shared by several controls (buttons,
// speed buttons, form headers). Controls that show one of its pictures
// repaint when the list changes and forget the list when it is destroyed.
#include <QList>
#include <QObject>
#include <QPixmap>

class TImageList : public QObject {
    Q_OBJECT

public:
    explicit TImageList(QObject* parent = nullptr) : QObject(parent) {}

    int Count() const { return static_cast<int>(images_.size()); }
    // Adds a picture and returns its index.
    int Add(const QPixmap& Picture);
    void Replace(int Index, const QPixmap& Picture);
    void Delete(int Index);
    void Clear();
    // The picture at Index; an empty picture for an index out of range.
    QPixmap Picture(int Index) const;

signals:
    void Changed();

private:
    QList<QPixmap> images_;
};
