/*
 * Lays out a bar of large buttons grouped in sections, and saves and reloads that layout.
 * TSpeedItem paints its Glyph and BtnCaption, with a raised or sunken panel while hovered or
 * pressed. TSpeedBar owns the buttons in items_ and the section captions in sections_. It places
 * each shown button by absolute geometry rather than a layout, so bar order comes from positions,
 * which VisibleItems sorts. ShowItem, MoveItem, LoadFromIni and SpeedBarTemizle change places or
 * visibility and then call updateGeometry so sizeHint is read again. The customise dialog changes
 * the bar at once through ShowItem and MoveItem, finding buttons by object name, which AddItem
 * keeps unique.
 */
#include "components/SpeedBar.h"

#include "platform/ini/IniFile.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// Name of the ini section for the bar's own keys, apart from the one section per button.
const QString kBarBolumu = QStringLiteral("SpeedBar");
// Side in pixels of the square the glyph is scaled into; the caption text starts below it.
constexpr int kGlifBoyu = 24;
// Gap between two buttons placed one after the other, and the bar's edge.
constexpr int kAralik = 2;
// Inset of the first button along the bar's length, where kAralik is its inset across the bar.
constexpr int kIlkUst = 4;

} // namespace

// ---------------------------------------------------------------- button

TSpeedItem::TSpeedItem(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // Buttons take no keyboard focus, so clicking one leaves focus where it was.
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
}

// The hint is whatever geometry the bar last set, normally BtnWidth x BtnHeight.
QSize TSpeedItem::sizeHint() const { return size(); }

