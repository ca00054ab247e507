#pragma once
// Plays an enhanced metafile (a page metafile or any other EMF) onto a
// QPainter: the preview, a printer or a picture.
#include <QByteArrayView>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace rapor {

// Paints the metafile `emf` scaled into `hedef` (painter coordinates): the
// header's frame fills the rectangle. Every record is checked against the
// record's size and the file's before it is read; records of unknown types
// are skipped. Returns false when `emf` is no metafile (nothing painted)
// or when a record is broken or the end-of-file record is missing (what
// came before is painted). The painter's state is as it was afterwards.
bool emfOynat(QPainter& painter, QByteArrayView emf, const QRectF& hedef);

// The paper size of a metafile, millimetres, from its header's frame; no
// value when `emf` does not start with a valid header.
std::optional<QSizeF> emfBoyutMm(QByteArrayView emf);

} // namespace rapor
