/*
 * Routes every box either to an installed responder or to a modal QMessageBox. The responder lives
 * in one function-local static that ask, notify and setResponder share. ScriptedResponder installs
 * itself when constructed and puts back the one before when destroyed, so nested ones must end in
 * reverse order. The order of each button set in buttonsOf decides both the fallback default and
 * the answer of a closed box.
 */
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// Built on first use; an empty function means no responder is installed.
Messages::Responder& responderSlot() {
    static Messages::Responder r;
    return r;
}

// The front of each list is the fallback: for YesNoCancel the list is Yes, No, Cancel, so a
// default of Ok becomes Yes. Every case yields at least one answer.
std::vector<Messages::Answer> buttonsOf(Messages::Buttons b) {
    using A = Messages::Answer;
    switch (b) {
    case Messages::Buttons::Ok: return {A::Ok};
    case Messages::Buttons::OkCancel: return {A::Ok, A::Cancel};
    case Messages::Buttons::YesNo: return {A::Yes, A::No};
    case Messages::Buttons::YesNoCancel: return {A::Yes, A::No, A::Cancel};
    }
    // Only a value outside the enumerators gets here; it is treated as a lone Ok.
    return {A::Ok};
}

QString buttonText(Messages::Answer a) {
    switch (a) {
    case Messages::Answer::Ok: return QStringLiteral("Tamam");
    case Messages::Answer::Cancel: return QStringLiteral("İptal");
    case Messages::Answer::Yes: return QStringLiteral("Evet");
    case Messages::Answer::No: return QStringLiteral("Hayır");
    }
    return {};
}

QMessageBox::ButtonRole buttonRole(Messages::Answer a) {
    switch (a) {
    case Messages::Answer::Ok: return QMessageBox::AcceptRole;
    case Messages::Answer::Cancel: return QMessageBox::RejectRole;
    case Messages::Answer::Yes: return QMessageBox::YesRole;
    case Messages::Answer::No: return QMessageBox::NoRole;
    }
    return QMessageBox::AcceptRole;
}

QMessageBox::Icon boxIcon(Messages::Icon i) {
    switch (i) {
    case Messages::Icon::Information: return QMessageBox::Information;
    case Messages::Icon::Question: return QMessageBox::Question;
    case Messages::Icon::Warning: return QMessageBox::Warning;
    case Messages::Icon::Error: return QMessageBox::Critical;
    case Messages::Icon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// The answer of a box closed without pressing a button.
Messages::Answer closedAnswer(Messages::Buttons b) {
    // Cancel beats No: YesNoCancel and OkCancel close as Cancel, YesNo as No, and Ok falls to the
    // front, Ok.
    const auto list = buttonsOf(b);
    for (auto preferred : {Messages::Answer::Cancel, Messages::Answer::No})
        for (auto a : list)
            if (a == preferred)
                return a;
    return list.front();
}

} // namespace

bool Messages::offers(Buttons buttons, Answer answer) {
    for (auto a : buttonsOf(buttons))
        if (a == answer)
            return true;
    return false;
}

QString Messages::withLineBreaks(const QString& text) {
    QString s = text;
    // Replaces every occurrence, so "A^MB^MC" becomes three lines.
    s.replace(QStringLiteral("^M"), QStringLiteral("\n"));
    return s;
}

Messages::Responder Messages::setResponder(Responder responder) {
    // Moving the old one out first lets the caller keep it and reinstall it later.
    Responder previous = std::move(responderSlot());
    responderSlot() = std::move(responder);
    return previous;
}

bool Messages::hasResponder() {
    return static_cast<bool>(responderSlot());
}

bool Messages::notify(const MessageRecord& record) {
    if (!responderSlot())
        return false;
    // Called through a copy for the same reason as in ask; the responder's answer is discarded.
    Responder r = responderSlot();
    r(record);
    return true;
}

Messages::Answer Messages::ask(const QString& caption, const QString& text, Buttons buttons,
                               Icon icon, Answer defaultAnswer) {
    // For example, YesNo with a default of Ok asks with Yes as the default.
    if (!offers(buttons, defaultAnswer))
        defaultAnswer = buttonsOf(buttons).front();

    if (responderSlot()) {
        // Copy: the responder may replace itself while it runs.
        Responder r = responderSlot();
        return r(MessageRecord{caption, text, buttons, icon, defaultAnswer});
    }

    // Parented to the active window, which is null when none is active.
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Messages carry plates, file names and database texts: never rich text.
    box.setTextFormat(Qt::PlainText);
    // The buttons are custom ones, so this list is the only way back from the clicked button to
    // its answer.
    std::vector<std::pair<QAbstractButton*, Answer>> made;
    for (Answer a : buttonsOf(buttons)) {
        QPushButton* b = box.addButton(buttonText(a), buttonRole(a));
        made.emplace_back(b, a);
        if (a == defaultAnswer)
            box.setDefaultButton(b);
    }
    // Escape answers like closing the window.
    const Answer onClose = closedAnswer(buttons);
    for (auto& [b, a] : made)
        if (a == onClose)
            box.setEscapeButton(b);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (auto& [b, a] : made)
        if (b == clicked)
            return a;
    // No made button was clicked, so the box counts as closed.
    return onClose;
}

// ---------------------------------------------------------------------------

ScriptedResponder::ScriptedResponder() {
    // The lambda holds this, which is why copying is deleted.
    previous_ = Messages::setResponder([this](const MessageRecord& r) { return respond(r); });
}

ScriptedResponder::ScriptedResponder(std::initializer_list<Messages::Answer> answers)
    : ScriptedResponder() {
    // Delegating first means the responder is installed before the queue is filled.
    answers_.assign(answers.begin(), answers.end());
}

ScriptedResponder::~ScriptedResponder() {
    // Restores whatever was there before, including no responder at all.
    Messages::setResponder(std::move(previous_));
}

Messages::Answer ScriptedResponder::respond(const MessageRecord& r) {
    records_.push_back(r);
    // A record from ask carries a default that is already one of its buttons; notify passes its
    // record as given.
    if (r.balloon || answers_.empty())
        return r.defaultAnswer;
    Messages::Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

} // namespace ui
