#pragma once
// TMVRXDBGrid: the data grid of the list forms. A table view over a dataset
// with columns that keep their field, title, colours, cell font, width,
// visibility and read-only flag; leftmost fixed columns that stay in place
// while the rest scrolls; a layout saved per form in a small ini file
// (".agr"), with a one-time conversion of the older record-file layout; the
// column chooser (TCustomizeForm, DBGCustomize.h); optional in-cell editors
// for date and flag columns; and the exports of GridExport.h.
//
// Colours are kept as the classic colour numbers (TColor: $00BBGGRR, or a
// system colour $FF0000nn), so that a layout file keeps names such as
// "clWindow" through any number of loads and saves.
#include "platform/ui/DataSetModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFont>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <optional>

namespace db {
class DataSetBase;
class Field;
}

// ---------------------------------------------------------------- colours

using TColor = qint32;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
                 clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
                 clMenu = clSystemColor | 4, clWindow = clSystemColor | 5, clWindowFrame = clSystemColor | 6,
                 clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8,
                 clCaptionText = clSystemColor | 9, clActiveBorder = clSystemColor | 10,
                 clInactiveBorder = clSystemColor | 11, clAppWorkSpace = clSystemColor | 12,
                 clHighlight = clSystemColor | 13, clHighlightText = clSystemColor | 14,
                 clBtnFace = clSystemColor | 15, clBtnShadow = clSystemColor | 16,
                 clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18,
                 clInactiveCaptionText = clSystemColor | 19, clBtnHighlight = clSystemColor | 20,
                 cl3DDkShadow = clSystemColor | 21, cl3DLight = clSystemColor | 22,
                 clInfoText = clSystemColor | 23, clInfoBk = clSystemColor | 24, clHotLight = clSystemColor | 26,
                 clGradientActiveCaption = clSystemColor | 27, clGradientInactiveCaption = clSystemColor | 28,
                 clMenuHighlight = clSystemColor | 29, clMenuBar = clSystemColor | 30;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// A colour's name ("clWindow") or "$" and eight upper-case hexadecimal digits.
QString ColorToString(TColor color);
// A colour name (letter case ignored) or a whole number (decimal, "$" or
// "0x" hexadecimal, optional sign); nothing for any other text.
std::optional<TColor> StringToColor(const QString& text);
// The colour on screen; system colours come from the palette.
QColor toQColor(TColor color, const QPalette& palette);
TColor fromQColor(const QColor& color);

// ---------------------------------------------------------------- columns

struct TGridFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Size = 8;   // points
    TColor Color = clWindowText;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;

    QFont toQFont() const;
    // Name, size and style from a font.
    void assign(const QFont& font);
    bool operator==(const TGridFont&) const = default;
};

enum class TColumnButtonStyle { cbsAuto = 0, cbsEllipsis = 1, cbsNone = 2 };

struct TColumnTitle {
    QString Caption;
    TGridFont Font;
    TColor Color = clBtnFace;
    bool operator==(const TColumnTitle&) const = default;
};

struct TColumn {
    QString FieldName;
    TColumnTitle Title;
    TGridFont Font;
    TColor Color = clWindow;
    int Width = 64;   // pixels
    bool Visible = true;
    bool ReadOnly = false;
    TColumnButtonStyle ButtonStyle = TColumnButtonStyle::cbsAuto;
    QStringList PickList;
    std::optional<Qt::Alignment> Alignment;   // unset: the field's own
    bool operator==(const TColumn&) const = default;
};

class TMVRXDBGrid;

// ---------------------------------------------------------------- in-cell editors

// Date editor the grid places over the current cell of a date column.
class TMvDGDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TMvDGDateEdit(QWidget* parent = nullptr);

    QPointer<TMVRXDBGrid> DBGrid;

    void setDataSource(db::DataSetBase* dataSet);
    db::DataSetBase* dataSource() const { return ds_; }
    void setDataField(const QString& field);
    const QString& DataField() const { return field_; }
    // Shows the field of the current record.
    void loadFromField();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void userChanged(const QDate& d);
    bool calendarOpen() const;

    db::DataSetBase* ds_ = nullptr;
    QString field_;
    bool loading_ = false;
};

