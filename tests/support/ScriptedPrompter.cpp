/*
 * Plays the user in tests: a prompt is recorded in m_shown and then, if it expects a reply,
 * answered from m_answers. Living prompters form a stack linked through m_previous with
 * currentScripted on top, so they have to be destroyed in reverse order of creation. prompter()
 * looks up the top at the time of the call, and ForwardingPrompter does so for each call it passes
 * on, which lets a long-lived window follow the change from one test function to the next.
 */
#include "ScriptedPrompter.h"

#include "platform/SilentPrompter.h"

namespace {
// The innermost scripted prompter alive; the one it was made within comes back when it goes.
ScriptedPrompter* currentScripted = nullptr;
} // namespace

// The reference is good only while the scripted prompter behind it lives, so callers fetch it anew
// instead of keeping it.
Prompter& prompter()
{
    if (!currentScripted) {
        static SilentPrompter silent;
        return silent;
    }
    return *currentScripted;
}

ScriptedPrompter::ScriptedPrompter()
    : m_previous(currentScripted)
{
    currentScripted = this;
}

// With B made while A is alive, destroying B makes A current again, and destroying A then leaves
// none.
ScriptedPrompter::~ScriptedPrompter()
{
    currentScripted = m_previous;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Shown& s : m_shown)
        result << s.text;
    return result;
}

// Keeps two cases apart: nullopt means nothing was queued, while a null QVariant inside the
// optional is a queued cancel.
std::optional<QVariant> ScriptedPrompter::nextAnswer()
{
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.dequeue();
}

// Folds an empty queue and a queued cancel into nullopt. Other values go through toString(), so a
// queued 5 arrives as "5".
std::optional<QString> ScriptedPrompter::nextText()
{
    const auto value = nextAnswer();
    if (!value || value->isNull())
        return std::nullopt;
    return value->toString();
}

// Takes nothing from the queue, as do error() and warning(); queued answers wait for the next real
// prompt.
void ScriptedPrompter::message(const QString& text)
{
    m_shown.append({QStringLiteral("message"), title(), text, {}, Icon::None, {QStringLiteral("OK")}, {}});
}

void ScriptedPrompter::error(const QString& text)
{
    m_shown.append({QStringLiteral("error"), title(), text, {}, Icon::Error, {QStringLiteral("OK")}, {}});
}

void ScriptedPrompter::warning(const QString& text)
{
    // Recorded before the callback runs, so afterWarning already finds this warning in shown().
    m_shown.append({QStringLiteral("warning"), title(), text, {}, Icon::Warning, {QStringLiteral("OK")}, {}});
    if (afterWarning)
        afterWarning();
}

// The default answer is recorded but never used as the reply: an empty queue or a queued cancel
// gives false even when the default is Yes.
bool ScriptedPrompter::question(const QString& text, const QString& caption, Answer defaultAnswer, bool beep, Icon icon)
{
    if (beep)
        ++m_beeps;
    m_shown.append({QStringLiteral("question"), caption, text, {}, icon, {}, defaultAnswer});
    // The hook runs before an answer is taken, so it can still queue the one for this question. It
    // stays set and runs again for later questions.
    if (beforeQuestion)
        beforeQuestion();
    const auto value = nextAnswer();
    return value && value->toBool();
}

Prompter::Choice ScriptedPrompter::questionOrCancel(
    const QString& text, const QString& caption, Answer defaultAnswer, bool beep)
{
    if (beep)
        ++m_beeps;
    m_shown.append({QStringLiteral("question"), caption, text, {}, Icon::Question, {}, defaultAnswer});
    if (beforeQuestion)
        beforeQuestion();
    const auto value = nextAnswer();
    if (!value || value->isNull())
        return Choice::Cancel;
    return value->toBool() ? Choice::Yes : Choice::No;
}

// A queued answer is the result value of a button, not its position, and is returned without
// checking that such a button exists.
int ScriptedPrompter::taskDialog(const TaskDialog& dialog)
{
    Shown s{QStringLiteral("task"), dialog.title, dialog.content, dialog.instruction, dialog.icon, {}, {}};
    for (const TaskButton& b : dialog.buttons)
        s.buttons << b.text;
    m_shown.append(s);
    if (const auto value = nextAnswer(); value && !value->isNull())
        return value->toInt();
    if (dialog.buttons.isEmpty())
        return 1;
    // A defaultButton of 0 counts as not set. With buttons whose results are 100 and 101, 0 gives
    // 100 and a defaultButton of 101 gives 101.
    return dialog.defaultButton ? dialog.defaultButton : dialog.buttons.first().result;
}

