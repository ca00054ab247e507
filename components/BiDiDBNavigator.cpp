/*
 * Runs a navigator made of ten tool buttons, which act on DataSource, and eight shortcut QActions,
 * which act on DataSourceAct once it is bound. Each dataset gets a Watcher that sends every change
 * to UpdateButtons and queues a second pass; when a dataset is destroyed, its pointer is cleared.
 * BindActions reparents the actions to the action list or to the navigator, hangs them on the form
 * through AttachActions, and watches the bound dataset. It runs again whenever DataSourceAct,
 * ActionList or OldCreator changes. In a right-to-left layout the four move buttons swap glyphs.
 */
#include "components/BiDiDBNavigator.h"

#include "data/GenelForm.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

// Registers itself with the dataset when built. Every notification except destruction runs
// onChange_.
class TBiDiDBNavigator::Watcher : public db::DataSetObserver {
public:
    Watcher(db::DataSetBase* ds, std::function<void()> onChange, std::function<void()> onGone)
        : ds_(ds), onChange_(std::move(onChange)), onGone_(std::move(onGone)) {
        ds_->addObserver(this);
    }
    // ds_ is null after dataSetDestroyed, so a dataset that is already gone is never asked to
    // remove the observer.
    ~Watcher() override {
        if (ds_)
            ds_->removeObserver(this);
    }
    void dataSetReset() override { onChange_(); }
    void rowsInserted(int, int) override { onChange_(); }
    void rowRemoved(int) override { onChange_(); }
    void currentChanged(int) override { onChange_(); }
    void stateChanged(db::DataSetState) override { onChange_(); }
    // The watcher stays (inert) until the navigator replaces it: the dataset
    // is still calling its observers.
    void dataSetDestroyed() override {
        ds_ = nullptr;
        onGone_();
    }

private:
    db::DataSetBase* ds_;
    std::function<void()> onChange_;
    std::function<void()> onGone_;
};

namespace {

// Indexed by TNavigateBtn, so the order must match that enum, kDefaultHints and the icon table in
// defaultGlyph.
const char* const kButtonNames[] = {"nbFirst", "nbPrior",  "nbNext", "nbLast",   "nbInsert",
                                    "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};

const char* const kDefaultHints[] = {"First record", "Prior record", "Next record", "Last record",
                                     "Insert record", "Delete record", "Edit record", "Post edit",
                                     "Cancel edit", "Refresh data"};

// The eight shortcut actions and their keys.
struct ShortcutAction {
    const char* name;
    const char* shortcut;
};
// Indexed by the act* values below; actions_ uses the same indices. Edit and refresh have no
// shortcut action.
const ShortcutAction kActions[] = {
    {"DataSetFirst", "Ctrl+PgUp"}, {"DataSetPrior", "PgUp"},     {"DataSetNext", "PgDn"},
    {"DataSetLast", "Ctrl+PgDn"},  {"DataSetInsert", "Ctrl+F2"}, {"DataSetDelete", "Ctrl+F3"},
    {"DataSetPost", "Alt+F2"},     {"DataSetCancel", "F3"},
};
enum { actFirst, actPrior, actNext, actLast, actInsert, actDelete, actPost, actCancel };

// b must be below ButtonCount. The icon comes from the application style at 16×16.
QPixmap defaultGlyph(int b) {
    static const QStyle::StandardPixmap kIcons[] = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
        QStyle::SP_MediaSkipForward,  QStyle::SP_FileDialogNewFolder, QStyle::SP_TrashIcon,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton,
        QStyle::SP_BrowserReload};
    return QApplication::style()->standardIcon(kIcons[b]).pixmap(16, 16);
}

// The form a control stands on: its window, or the sub-window that holds it
// inside a workspace (where the window is the main window).
QWidget* formOf(QWidget* w) {
    // For example, a navigator on a panel inside a workspace sub-window yields that sub-window,
    // not the main window that is its real window.
    while (w->parentWidget() && !w->isWindow() && w->windowType() != Qt::SubWindow)
        w = w->parentWidget();
    return w;
}

// A null or closed dataset cannot be changed, and a DataSet only while it is not read-only; any
// other kind of dataset counts as changeable.
bool canModify(const db::DataSetBase* ds) {
    if (!ds || !ds->active())
        return false;
    if (auto* set = dynamic_cast<const db::DataSet*>(ds))
        return !set->readOnly();
    return true;
}

// Refreshing reads the rows again from the database: a memory table has
// nothing to read them from.
bool canRefresh(const db::DataSetBase* ds) {
    return ds && ds->active() && dynamic_cast<const db::DataSet*>(ds);
}

} // namespace

