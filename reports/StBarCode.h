#pragma once
// Barcode elements of graphic layouts: TStBarCode prints its own `Code`,
// TStDbBarCode the text of a data field that its caller reads. Both paint
// into a rectangle of any QPainter (the picture the runner prints, a
// preview, the design stage).
#include "reports/BarCodeEncoders.h"

#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;

namespace rapor {

// Where the elements of a symbol lie once bar width and ratio are applied.
// All lengths in mils (thousandths of an inch), from the symbol's left edge.
struct BarCodeGeometry {
    std::vector<double> elementLeft;   // left edge of each element, then the symbol's right edge
    double width = 0;
};

// A narrow bar is `barWidth` wide and a narrow space `barWidth /
// barToSpaceRatio`; wide and multi-module elements are that many times
// as wide. Throws BarCodeError unless both values are positive numbers.
BarCodeGeometry barCodeGeometry(const BarCodeSymbol& symbol, double barWidth, double barToSpaceRatio);

class TStBarCode {
public:
    virtual ~TStBarCode() = default;

    // Defaults of a new barcode element.
    static constexpr TBarCodeType kDefaultType = TBarCodeType::bcUPC_A;   // the first of the list
    static constexpr double kDefaultBarWidth = 12;       // mils
    static constexpr double kDefaultBarToSpaceRatio = 1;

    TBarCodeType BarcodeType = kDefaultType;
    QString Code;
    // Width of the narrowest bar, in mils (thousandths of an inch).
    double BarWidth = kDefaultBarWidth;
    // Width of a bar to the width of a space of the same module count.
    double BarToSpaceRatio = kDefaultBarToSpaceRatio;
    // Print the human-readable text under the bars.
    bool ShowCode = true;
    // How far the guard bars of EAN and UPC symbols (and the bars of UPC-A's
    // first and last digits) reach below the other bars, in mils; 0 keeps
    // every bar the same height. With ShowCode the digits sit between them.
    double GuardHeight = 0;
    QFont Font;

    // The symbol for the current Code; throws BarCodeError.
    BarCodeSymbol symbol() const;

    // Paints the barcode into `rect` (painter coordinates, `dotsPerInch`
    // painter units to the inch): a white background, black bars from the
    // rectangle's left edge at their physical widths, the text (ShowCode)
    // in Font along the bottom. A symbol wider than the rectangle is drawn
    // narrower, all widths in the same proportion, so it is never cut.
    // Throws BarCodeError, before painting anything, when the code cannot
    // be encoded or the rectangle cannot hold the barcode.
    void paint(QPainter& painter, const QRectF& rect, double dotsPerInch) const;

    // A picture of `size` pixels at `dotsPerInch`, white where nothing is
    // painted. Throws BarCodeError like paint().
    QImage image(const QSize& size, double dotsPerInch) const;
};

class TStDbBarCode : public TStBarCode {
public:
    QString DataSet;
    QString DataField;

    // The code becomes the display text of the bound field's current record.
    void setFieldText(const QString& text) { Code = text; }
};

} // namespace rapor
