#pragma once
// TSpeedBar: a bar of large buttons grouped in sections. Every button
// belongs to one section and may be on the bar (visible, at its own left and
// top inside the bar) or off it; the user puts buttons on the bar, takes
// them off and orders them in the customise dialog. The whole layout (the
// bar's alignment, and for each button its section, whether it is on the
// bar and its place) is kept in an ini file:
//
//   [SpeedBar]              the bar itself
//   Align=Right             Left, Top, Right or Bottom
//   [Ykama1_SP]             one section per button, named after the button
//   Section=Yıkama Ücreti   caption of the button's section
//   Visible=1               1 on the bar, 0 off it
//   Left=2                  place inside the bar, in pixels
//   Top=4
//
// A button's caption on the bar is its BtnCaption; its Caption (the longer
// text) is its tool tip and its name in the customise dialog.
#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSpeedItem : public QAbstractButton {
    Q_OBJECT

public:
    explicit TSpeedItem(QWidget* parent = nullptr);

    QString Caption;       // long text: tool tip and dialog entry
    QString BtnCaption;    // the text drawn on the button
    int Tag = 0;
    int Section = -1;      // index of the section in the bar
    QPixmap Glyph;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool hot_ = false;
};

class TSpeedBar : public QWidget {
    Q_OBJECT

public:
    enum class Hizalama { Left, Top, Right, Bottom };

    explicit TSpeedBar(QWidget* parent = nullptr);

    // Size of every button.
    int BtnWidth = 64;
    int BtnHeight = 63;

    Hizalama Align() const { return align_; }
    void SetAlign(Hizalama Value);
    // Vertical bars (left or right) stack their buttons downwards.
    bool Dikey() const { return align_ == Hizalama::Left || align_ == Hizalama::Right; }

    // Sections and buttons.
    void RemoveAllSections();
    int AddSection(const QString& Caption);
    int SectionCount() const { return static_cast<int>(sections_.size()); }
    QString SectionCaption(int Index) const { return sections_.value(Index); }
    // A new button of the section, off the bar; its name must be unique.
    TSpeedItem* AddItem(int Section, const QString& Name);
    // Every button in the order they were added.
    QList<TSpeedItem*> Items() const;
    QList<TSpeedItem*> SectionItems(int Section) const;
    TSpeedItem* FindItem(const QString& Name) const;
    // The buttons on the bar in bar order (down a vertical bar, across a
    // horizontal one).
    QList<TSpeedItem*> VisibleItems() const;

    // Puts the button on the bar after the last one, or takes it off.
    void ShowItem(TSpeedItem* Item, bool Show);
    // Swaps the button's place with the one before it (Delta -1) or after
    // it (+1) on the bar; false when there is none.
    bool MoveItem(TSpeedItem* Item, int Delta);

    // Writes the layout in the format above (the whole file is replaced).
    // Throws ini::IniFileError when it cannot be written.
    void SaveToIni(const QString& Path) const;
    // Reads the layout back: the alignment and, for each button the file
    // names, its place and whether it is on the bar. Buttons the file does
    // not name, and names without a button, are left alone. False when the
    // file does not exist.
    bool LoadFromIni(const QString& Path);

    // The customise dialog (modal); Customized follows when it closes.
    void Customize();

    // The bar's own pop-up menu (right click); none by default.
    QPointer<QMenu> PopupMenu;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void DblClick();
    void Customized();
    void AlignChanged();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void updateSizePolicy();

    Hizalama align_ = Hizalama::Top;
    QStringList sections_;
    QList<TSpeedItem*> items_;
};

// The customise dialog: the sections with their buttons, each with a check
// box that puts it on the bar or takes it off at once, and "Yukarı" and
// "Aşağı" that move the chosen button one place along the bar.
class TSpeedBarOzellestirF : public QDialog {
    Q_OBJECT

public:
    explicit TSpeedBarOzellestirF(TSpeedBar* Bar, QWidget* parent = nullptr);

    QTreeWidget* AgacButonlar = nullptr;
    QPushButton* BtnYukari = nullptr;
    QPushButton* BtnAsagi = nullptr;
    QPushButton* BtnKapat = nullptr;

    // The tree entry of a button, by the button's name.
    QTreeWidgetItem* Oge(const QString& Ad) const;

private:
    void Tasi(int Delta);
    TSpeedBar* bar_;
};

// Takes every button of the bar off it and moves it to 0,0.
void SpeedBarTemizle(TSpeedBar* SpeedBar);

// The alignment's name in the layout file and back (Top for an unknown name).
QString HizalamaAdi(TSpeedBar::Hizalama Value);
TSpeedBar::Hizalama HizalamaCoz(const QString& Name);
