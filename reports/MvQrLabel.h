#pragma once
// Labels whose caption runs at an angle (vertical captions on receipts and
// labels): TMvQrLabel with its own caption, TMvQrDBText with the text of a
// data field. The same painting serves the design stage, the preview and
// the printed page, so what is designed is what prints.
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QPaintDevice;

namespace rapor {

enum TMvLabelDir : quint8 { fldLeftRight, fldRightLeft, fldUpDown, fldDownUp };
enum TAlignment : quint8 { taLeftJustify, taRightJustify, taCenter };

// Escapment of a direction: 0, -1800, -900, 900.
int escapmentOf(TMvLabelDir direction);

// An angle in tenths of a degree brought into 0 .. 3599 (-900 is 2700).
int normalizedEscapment(int escapment);

// Where a caption with the text extent `text` (width w, height h) starts
// inside a label when it runs at `escapment`: `origin` is the caption's
// top-left corner before the turn, `box` the size of the turned caption.
// Values are truncated toward zero as whole units.
struct RotatedTextPlacement {
    QPoint origin;
    QSize box;
};
RotatedTextPlacement rotatedTextPlacement(int escapment, const QSize& text);

// The origin moved for `alignment` inside a label of `labelSize` that
// does not size itself to its caption. Left means the caption begins at
// the label's edge where the turned text starts; the caption's top side
// always lies against the label's edge.
QPoint alignedRotatedOrigin(const RotatedTextPlacement& placement, int escapment, TAlignment alignment,
                            const QSize& labelSize);

class TMvQrLabel {
public:
    virtual ~TMvQrLabel() = default;

    TMvLabelDir Direction() const { return m_direction; }
    // Sets the direction and the Escapment that goes with it.
    void setDirection(TMvLabelDir direction);
    // Text angle in tenths of a degree, counter-clockwise.
    int Escapment() const { return m_escapment; }
    void setEscapment(int escapment);
    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment alignment);

    bool AutoSize = true;
    QString Caption;
    QFont Font;
    QColor FontColor = Qt::black;
    QColor Color = Qt::white;
    bool Transparent = false;
    bool Visible = true;
    bool Enabled = true;

    // Called whenever a change of Direction, Escapment or Alignment needs
    // the label painted again.
    std::function<void()> Repaint;

    // The size the label takes on `device` for `caption`: with AutoSize the
    // turned caption's box, otherwise `current`.
    QSize autoSizeFor(const QString& caption, QPaintDevice* device, const QSize& current) const;

    // Paints the label into `rect` (device units): the background unless
    // transparent, then the caption at the label's angle, clipped to the
    // rectangle. `zoomPercent` is the design stage's zoom: `rect` is already
    // zoomed, and the caption is laid out at 100 % and scaled with it.
    void paint(QPainter& painter, const QRect& rect, int zoomPercent = 100) const;
    // The same with another caption (the text a data field gives at print time).
    void paintCaption(QPainter& painter, const QRect& rect, const QString& caption, int zoomPercent = 100) const;

private:
    void changed();

    TMvLabelDir m_direction = fldLeftRight;
    int m_escapment = 0;
    TAlignment m_alignment = taLeftJustify;
};

class TMvQrDBText : public TMvQrLabel {
public:
    QString DataSet;
    const QString& DataField() const { return m_dataField; }
    // A new field name shows as the caption until the label prints.
    void setDataField(const QString& field);

    // The caption printed for a record: the field's text when the dataset
    // has the field (`fieldText` set), the stored caption otherwise.
    QString printCaption(const std::optional<QString>& fieldText) const;

private:
    QString m_dataField;
};

} // namespace rapor