// Flag editor the grid places over the current cell of a flag column.
class TMvDGCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TMvDGCheckBox(QWidget* parent = nullptr);

    QPointer<TMVRXDBGrid> DBGrid;
    // "caption when checked;caption when unchecked"
    QString Caption2;
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");

    void setDataSource(db::DataSetBase* dataSet);
    db::DataSetBase* dataSource() const { return ds_; }
    void setDataField(const QString& field);
    const QString& DataField() const { return field_; }
    void loadFromField();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Click();

    db::DataSetBase* ds_ = nullptr;
    QString field_;
};

// ---------------------------------------------------------------- grid

class TMVRXDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TMVRXDBGrid(QWidget* parent = nullptr);
    ~TMVRXDBGrid() override;

    // Published properties
    QString About() const { return QStringLiteral("s1.09"); }
    void setAbout(const QString&) {}
    // Hosts the export progress bar; its label panels (QLabel children in
    // the order they were added) play the panels, panel 1 holds the record
    // count.
    QPointer<QStatusBar> StatusBar;
    bool KeyVK_END = true;   // false: Ctrl+End is discarded
    std::function<void(TMVRXDBGrid* Sender)> OnCustomize;
    QPointer<TMvDGDateEdit> Cont_DateEdit;
    QPointer<TMvDGCheckBox> Cont_CheckBox;
    bool Azerice = false;

    // Data
    void setDataSet(db::DataSetBase* dataSet);
    db::DataSetBase* dataSet() const;
    bool dataSetActive() const;
    ui::DataSetModel* dataModel() const;

    // Columns. Until columns are set or changed, the grid shows one column
    // per visible field of the open dataset (rebuilt when it reopens).
    const QList<TColumn>& columns() const { return columns_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const TColumn& column(int i) const { return columns_.at(i); }
    void setColumns(const QList<TColumn>& columns);
    void setColumn(int i, const TColumn& column);
    void addColumn(const QString& fieldName, const QString& caption = QString(), int width = -1);
    void moveColumn(int from, int to);
    bool defaultColumns() const { return defaultColumns_; }
    // Changes between beginUpdate and endUpdate reach the screen at the end.
    void beginUpdate();
    void endUpdate();
    // The field shown in a grid column, or none.
    db::Field* columnField(int i) const;
    Qt::Alignment columnAlignment(int i) const;

    TColor Color() const { return color_; }
    void setColor(TColor c);
    // Leftmost columns that stay in place; with an open dataset at most all
    // columns but one.
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);

    // Layout: `path` is "<ini folder>/<form name>.ini" (or "_o.ini"); the
    // layout lives in the same name with ".agr". Saving throws
    // ini::IniFileError when the file cannot be written (the previous file
    // then stays as it was).
    void YerlesimKaydet(const QString& path);
    void YerlesimYukle(const QString& path);
    // The column chooser (nothing without an open dataset).
    void Ozellestir();

    // Exports (GridExport.h); both return the file written, empty when there
    // is no open dataset.
    QString ExceleAktar(const QString& basePath, quint16 mode, const QString& calcFolder);
    QString HTMLyeAktar(const QString& basePath);

    // The view that shows the fixed columns over the left edge.
    QTableView* frozenView() const { return frozen_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;

public:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    friend class TMVRXDBGridModel;
    void modelWasReset();
    void applyColumns();     // columns -> model and views
    void applyViewState();   // widths, hidden columns, fixed columns
    void customize();        // default columns become the grid's own
    void updateFrozen();
    int frozenWidth() const;
    int effectiveFixedCols() const;
    TColumn defaultColumn(const db::Field& f) const;
    void columnResized(int logical, int oldSize, int newSize);
    void sectionMovedByUser(int logical, int oldVisual, int newVisual);
    void placeCellEditors();
    void colExit(int column);
    bool editorBoundTo(const QWidget* editor, const QString& editorField, int column) const;
    bool applyLegacyLayout(const QString& path);
    // Reads a packet of the dataset's unread rows before the first shown,
    // the view kept on the rows it showed; returns how many came.
    int rowsBeforeIn();
    bool readingBefore_ = false;

    class TMVRXDBGridModel* model_ = nullptr;
    QTableView* frozen_ = nullptr;
    QList<TColumn> columns_;
    bool defaultColumns_ = true;
    int updating_ = 0;
    bool pending_ = false;
    int applying_ = 0;
    TColor color_ = clWindow;
    int fixedCols_ = 0;
    bool readOnly_ = false;
};