// Clicks go through ui::runGuarded, so a silent abort raised in BeforeAction ends only that click.
// Buttons start disabled until UpdateButtons sees an active dataset.
TBiDiDBNavigator::TBiDiDBNavigator(QWidget* parent) : QWidget(parent) {
    for (const char* h : kDefaultHints)
        hints_ << QString::fromLatin1(h);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(kButtonNames[i]));
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setAutoRaise(flat_);
        b->setEnabled(false);
        const auto nb = static_cast<TNavigateBtn>(i);
        connect(b, &QToolButton::clicked, this, [this, nb] { ui::runGuarded([this, nb] { BtnClick(nb); }); });
        layout->addWidget(b);
        buttons_[i] = b;
        glyphs_[i] = defaultGlyph(i);
    }
    // 8 is the size of both actions_ and kActions. WindowShortcut lets a key fire anywhere in the
    // window of the widget the action is added to.
    for (int i = 0; i < 8; ++i) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(kActions[i].name));
        a->setShortcut(MetindenKisayol(QLatin1String(kActions[i].shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, i] { ui::runGuarded([this, i] { RunAction(i); }); });
        actions_[i] = a;
    }
    // Matches sizeHint.
    resize(240, 25);
    // BindActions ends with UpdateButtons, which sets the first states. With no list, the actions
    // stay children of the navigator and join no form.
    ShowGlyphs();
    BindActions();
}

TBiDiDBNavigator::~TBiDiDBNavigator() {
    // The list's destroyed handler is cut first so it cannot touch the navigator while it is being
    // torn down.
    QObject::disconnect(listConn_);
    watcher_.reset();
    actWatcher_.reset();
    // the actions may live in an action list: they go with the navigator
    for (QPointer<QAction>& a : actions_)
        delete a.data();
}

QList<QAction*> TBiDiDBNavigator::ShortcutActions() const {
    QList<QAction*> list;
    for (const QPointer<QAction>& a : actions_)
        list << a.data();
    return list;
}

// The old watcher goes first, so the old dataset stops calling back. A null value leaves no
// watcher, and every button is disabled.
void TBiDiDBNavigator::SetDataSource(db::DataSetBase* Value) {
    if (Value == dataSource_)
        return;
    watcher_.reset();
    dataSource_ = Value;
    if (Value)
        watcher_ = std::make_unique<Watcher>(
            Value,
            [this] {
                // The immediate pass follows the change now; the queued pass catches marks that
                // are set after the views were told.
                UpdateButtons();
                ScheduleUpdate();
            },
            [this] {
                // Only the pointer is cleared; the inert watcher lives on until the next
                // SetDataSource replaces it.
                dataSource_ = nullptr;
                UpdateButtons();
            });
    UpdateButtons();
}

void TBiDiDBNavigator::SetDataSourceAct(db::DataSetBase* Value) {
    if (Value == dataSourceAct_)
        return;
    dataSourceAct_ = Value;
    BindActions();
}

void TBiDiDBNavigator::SetActionList(QObject* Value) {
    if (Value == actionList_)
        return;
    // The old list's destroyed signal no longer concerns this navigator.
    QObject::disconnect(listConn_);
    // take the actions back before they leave with the old list
    for (QPointer<QAction>& a : actions_)
        if (a && a->parent() != this)
            a->setParent(this);
    actionList_ = Value;
    // When the list dies, its actions are reclaimed and rebound, which puts them back under the
    // navigator and off the form.
    if (Value)
        listConn_ = connect(Value, &QObject::destroyed, this, [this] {
            for (QPointer<QAction>& a : actions_)
                if (a && a->parent() != this)
                    a->setParent(this);
            actionList_ = nullptr;
            BindActions();
        });
    BindActions();
}

void TBiDiDBNavigator::SetOldCreator(bool Value) {
    if (Value == oldCreator_)
        return;
    oldCreator_ = Value;
    BindActions();
}

