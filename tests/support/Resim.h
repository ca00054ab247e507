#pragma once
// A JPEG picture of the given size with a line of text on a white ground,
// as a plate-recognition camera sends with a reading: different text gives
// different bytes, so a test can tell which reading a stored picture came
// with.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

namespace testsupport {

inline QByteArray yaziliJpeg(const QString& yazi, QSize boyut) {
    QImage resim(boyut, QImage::Format_RGB32);
    resim.fill(Qt::white);
    QPainter p(&resim);
    p.drawText(10, boyut.height() / 2, yazi);
    p.end();
    QByteArray b;
    QBuffer tampon(&b);
    tampon.open(QIODevice::WriteOnly);
    resim.save(&tampon, "JPG");
    return b;
}

} // namespace testsupport
