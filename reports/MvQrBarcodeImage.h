#pragma once
// TMvQrBarcodeImage: a picture bound to a dataset field (DataSet,
// DataField), painted and printed as a picture. The designer keeps one
// hidden prototype of it while it is open; no palette button places it.
#include "reports/LayoutModel.h"

namespace rapor {

inline const char* const kBarcodeImageClass = "TMvQrBarcodeImage";
inline const char* const kBarcodeImagePrototype = "Dpst_TMvQrBarcodeImage";

bool isBarcodeImageClass(QByteArrayView className);

// The hidden prototype: Tag kTagPrototype, so that it is never saved with
// a layout nor printed.
StreamObject barcodeImagePrototype();

// Binds the picture to a field: a new field name becomes its DataField and
// is shown as its text (Caption) on the stage; the same name changes
// nothing.
void setBarcodeImageDataField(LayoutElement& image, const QString& field);

} // namespace rapor
