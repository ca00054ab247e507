#pragma once
// The property inspector of the layout designer: a two-column list of the
// properties of the current selection (Turkish captions and values), with
// one editor placed over the selected row, and the element combo above it.
//
// A row is shown only when every selected object has its property; rows
// that make sense for one object only disappear when more are selected.
// Writing a value sets that property on every selected object, each object
// keeping all its other properties (Hint keys included: a key written to
// several elements changes that key in each element's own Hint). Values are
// kept whole, however long.
//
// The designer docks the inspector, calls setSecim whenever the selection
// changes, and repaints on degisti(). A change may add or remove bands of
// the selected page, so the designer takes its views of the layout anew
// after degisti().
#include "reports/DatabaseEditorU.h"
#include "reports/LayoutModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

class QComboBox;
class QTableWidget;
#include "reports/DizaynAnaU.h"

namespace rapor {

class TDizaynPropF : public QWidget {
    Q_OBJECT
public:
    // `rapor` gives translations, the field catalogue and the parameters
    // (may be null).
    explicit TDizaynPropF(TMvRapor* rapor, QWidget* parent = nullptr);
    ~TDizaynPropF() override;

    // The selection: objects of page `sayfa` (0-based index into
    // layout->pages()). Elements, bands and the page itself are all passed
    // as LayoutElement views of their objects; the inspector keeps copies of
    // the views. An empty selection shows an empty list.
    void setSecim(Layout* layout, int sayfa, const QList<LayoutElement*>& secim);

    // Rows as shown, 1-based.
    int satirSayisi() const;
    QString baslik(int satir) const;
    QString deger(int satir) const;
    QByteArray yol(int satir) const;
    // The row of a property path (and caption, when two rows share a
    // path), 0 when it is not shown.
    int satirBul(QByteArrayView yol, const QString& baslik = {}) const;
    int seciliSatir() const { return secili_; }
    // Selects the row (clamped to 1 .. row count) and places its editor.
    void satirSec(int satir);
    // The editor over the selected row: a QLineEdit (text and numbers), a
    // QComboBox (Boolean and choice lists) or a button edit (a QLineEdit
    // and a "..." button named "Dugme" that opens the row's dialog).
    QWidget* editor() const { return editor_; }
    QComboBox* elemanCombo() const { return combo_; }

    // Rebuilds the rows from the selection (after a move or resize on the
    // stage).
    void yenile();

    // The field catalogue of the data picker, read on its first use and
    // kept while the inspector lives.
    AlanKatalogu& katalog() { return katalog_; }

signals:
    // Element properties were changed.
    void degisti();
    // The element combo chose this object by name.
    void elemanSecildi(const QString& ad);

protected:
    bool eventFilter(QObject* nesne, QEvent* olay) override;

public:
    struct Oge;
    struct Tanim;

private:
    void satirlariKur();
    void editorKur();
    void comboDoldur();
    // Writes the value text to every selected object; false when refused.
    bool yaz(const Tanim& t, const QString& deger);
    void dugmeTiklandi(const Tanim& t);
    void bitti();
    void yenileSonra();
    QString cevir(const QString& s) const;

    QPointer<TMvRapor> rapor_;
    Layout* layout_ = nullptr;
    int sayfa_ = -1;
    std::vector<Oge> secim_;
    std::vector<const Tanim*> satirlar_;
    int secili_ = 1;
    QTableWidget* tablo_;
    QComboBox* combo_;
    QWidget* editor_ = nullptr;
    AlanKatalogu katalog_;
};

} // namespace rapor
