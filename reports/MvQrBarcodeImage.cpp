/*
 * Recognises the barcode picture class by name, builds its hidden designer prototype, and binds a
 * picture to a field while keeping Caption in step with DataField.
 */
#include "reports/MvQrBarcodeImage.h"

namespace rapor {

bool isBarcodeImageClass(QByteArrayView className) {
    // The match ignores case, so any capitalisation of the class name counts.
    return QByteArrayView(kBarcodeImageClass).compare(className, Qt::CaseInsensitive) == 0;
}

StreamObject barcodeImagePrototype() {
    StreamObject o;
    o.className = kBarcodeImageClass;
    o.name = QString::fromLatin1(kBarcodeImagePrototype);
    // Tag and bounds are set through an element wrapping &o, so they are already in o when it is
    // returned.
    LayoutElement e(&o, false);
    e.setTag(kTagPrototype);
    e.setBounds(QRect(0, 0, 105, 105));
    return o;
}

void setBarcodeImageDataField(LayoutElement& image, const QString& field) {
    if (image.dataField() == field)
        return;
    image.setDataField(field);
    image.setCaption(field);
}

} // namespace rapor