void TBiDiDBNavigator::BindActions() {
    actWatcher_.reset();
    boundAct_ = nullptr;
    for (QPointer<QAction>& a : actions_) {
        if (!a)
            continue;
        // The actions join the list only when OldCreator is on and a list exists; otherwise the
        // navigator owns them.
        a->setParent(oldCreator_ && actionList_ ? actionList_.data() : static_cast<QObject*>(this));
    }
    AttachActions();
    // With OldCreator off, boundAct_ stays null, so UpdateButtons disables every action.
    if (!oldCreator_) {
        UpdateButtons();
        return;
    }
    boundAct_ = dataSourceAct_;
    if (boundAct_)
        actWatcher_ = std::make_unique<Watcher>(
            boundAct_,
            [this] {
                UpdateButtons();
                ScheduleUpdate();
            },
            [this] {
                // dataSourceAct_ is cleared only if it still names the dataset that went away.
                if (dataSourceAct_ == boundAct_)
                    dataSourceAct_ = nullptr;
                boundAct_ = nullptr;
                UpdateButtons();
            });
    UpdateButtons();
}

void TBiDiDBNavigator::AttachActions() {
    // The actions belong to the form, not to the navigator: their keys work
    // wherever the focus is on the form, also while the navigator itself is
    // hidden or disabled.
    QWidget* form = oldCreator_ && actionList_ ? formOf(this) : nullptr;
    for (QPointer<QAction>& a : actions_) {
        if (!a)
            continue;
        // When the host form changes, or binding ends (form is null), the actions leave the old
        // form.
        if (actionHost_ && actionHost_ != form)
            actionHost_->removeAction(a);
        if (form)
            form->addAction(a);
    }
    actionHost_ = form;
}

void TBiDiDBNavigator::ScheduleUpdate() {
    // Some moves set the beginning and end marks after telling their views:
    // look again once the current event is done.
    if (updatePending_)
        return;
    updatePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            updatePending_ = false;
            UpdateButtons();
        },
        Qt::QueuedConnection);
}

// Example: on the first of three rows, bof is true and eof is false, so first and prior are off
// while next and last are on.
void TBiDiDBNavigator::UpdateButtons() {
    db::DataSetBase* ds = dataSource_;
    const bool active = ds && ds->active();
    if (!active) {
        for (QToolButton* b : buttons_)
            b->setEnabled(false);
    } else {
        const bool up = !ds->bof(), down = !ds->eof();
        const bool modify = canModify(ds);
        const bool editing = ds->editing();
        buttons_[nbFirst]->setEnabled(up);
        buttons_[nbPrior]->setEnabled(up);
        buttons_[nbNext]->setEnabled(down);
        buttons_[nbLast]->setEnabled(down);
        // When bof and eof are both true the dataset is empty, and delete stays off.
        buttons_[nbDelete]->setEnabled(modify && !(ds->bof() && ds->eof()));
        buttons_[nbInsert]->setEnabled(modify);
        buttons_[nbEdit]->setEnabled(modify && !editing);
        buttons_[nbPost]->setEnabled(modify && editing);
        buttons_[nbCancel]->setEnabled(modify && editing);
        buttons_[nbRefresh]->setEnabled(canRefresh(ds));
    }

    db::DataSetBase* act = boundAct_;
    const bool actActive = act && act->active();
    auto set = [&](int i, bool on) {
        if (actions_[i])
            actions_[i]->setEnabled(actActive && on);
    };
    // When no active dataset is bound, bof and eof are false, but set still disables everything
    // because it ANDs actActive.
    const bool bof = actActive && act->bof(), eof = actActive && act->eof();
    set(actFirst, !bof);
    set(actPrior, !bof);
    set(actNext, !eof);
    set(actLast, !eof);
    set(actInsert, canModify(act));
    set(actDelete, canModify(act) && !(bof && eof));
    set(actPost, actActive && act->editing());
    set(actCancel, actActive && act->editing());
}