void TSpeedItem::enterEvent(QEnterEvent* e) {
    // hot_ marks the mouse being over the button; paintEvent draws the panel only while it is set
    // or the button is down.
    hot_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void TSpeedItem::leaveEvent(QEvent* e) {
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void TSpeedItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    if (hot_ || isDown()) {
        QStyleOptionButton o;
        o.initFrom(this);
        o.rect = r;
        o.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &p, this);
    }
    // While pressed, the glyph and text shift one pixel right and down, together with the sunken
    // panel.
    const int kaydir = isDown() ? 1 : 0;
    if (!Glyph.isNull()) {
        // Scaled on each paint with the aspect kept, so a 48x32 glyph becomes 24x16, centred
        // across and 4 pixels from the top.
        const QPixmap g = Glyph.scaled(kGlifBoyu, kGlifBoyu, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap((r.width() - g.width()) / 2 + kaydir, 4 + kaydir, g);
    }
    // The text box starts 2 pixels under the glyph square (y = 4 + 24 + 2 = 30) and leaves 2
    // pixels at each side; with the default 64x63 button it is 60 wide and 63 - 24 - 8 = 31 tall.
    const QRect metin(2 + kaydir, 4 + kGlifBoyu + 2 + kaydir, r.width() - 4, r.height() - kGlifBoyu - 8);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(metin, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, BtnCaption);
}

// ---------------------------------------------------------------- bar

TSpeedBar::TSpeedBar(QWidget* parent) : QWidget(parent) {
    // Fills the bar with the palette's window colour; the buttons paint only their panel and
    // content.
    setAutoFillBackground(true);
    updateSizePolicy();
}

void TSpeedBar::SetAlign(Hizalama Value) {
    // An unchanged alignment returns early, so AlignChanged is emitted only on a real change.
    // Button positions are left as they are.
    if (align_ == Value)
        return;
    align_ = Value;
    updateSizePolicy();
    updateGeometry();
    emit AlignChanged();
}

void TSpeedBar::updateSizePolicy() {
    // The bar stretches along its side of the window; across it, it is as
    // thick as its buttons need.
    if (Dikey())
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TSpeedBar::RemoveAllSections() {
    // Deleted later: the bar may be rebuilt from a click on one of its own
    // buttons (a command that logs out and in again).
    for (TSpeedItem* i : std::as_const(items_)) {
        i->hide();
        // The button lives on until its deferred deletion as a child of the bar; clearing its name
        // means a lookup of children by that name no longer matches it.
        i->setObjectName(QString());
        i->deleteLater();
    }
    items_.clear();
    sections_.clear();
    updateGeometry();
}

int TSpeedBar::AddSection(const QString& Caption) {
    // Sections are numbered by insertion: the first returns 0, the next 1, and duplicate captions
    // get separate indexes.
    sections_ << Caption;
    return static_cast<int>(sections_.size()) - 1;
}

TSpeedItem* TSpeedBar::AddItem(int Section, const QString& Name) {
    // A bad section index or a name already in use throws before anything is created. A new button
    // starts hidden at 0,0 with the bar's current button size; ShowItem gives it a place.
    if (Section < 0 || Section >= sections_.size())
        throw std::out_of_range("speed bar section");
    if (FindItem(Name))
        throw std::invalid_argument("speed bar button name in use");
    auto* i = new TSpeedItem(this);
    i->setObjectName(Name);
    i->Section = Section;
    i->setGeometry(0, 0, BtnWidth, BtnHeight);
    i->hide();
    items_ << i;
    return i;
}

QList<TSpeedItem*> TSpeedBar::Items() const { return items_; }

// Addition order, which the dialog uses, not the order on the bar.
QList<TSpeedItem*> TSpeedBar::SectionItems(int Section) const {
    QList<TSpeedItem*> l;
    for (TSpeedItem* i : items_)
        if (i->Section == Section)
            l << i;
    return l;
}

// Linear search by object name; the first match wins.
TSpeedItem* TSpeedBar::FindItem(const QString& Name) const {
    for (TSpeedItem* i : items_)
        if (i->objectName() == Name)
            return i;
    return nullptr;
}

QList<TSpeedItem*> TSpeedBar::VisibleItems() const {
    QList<TSpeedItem*> l;
    for (TSpeedItem* i : items_)
        if (!i->isHidden())
            l << i;
    const bool dikey = Dikey();
    // Bar order comes only from positions: a vertical bar sorts by top, then left, and a
    // horizontal bar by left, then top. stable_sort keeps addition order for equal positions, such
    // as several buttons loaded at 0,0.
    std::stable_sort(l.begin(), l.end(), [dikey](const TSpeedItem* a, const TSpeedItem* b) {
        return dikey ? std::pair(a->y(), a->x()) < std::pair(b->y(), b->x())
                     : std::pair(a->x(), a->y()) < std::pair(b->x(), b->y());
    });
    return l;
}

void TSpeedBar::ShowItem(TSpeedItem* Item, bool Show) {
    // Returns for null, or when the button is already in the asked state.
    if (!Item || Item->isHidden() != Show)
        return;
    if (Show) {
        const QList<TSpeedItem*> gorunen = VisibleItems();
        // A shown button goes right after the last one in bar order. With default buttons on a
        // vertical bar, the first lands at 2,4 and the next at 2, 66 + 1 + 2 = 69 (the first
        // button's bottom is 4 + 63 - 1 = 66).
        QPoint yer = Dikey() ? QPoint(kAralik, kIlkUst) : QPoint(kIlkUst, kAralik);
        if (!gorunen.isEmpty()) {
            const QRect son = gorunen.last()->geometry();
            yer = Dikey() ? QPoint(son.left(), son.bottom() + 1 + kAralik) : QPoint(son.right() + 1 + kAralik, son.top());
        }
        Item->setGeometry(QRect(yer, QSize(BtnWidth, BtnHeight)));
        Item->show();
    } else {
        // Hiding keeps this button's position, and the others do not move.
        Item->hide();
    }
    updateGeometry();
}

bool TSpeedBar::MoveItem(TSpeedItem* Item, int Delta) {
    const QList<TSpeedItem*> gorunen = VisibleItems();
    // A hidden or null button is not in the visible list, so it gives false, as does a target
    // index outside the list.
    const qsizetype i = gorunen.indexOf(Item);
    const qsizetype j = i + Delta;
    if (i < 0 || j < 0 || j >= gorunen.size())
        return false;
    TSpeedItem* diger = gorunen[j];
    // The two buttons swap positions. Since every button has the same size, this swaps their bar
    // order; a Delta other than ±1 swaps with a button farther away.
    const QPoint a = Item->pos(), b = diger->pos();
    Item->move(b);
    diger->move(a);
    return true;
}

void TSpeedBar::SaveToIni(const QString& Path) const {
    ini::IniFile f(Path);
    f.setAutoSave(false);
    // Every section is erased first, so the file ends up holding only the bar section and one
    // section per button, hidden ones included.
    for (const QString& s : f.sections())
        f.eraseSection(s);
    f.writeString(kBarBolumu, QStringLiteral("Align"), HizalamaAdi(align_));
    for (const TSpeedItem* i : items_) {
        const QString b = i->objectName();
        // The section is written as its caption, not its index; LoadFromIni does not read it back.
        // An index outside sections_ writes an empty caption.
        f.writeString(b, QStringLiteral("Section"), sections_.value(i->Section));
        f.writeBool(b, QStringLiteral("Visible"), !i->isHidden());
        f.writeInteger(b, QStringLiteral("Left"), i->x());
        f.writeInteger(b, QStringLiteral("Top"), i->y());
    }
    if (!f.save())
        throw ini::IniFileError(Path, f.errorString());
}

bool TSpeedBar::LoadFromIni(const QString& Path) {
    // A missing file returns false before the alignment is touched.
    if (!QFile::exists(Path))
        return false;
    ini::IniFile f(Path);
    // Any Align value other than Left, Right or Bottom, in any letter case, gives Top.
    SetAlign(HizalamaCoz(f.readString(kBarBolumu, QStringLiteral("Align"))));
    for (TSpeedItem* i : std::as_const(items_)) {
        const QString b = i->objectName();
        // Buttons without a section in the file keep their place and visibility.
        if (!f.sectionExists(b))
            continue;
        // Missing keys give 0,0 and off the bar; the size is reset to the bar's current button
        // size.
        i->setGeometry(f.readInteger(b, QStringLiteral("Left"), 0), f.readInteger(b, QStringLiteral("Top"), 0),
                       BtnWidth, BtnHeight);
        i->setVisible(f.readBool(b, QStringLiteral("Visible"), false));
    }
    updateGeometry();
    return true;
}

void TSpeedBar::Customize() {
    {
        TSpeedBarOzellestirF d(this, window());
        d.exec();
    }
    emit Customized();
}

QSize TSpeedBar::sizeHint() const {
    // Across the bar, the thickness is the farthest shown button edge plus kAralik, at least a
    // button plus three gaps; along it, the length is one button plus two insets, and the
    // Expanding policy stretches it. On a default vertical bar with one button at x 2: max(64 + 6,
    // 66 + 2) = 70.
    int sag = 0, alt = 0;
    for (const TSpeedItem* i : items_)
        if (!i->isHidden()) {
            sag = std::max(sag, i->geometry().right() + 1);
            alt = std::max(alt, i->geometry().bottom() + 1);
        }
    if (Dikey())
        return {std::max(BtnWidth + 3 * kAralik, sag + kAralik), BtnHeight + 2 * kIlkUst};
    return {BtnWidth + 2 * kIlkUst, std::max(BtnHeight + 3 * kAralik, alt + kAralik)};
}

QSize TSpeedBar::minimumSizeHint() const {
    const QSize s = sizeHint();
    // Zero along the bar, so the window may shrink it there; across it, the bar keeps its full
    // thickness.
    return Dikey() ? QSize(s.width(), 0) : QSize(0, s.height());
}

void TSpeedBar::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        emit DblClick();
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

void TSpeedBar::contextMenuEvent(QContextMenuEvent* e) {
    // QPointer becomes null once the menu is deleted, and the event then goes to QWidget.
    if (PopupMenu) {
        PopupMenu->exec(e->globalPos());
        return;
    }
    QWidget::contextMenuEvent(e);
}

void SpeedBarTemizle(TSpeedBar* SpeedBar) {
    if (!SpeedBar)
        return;
    // Each button is hidden at 0,0, so later ShowItem calls place each one after those shown
    // before it.
    for (TSpeedItem* i : SpeedBar->Items()) {
        i->hide();
        i->move(0, 0);
    }
    SpeedBar->updateGeometry();
}

QString HizalamaAdi(TSpeedBar::Hizalama Value) {
    switch (Value) {
    case TSpeedBar::Hizalama::Left: return QStringLiteral("Left");
    case TSpeedBar::Hizalama::Right: return QStringLiteral("Right");
    case TSpeedBar::Hizalama::Bottom: return QStringLiteral("Bottom");
    // Top shares the fall-through with any value outside the enum.
    case TSpeedBar::Hizalama::Top: break;
    }
    return QStringLiteral("Top");
}

TSpeedBar::Hizalama HizalamaCoz(const QString& Name) {
    // Top is not in this list; it is the result for every name that matches none of the other
    // three, case ignored, so "RIGHT" gives Right and "Middle" gives Top.
    for (auto h : {TSpeedBar::Hizalama::Left, TSpeedBar::Hizalama::Right, TSpeedBar::Hizalama::Bottom})
        if (Name.compare(HizalamaAdi(h), Qt::CaseInsensitive) == 0)
            return h;
    return TSpeedBar::Hizalama::Top;
}

// ---------------------------------------------------------------- customise dialog

TSpeedBarOzellestirF::TSpeedBarOzellestirF(TSpeedBar* Bar, QWidget* parent) : QDialog(parent), bar_(Bar) {
    setObjectName(QStringLiteral("SpeedBarOzellestirF"));
    setWindowTitle(QStringLiteral("Araç Çubuğunu Düzenle"));
    auto* duzen = new QHBoxLayout(this);
    AgacButonlar = new QTreeWidget(this);
    AgacButonlar->setObjectName(QStringLiteral("AgacButonlar"));
    AgacButonlar->setHeaderHidden(true);
    AgacButonlar->setMinimumSize(300, 360);
    duzen->addWidget(AgacButonlar, 1);
    auto* dugmeler = new QVBoxLayout;
    BtnYukari = new QPushButton(QStringLiteral("Yukarı"), this);
    BtnYukari->setObjectName(QStringLiteral("BtnYukari"));
    BtnAsagi = new QPushButton(QStringLiteral("Aşağı"), this);
    BtnAsagi->setObjectName(QStringLiteral("BtnAsagi"));
    BtnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    dugmeler->addWidget(BtnYukari);
    dugmeler->addWidget(BtnAsagi);
    dugmeler->addStretch(1);
    dugmeler->addWidget(BtnKapat);
    duzen->addLayout(dugmeler);

    // The tree mirrors the sections and their buttons in addition order. Section rows are only
    // enabled, not selectable or checkable.
    for (int s = 0; s < bar_->SectionCount(); ++s) {
        auto* bolum = new QTreeWidgetItem(AgacButonlar, QStringList{bar_->SectionCaption(s)});
        bolum->setFlags(Qt::ItemIsEnabled);
        for (TSpeedItem* i : bar_->SectionItems(s)) {
            auto* o = new QTreeWidgetItem(bolum, QStringList{i->Caption});
            // The button's name is kept in UserRole; the check handler and Tasi find the button
            // through it.
            o->setData(0, Qt::UserRole, i->objectName());
            o->setIcon(0, QIcon(i->Glyph));
            o->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Check states are set before itemChanged is connected below, so building the tree
            // shows or hides nothing.
            o->setCheckState(0, i->isHidden() ? Qt::Unchecked : Qt::Checked);
        }
    }
    AgacButonlar->expandAll();
    // Each check box change is applied to the bar at once; Kapat only accepts the dialog.
    connect(AgacButonlar, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* o, int) {
        if (TSpeedItem* i = bar_->FindItem(o->data(0, Qt::UserRole).toString()))
            bar_->ShowItem(i, o->checkState(0) == Qt::Checked);
    });
    connect(BtnYukari, &QPushButton::clicked, this, [this] { Tasi(-1); });
    connect(BtnAsagi, &QPushButton::clicked, this, [this] { Tasi(1); });
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::accept);
}

QTreeWidgetItem* TSpeedBarOzellestirF::Oge(const QString& Ad) const {
    // Only second-level rows are searched, so section rows never match.
    for (int s = 0; s < AgacButonlar->topLevelItemCount(); ++s) {
        QTreeWidgetItem* bolum = AgacButonlar->topLevelItem(s);
        for (int k = 0; k < bolum->childCount(); ++k)
            if (bolum->child(k)->data(0, Qt::UserRole).toString() == Ad)
                return bolum->child(k);
    }
    return nullptr;
}

void TSpeedBarOzellestirF::Tasi(int Delta) {
    // Only the bar's positions swap; the tree's order is not changed, and MoveItem's result is
    // dropped.
    if (QTreeWidgetItem* o = AgacButonlar->currentItem())
        bar_->MoveItem(bar_->FindItem(o->data(0, Qt::UserRole).toString()), Delta);
}
