#pragma once
// The data navigator: ten buttons (first, prior, next, last, insert,
// delete, edit, post, cancel, refresh) that act on a dataset and follow its
// state, keyboard shortcuts for eight dataset actions, and right-to-left
// mirroring.
//
// Button states follow the classic navigator: nothing while the dataset is
// closed; first and prior disabled at the beginning, next and last at the
// end; insert while the dataset may be changed; delete unless it is empty;
// edit while browsing; post and cancel while editing; refresh for a
// dataset over a query.
//
// A dataset that goes away unbinds itself from the navigator.
#include "platform/db/DataSet.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QToolButton;

class TBiDiDBNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(QPixmap GlyphFirst READ GlyphFirst WRITE SetGlyphFirst)
    Q_PROPERTY(QPixmap GlyphPrior READ GlyphPrior WRITE SetGlyphPrior)
    Q_PROPERTY(QPixmap GlyphNext READ GlyphNext WRITE SetGlyphNext)
    Q_PROPERTY(QPixmap GlyphLast READ GlyphLast WRITE SetGlyphLast)
    Q_PROPERTY(QPixmap GlyphInsert READ GlyphInsert WRITE SetGlyphInsert)
    Q_PROPERTY(QPixmap GlyphDelete READ GlyphDelete WRITE SetGlyphDelete)
    Q_PROPERTY(QPixmap GlyphEdit READ GlyphEdit WRITE SetGlyphEdit)
    Q_PROPERTY(QPixmap GlyphPost READ GlyphPost WRITE SetGlyphPost)
    Q_PROPERTY(QPixmap GlyphCancel READ GlyphCancel WRITE SetGlyphCancel)
    Q_PROPERTY(QPixmap GlyphRefresh READ GlyphRefresh WRITE SetGlyphRefresh)
    Q_PROPERTY(QStringList Hints READ Hints WRITE SetHints)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool OldCreator READ OldCreator WRITE SetOldCreator)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)
    Q_PROPERTY(TBiDiMode BiDiMode READ BiDiMode WRITE SetBiDiMode)
    Q_PROPERTY(bool ParentBiDiMode READ ParentBiDiMode WRITE SetParentBiDiMode)
    Q_PROPERTY(int VisibleButtons READ VisibleButtons WRITE SetVisibleButtons)

