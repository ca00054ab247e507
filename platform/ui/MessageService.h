#pragma once
// The one service through which every message box and question of the
// program goes. Normally it shows a modal QMessageBox with Turkish button
// texts; while a responder is installed (tests) no dialog is shown: the
// responder receives each box and returns the answer.
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace ui {

struct MessageRecord;

class Messages {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { Information, Question, Warning, Error, None };
    enum class Answer { Ok, Cancel, Yes, No };

    using Responder = std::function<Answer(const MessageRecord&)>;

    // Shows a modal box and returns the pressed button. The text is shown
    // as given (see withLineBreaks). A default answer that is not one of
    // the box's buttons falls back to the first button. A box closed
    // without a button (window manager) answers Cancel when the box has
    // one, otherwise No, otherwise Ok.
    static Answer ask(const QString& caption, const QString& text, Buttons buttons, Icon icon,
                      Answer defaultAnswer);

    // Installs a responder (an empty function removes it) and returns the
    // one installed before.
    static Responder setResponder(Responder responder);
    static bool hasResponder();

    // Stored messages write a line break as the two characters "^M".
    static QString withLineBreaks(const QString& text);

    // True when `answer` is one of the buttons of `buttons`.
    static bool offers(Buttons buttons, Answer answer);

    // Hands a record that needs no answer (a balloon hint, see
    // MessageRecord::balloon) to the responder. Returns false when no
    // responder is installed: the caller shows the hint itself.
    static bool notify(const MessageRecord& record);
};

struct MessageRecord {
    QString caption;
    QString text;
    Messages::Buttons buttons = Messages::Buttons::Ok;
    Messages::Icon icon = Messages::Icon::Information;
    Messages::Answer defaultAnswer = Messages::Answer::Ok;
    // A balloon hint shown at a control instead of a box: nobody answers
    // it, and a ScriptedResponder records it without using up an answer.
    bool balloon = false;
};

// For tests: installs itself as the responder for its lifetime (the one
// before comes back afterwards), records every box and answers from a
// queue; with the queue empty a box gets its default answer. Balloon hints
// are recorded too (balloon set) but take no answer from the queue.
class ScriptedResponder {
public:
    ScriptedResponder();
    explicit ScriptedResponder(std::initializer_list<Messages::Answer> answers);
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    void enqueue(Messages::Answer answer) { answers_.push_back(answer); }
    const std::vector<MessageRecord>& records() const { return records_; }
    int count() const { return static_cast<int>(records_.size()); }
    // The last recorded box; an empty record when there is none.
    MessageRecord last() const { return records_.empty() ? MessageRecord{} : records_.back(); }
    // Answers still waiting in the queue.
    int pending() const { return static_cast<int>(answers_.size()); }
    void clear() { records_.clear(); }

private:
    Messages::Answer respond(const MessageRecord& r);

    std::vector<MessageRecord> records_;
    std::deque<Messages::Answer> answers_;
    Messages::Responder previous_;
};

} // namespace ui