// BeforeAction runs even on a closed dataset. UpdateButtons and OnClick run afterwards in every
// case.
void TBiDiDBNavigator::BtnClick(TNavigateBtn b) {
    if (BeforeAction)
        BeforeAction(this, b);
    db::DataSetBase* ds = dataSource_;
    if (ds && ds->active()) {
        switch (b) {
        case nbFirst: ds->first(); break;
        case nbPrior: ds->prior(); break;
        case nbNext: ds->next(); break;
        case nbLast: ds->last(); break;
        case nbInsert: ds->insert(); break;
        case nbEdit: ds->edit(); break;
        case nbCancel: ds->cancel(); break;
        case nbPost: ds->post(); break;
        case nbRefresh: ds->refresh(); break;
        case nbDelete:
            // Any answer but Cancel deletes; Ok is the default button.
            if (!confirmDelete_ ||
                ui::Messages::ask(QStringLiteral("Confirm"), QStringLiteral("Delete record?"),
                                  ui::Messages::Buttons::OkCancel, ui::Messages::Icon::Question,
                                  ui::Messages::Answer::Ok) != ui::Messages::Answer::Cancel)
                ds->remove();
            break;
        }
    }
    UpdateButtons();
    if (OnClick)
        OnClick(this, b);
}

// Unlike the delete button, the delete shortcut never asks. A closed or unbound dataset makes the
// action do nothing, and no update follows.
void TBiDiDBNavigator::RunAction(int action) {
    db::DataSetBase* ds = boundAct_;
    if (!ds || !ds->active())
        return;
    switch (action) {
    case actFirst: ds->first(); break;
    case actPrior: ds->prior(); break;
    case actNext: ds->next(); break;
    case actLast: ds->last(); break;
    case actInsert: ds->insert(); break;
    case actDelete: ds->remove(); break;
    case actPost: ds->post(); break;
    case actCancel: ds->cancel(); break;
    }
    UpdateButtons();
}

void TBiDiDBNavigator::SetFlat(bool Value) {
    flat_ = Value;
    for (QToolButton* b : buttons_)
        b->setAutoRaise(Value);
}

void TBiDiDBNavigator::SetGlyph(TNavigateBtn b, const QPixmap& Value) {
    glyphs_[b] = Value.copy();
    ShowGlyphs();
}

// Missing entries give an empty tooltip through value(i).
void TBiDiDBNavigator::SetHints(const QStringList& Value) {
    hints_ = Value;
    SetShowHint(showHint_);
}

void TBiDiDBNavigator::SetShowHint(bool Value) {
    showHint_ = Value;
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setToolTip(Value ? hints_.value(i) : QString());
}

void TBiDiDBNavigator::SetVisibleButtons(int Value) {
    // Bits above the ten buttons are dropped. For example, 0x3 shows only first and prior.
    visibleButtons_ = Value & AllButtons;
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setVisible(visibleButtons_ & (1 << i));
}

bool TBiDiDBNavigator::Mirrored() const { return layoutDirection() == Qt::RightToLeft; }

void TBiDiDBNavigator::ShowGlyphs() {
    // mirrored, first and last and prior and next show each other's glyph
    static const int kPartner[] = {nbLast, nbNext, nbPrior, nbFirst};
    const bool mirrored = Mirrored();
    for (int i = 0; i < ButtonCount; ++i) {
        const QPixmap& g = (mirrored && i < 4) ? glyphs_[kPartner[i]] : glyphs_[i];
        // A null glyph clears the icon and leaves the icon size as it was.
        buttons_[i]->setIcon(g.isNull() ? QIcon() : QIcon(g));
        if (!g.isNull())
            buttons_[i]->setIconSize(g.deviceIndependentSize().toSize());
    }
}

// Choosing a mode turns off parent mode so the choice takes effect. Only bdRightToLeft mirrors;
// every other mode lays out left to right.
void TBiDiDBNavigator::SetBiDiMode(TBiDiMode Value) {
    biDiMode_ = Value;
    parentBiDiMode_ = false;
    ApplyDirection();
}

void TBiDiDBNavigator::SetParentBiDiMode(bool Value) {
    parentBiDiMode_ = Value;
    ApplyDirection();
}

void TBiDiDBNavigator::ApplyDirection() {
    // Unsetting inherits the parent's direction. The resulting LayoutDirectionChange also
    // refreshes the glyphs in changeEvent.
    if (parentBiDiMode_)
        unsetLayoutDirection();
    else
        setLayoutDirection(biDiMode_ == bdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    ShowGlyphs();
}

void TBiDiDBNavigator::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange)
        ShowGlyphs();
    else if (e->type() == QEvent::ParentChange)
        AttachActions();   // the navigator moved to another form
    QWidget::changeEvent(e);
}