public:
    enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    Q_ENUM(TNavigateBtn)
    enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
    Q_ENUM(TBiDiMode)
    static constexpr int ButtonCount = 10;
    static constexpr int AllButtons = (1 << ButtonCount) - 1;
    static constexpr int ButtonBit(TNavigateBtn b) { return 1 << b; }

    explicit TBiDiDBNavigator(QWidget* parent = nullptr);
    ~TBiDiDBNavigator() override;

    // The dataset the buttons act on.
    db::DataSetBase* DataSource() const { return dataSource_; }
    void SetDataSource(db::DataSetBase* Value);
    // The dataset of the shortcut actions.
    db::DataSetBase* DataSourceAct() const { return dataSourceAct_; }
    void SetDataSourceAct(db::DataSetBase* Value);
    // The action list (a QObject whose QAction children are its actions)
    // the shortcut actions join; while they are in a list their shortcuts
    // work throughout the navigator's form, whether the navigator itself is
    // shown, hidden or disabled.
    QObject* ActionList() const { return actionList_; }
    void SetActionList(QObject* Value);
    // When false the shortcut actions are not bound (no dataset, no list).
    bool OldCreator() const { return oldCreator_; }
    void SetOldCreator(bool Value);

    bool Flat() const { return flat_; }
    void SetFlat(bool Value);
    QPixmap Glyph(TNavigateBtn b) const { return glyphs_[b]; }
    void SetGlyph(TNavigateBtn b, const QPixmap& Value);
    QPixmap GlyphFirst() const { return Glyph(nbFirst); }
    void SetGlyphFirst(const QPixmap& v) { SetGlyph(nbFirst, v); }
    QPixmap GlyphPrior() const { return Glyph(nbPrior); }
    void SetGlyphPrior(const QPixmap& v) { SetGlyph(nbPrior, v); }
    QPixmap GlyphNext() const { return Glyph(nbNext); }
    void SetGlyphNext(const QPixmap& v) { SetGlyph(nbNext, v); }
    QPixmap GlyphLast() const { return Glyph(nbLast); }
    void SetGlyphLast(const QPixmap& v) { SetGlyph(nbLast, v); }
    QPixmap GlyphInsert() const { return Glyph(nbInsert); }
    void SetGlyphInsert(const QPixmap& v) { SetGlyph(nbInsert, v); }
    QPixmap GlyphDelete() const { return Glyph(nbDelete); }
    void SetGlyphDelete(const QPixmap& v) { SetGlyph(nbDelete, v); }
    QPixmap GlyphEdit() const { return Glyph(nbEdit); }
    void SetGlyphEdit(const QPixmap& v) { SetGlyph(nbEdit, v); }
    QPixmap GlyphPost() const { return Glyph(nbPost); }
    void SetGlyphPost(const QPixmap& v) { SetGlyph(nbPost, v); }
    QPixmap GlyphCancel() const { return Glyph(nbCancel); }
    void SetGlyphCancel(const QPixmap& v) { SetGlyph(nbCancel, v); }
    QPixmap GlyphRefresh() const { return Glyph(nbRefresh); }
    void SetGlyphRefresh(const QPixmap& v) { SetGlyph(nbRefresh, v); }
    QStringList Hints() const { return hints_; }
    void SetHints(const QStringList& Value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool Value);
    // Asks before the delete button deletes.
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool Value) { confirmDelete_ = Value; }
    TBiDiMode BiDiMode() const { return biDiMode_; }
    void SetBiDiMode(TBiDiMode Value);
    bool ParentBiDiMode() const { return parentBiDiMode_; }
    void SetParentBiDiMode(bool Value);
    // A set of ButtonBit values.
    int VisibleButtons() const { return visibleButtons_; }
    void SetVisibleButtons(int Value);

    QToolButton* Button(TNavigateBtn b) const { return buttons_[b]; }
    // The eight shortcut actions: first, prior, next, last, insert, delete,
    // post, cancel.
    QList<QAction*> ShortcutActions() const;
    // True while the visible buttons stand right to left.
    bool Mirrored() const;

    // The button's action on DataSource, as a click runs it.
    void BtnClick(TNavigateBtn b);
    // Sets the buttons and the shortcut actions after the datasets' state.
    void UpdateButtons();

    // BeforeAction may end the click through the silent abort.
    std::function<void(TBiDiDBNavigator*, TNavigateBtn)> BeforeAction;
    std::function<void(TBiDiDBNavigator*, TNavigateBtn)> OnClick;

    QSize sizeHint() const override { return QSize(240, 25); }

protected:
    void changeEvent(QEvent* e) override;

private:
    class Watcher;
    void BindActions();
    void AttachActions();
    void RunAction(int action);
    void ScheduleUpdate();
    void ShowGlyphs();
    void ApplyDirection();

    std::array<QToolButton*, ButtonCount> buttons_{};
    std::array<QPixmap, ButtonCount> glyphs_;
    std::array<QPointer<QAction>, 8> actions_;
    db::DataSetBase* dataSource_ = nullptr;
    db::DataSetBase* dataSourceAct_ = nullptr;
    db::DataSetBase* boundAct_ = nullptr;   // the actions' dataset while bound
    QPointer<QObject> actionList_;
    QPointer<QWidget> actionHost_;   // the form that carries the shortcut actions
    QMetaObject::Connection listConn_;
    std::unique_ptr<Watcher> watcher_;
    std::unique_ptr<Watcher> actWatcher_;
    bool oldCreator_ = true;
    bool flat_ = false;
    bool showHint_ = false;
    bool confirmDelete_ = true;
    TBiDiMode biDiMode_ = bdLeftToRight;
    bool parentBiDiMode_ = true;
    int visibleButtons_ = AllButtons;
    bool updatePending_ = false;
    QStringList hints_;
};
