#pragma once

#include "platform/Prompter.h"

#include <QQueue>
#include <QStringList>
#include <QVariant>

#include <functional>

// Test prompter: records every text shown and answers from a queue. An empty queue answers
// No, the default button, or cancel.
class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        QString kind; // message, error, warning, question, task, password, input, choice, folder, file, save
        QString title;
        QString text; // the message, question or prompt; for a task dialog its content
        QString instruction; // for a save dialog its filter
        Icon icon = Icon::None;
        QStringList buttons;
        std::optional<Answer> defaultAnswer; // the answer Enter gives, for a question
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queue answers: bool for questions, int for task dialogs, QString for password, input,
    // folder, file and save prompts (a null QVariant cancels a prompt).
    void answer(const QVariant& value) { m_answers.enqueue(value); }
    void answerPassword(const QString& text) { answer(text); }
    void cancelNext() { answer(QVariant()); }
    // Runs before the next questions are answered, e.g. to let another connection go on.
    std::function<void()> beforeQuestion;
    // Runs once a warning has been shown, e.g. to let another station take the file meanwhile.
    std::function<void()> afterWarning;

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    Shown last() const { return m_shown.isEmpty() ? Shown() : m_shown.last(); }
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear() { m_shown.clear(); m_answers.clear(); }

    bool waitVisible() const { return m_waitVisible; }
    QString waitMessage() const { return m_waitMessage; }
    // Every message the wait window showed, in order.
    QStringList waitMessages() const { return m_waitMessages; }
    int waitWindowsCreated() const { return m_waitWindowsCreated; }
    int beeps() const { return m_beeps; }
    bool busy() const { return m_busyDepth > 0; }

    void message(const QString& text) override;
    void error(const QString& text) override;
    void warning(const QString& text) override;
    // A queued bool answers Yes or No; an empty QVariant, or nothing queued, is Escape (Cancel).
    Choice questionOrCancel(
        const QString& text, const QString& caption, Answer defaultAnswer, bool beep = true) override;
    bool question(const QString& text, const QString& caption, Answer defaultAnswer, bool beep = true,
        Icon icon = Icon::Question) override;
    int taskDialog(const TaskDialog& dialog) override;
    std::optional<QString> password(const QString& title, const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override;
    // Shown as "choice" with the items as its buttons and the preselected one as its instruction.
    std::optional<QString> chooseItem(
        const QString& caption, const QString& prompt, const QStringList& items, int current) override;
    QString chooseFolder(const QString& root, const QString& title) override;
    // Recorded as kind "file" with the folder as text and the filter as instruction.
    QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(const QString& caption, const QString& defaultPath, const QString& filter) override;
    void showWait(const QString& message) override;
    void hideWait() override;
    void setBusy(bool busy) override { m_busyDepth += busy ? 1 : -1; }
    void beep() override { ++m_beeps; }

private:
    std::optional<QVariant> nextAnswer();
    std::optional<QString> nextText();

    QQueue<QVariant> m_answers;
    QList<Shown> m_shown;
    QString m_waitMessage;
    QStringList m_waitMessages;
    bool m_waitVisible = false;
    int m_waitWindowsCreated = 0;
    int m_beeps = 0;
    int m_busyDepth = 0;
    ScriptedPrompter* m_previous = nullptr;
};

// The scripted prompter the running test function has made; a silent one when there is none.
Prompter& prompter();

// The prompter the tests hand to a window, as the program start hands its own: each call goes to
// the scripted prompter the running test function has made (or the silent one when there is none),
// so that a window made in initTestCase talks to the prompter of each test function.
Prompter& currentScriptedPrompter();
