#pragma once
// The design stage of the layout designer: one page of a layout drawn as
// it prints (graphic elements through the runner's own element painter),
// with its bands stacked in print order, and the editing done on it:
// selection (click, Shift+click, rubber band), grab handles, moving and
// sizing by mouse and keyboard with a snap step, alignment, z-order,
// clipboard and deletion, and placing new elements from the palette.
//
// Units: graphic pages are drawn at 96 dpi (one pixel a screen pixel at
// zoom 100), text pages on a grid of character cells. Positions of graphic
// elements are kept in whole pixels of their band; text elements in cells.
//
// The stage holds no layout of its own: it works on the layout it is given
// and names the selection by object names, which are unique in a layout.
#include "reports/LayoutModel.h"

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

namespace rapor {

// The alignment commands of the designer's alignment tool bar.
enum class Hiza {
    Sol, Sag, Ust, Alt,            // edges onto the reference (first selected)
    YatayMerkez, DikeyMerkez,      // centres onto the reference
    YatayOrtala, DikeyOrtala,      // the selection centred in the parent
    YatayEsitAralik, DikeyEsitAralik,
};

class TDizaynSahnesi : public QWidget {
    Q_OBJECT
public:
    // Character cell of text pages, in pixels.
    static constexpr int kKarakterGen = 9;
    static constexpr int kSatirYuk = 16;
    // Free space around the page.
    static constexpr int kKenar = 20;
    // Clipboard format of copied elements: a layout stream of their records.
    static constexpr const char* kPanoBicimi = "application/x-vandrel-mlf";

    explicit TDizaynSahnesi(QWidget* parent = nullptr);

    // The layout worked on and the page shown (by name); the stage takes
    // the page's size.
    void yerlesimAta(Layout* yerlesim, const QString& sayfaAdi);
    Layout* yerlesim() const { return yerlesim_; }
    const QString& sayfaAdi() const { return sayfaAdi_; }
    std::optional<LayoutPage> sayfa() const;
    bool metinSayfasi() const;

    // Selection by object name, in selection order (the first is the
    // reference of the alignment commands).
    const QStringList& secim() const { return secim_; }
    void secimAta(const QStringList& adlar);
    std::vector<StreamObject*> secilenNesneler() const;

    // The palette: the next click on a band places an element of that kind.
    void eklemeModu(std::optional<ElementKind> tur) { ekle_ = tur; }
    std::optional<ElementKind> eklemeModu() const { return ekle_; }
    // Snap step of moving and sizing: 8 pixels, or 1 (text pages: 1 cell).
    void kilavuzaHizala(bool acik) { kilavuz_ = acik; }
    int adim() const;
    void cetvelGoster(bool acik);
    bool cetvel() const { return cetvel_; }

    // Editing; each one that changes the layout emits degisti().
    void tasi(int dx, int dy);          // pixels (text: cells)
    void boyutla(int dw, int dh);
    void hizala(Hiza h);
    void oneGetir();
    void arkayaGonder();
    void otomatikKarakterNo();
    void kopyala() const;
    void kes();
    // Pastes the copied elements onto the band of the selection (or the
    // page's detail band); false when the clipboard holds no elements.
    bool yapistir();
    void sil();
    void ustuSec();                     // the parent of the first selected
    // Places a new element of `tur` on `bantAdi` at a band-local point;
    // the name of the new object.
    QString ekle(ElementKind tur, const QString& bantAdi, QPoint konum);

    // Where things are on the stage, in stage pixels.
    QRect sayfaAlani() const;
    QRect nesneAlani(const QString& ad) const;
    // A band-local rectangle of an element (pixels or cells).
    QRect yerelAlan(const QString& ad) const;
    void yerelAlanYaz(const QString& ad, const QRect& r);
    // Takes the page's size anew and repaints (after the page or its bands
    // changed elsewhere).
    void yenile();
    // Elements painted by the last paint (what a frame cost).
    int cizilenEleman() const { return cizilen_; }

signals:
    void secimDegisti();
    void degisti();
    void elemanEklendi(const QString& ad);
    void silindi();
    void eklemeBitti();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct BantYeri {
        StreamObject* bant;
        QRect alan;   // stage pixels
    };
    struct ElemanYeri {
        StreamObject* eleman;
        StreamObject* bant;
        QRect alan;   // stage pixels
    };
    void yerlestir() const;
    void boyutAyarla();
    StreamObject* nesne(const QString& ad) const;
    StreamObject* ebeveyn(const StreamObject* o) const;
    const BantYeri* bantYeri(const StreamObject* bant) const;
    const ElemanYeri* elemanYeri(const StreamObject* e) const;
    QPoint hucre() const;   // pixels of one unit: 1x1 or a character cell
    bool secilebilirEleman(const StreamObject* o) const;
    QStringList secilenElemanlar() const;
    int tutamak(QPoint p) const;  // grab handle under p of the single selection, -1 when none
    std::vector<QRect> tutamaklar(const QRect& r) const;
    void elemanCiz(QPainter& p, const ElemanYeri& y) const;
    void cetvelCiz(QPainter& p) const;
    void eklendi(StreamObject& o);
    void sirala(bool one);

    Layout* yerlesim_ = nullptr;
    QString sayfaAdi_;
    QStringList secim_;
    std::optional<ElementKind> ekle_;
    bool kilavuz_ = false;
    bool cetvel_ = false;
    mutable int cizilen_ = 0;
    mutable std::vector<BantYeri> bantlar_;
    mutable std::vector<ElemanYeri> elemanlar_;
    mutable QRect sayfaRect_;

    // dragging
    enum class Surukleme { Yok, Tasima, Boyut, Lastik };
    Surukleme surukle_ = Surukleme::Yok;
    QPoint basla_;
    int tutamak_ = -1;
    std::vector<std::pair<QString, QRect>> ilkAlanlar_;
    QRect lastik_;
    bool oynadi_ = false;
};

} // namespace rapor