std::optional<QString> ScriptedPrompter::password(const QString& title, const QString& text)
{
    m_shown.append({QStringLiteral("password"), title, text, {}, Icon::None, {}, {}});
    return nextText();
}

std::optional<QString> ScriptedPrompter::input(const QString& caption, const QString& prompt, const QString& value)
{
    // The prefilled value is neither recorded nor returned; with nothing queued the prompt counts
    // as cancelled.
    Q_UNUSED(value)
    m_shown.append({QStringLiteral("input"), caption, prompt, {}, Icon::None, {}, {}});
    return nextText();
}

std::optional<QString> ScriptedPrompter::chooseItem(
    const QString& caption, const QString& prompt, const QStringList& items, int current)
{
    // value() yields an empty string for an index outside the list, such as -1 for no
    // preselection. The reply is the item's text, not its index, and is not compared with the
    // items.
    m_shown.append({QStringLiteral("choice"), caption, prompt, items.value(current), Icon::None, items, {}});
    return nextText();
}

QString ScriptedPrompter::chooseFolder(const QString& root, const QString& title)
{
    m_shown.append({QStringLiteral("folder"), title, root, {}, Icon::None, {}, {}});
    // The return type has no room for nullopt, so a cancel becomes an empty string; the two file
    // prompts below do the same.
    return nextText().value_or(QString());
}

QString ScriptedPrompter::chooseOpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    m_shown.append({QStringLiteral("file"), caption, folder, filter, Icon::None, {}, {}});
    return nextText().value_or(QString());
}

QString ScriptedPrompter::chooseSaveFile(const QString& caption, const QString& defaultPath, const QString& filter)
{
    m_shown.append({QStringLiteral("save"), caption, defaultPath, filter, Icon::None, {}, {}});
    return nextText().value_or(QString());
}

// Counts a window only when none is visible; a further message reuses it. Show, show, hide, show
// gives two windows and three messages.
void ScriptedPrompter::showWait(const QString& message)
{
    if (!m_waitVisible)
        ++m_waitWindowsCreated;
    m_waitVisible = true;
    m_waitMessage = message;
    m_waitMessages << message;
}

void ScriptedPrompter::hideWait()
{
    m_waitVisible = false;
}

namespace {
// Holds no state and forwards the whole interface, including databasePassword() and
// chooseSaveFileUnconfirmed(), which ScriptedPrompter leaves to its base class. Those then run on
// the current prompter, not on this object.
class ForwardingPrompter : public Prompter
{
public:
    void message(const QString& text) override { prompter().message(text); }
    void error(const QString& text) override { prompter().error(text); }
    void warning(const QString& text) override { prompter().warning(text); }
    bool question(const QString& text, const QString& caption, Answer defaultAnswer, bool beep, Icon icon) override
    {
        return prompter().question(text, caption, defaultAnswer, beep, icon);
    }
    Choice questionOrCancel(const QString& text, const QString& caption, Answer defaultAnswer, bool beep) override
    {
        return prompter().questionOrCancel(text, caption, defaultAnswer, beep);
    }
    int taskDialog(const TaskDialog& dialog) override { return prompter().taskDialog(dialog); }
    std::optional<QString> password(const QString& title, const QString& text) override
    {
        return prompter().password(title, text);
    }
    std::optional<QString> databasePassword(const QString& title, const QString& database) override
    {
        return prompter().databasePassword(title, database);
    }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override
    {
        return prompter().input(caption, prompt, value);
    }
    std::optional<QString> chooseItem(
        const QString& caption, const QString& prompt, const QStringList& items, int current) override
    {
        return prompter().chooseItem(caption, prompt, items, current);
    }
    QString chooseFolder(const QString& root, const QString& title) override
    {
        return prompter().chooseFolder(root, title);
    }
    QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) override
    {
        return prompter().chooseOpenFile(caption, folder, filter);
    }
    QString chooseSaveFile(const QString& caption, const QString& defaultPath, const QString& filter) override
    {
        return prompter().chooseSaveFile(caption, defaultPath, filter);
    }
    QString chooseSaveFileUnconfirmed(
        const QString& caption, const QString& defaultPath, const QString& filter) override
    {
        return prompter().chooseSaveFileUnconfirmed(caption, defaultPath, filter);
    }
    void showWait(const QString& message) override { prompter().showWait(message); }
    void hideWait() override { prompter().hideWait(); }
    void setBusy(bool busy) override { prompter().setBusy(busy); }
    void beep() override { prompter().beep(); }
};
} // namespace

// One object serves the whole run, so a window may keep this reference while the scripted
// prompters behind it come and go.
Prompter& currentScriptedPrompter()
{
    static ForwardingPrompter forwarding;
    return forwarding;
}
