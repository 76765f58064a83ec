#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct CommandResult;

// Everything the front ends (windows, pedalo-cli) say to or ask of the user goes through this
// interface: the windows implement it with Qt widgets, tests with scripted answers, the CLI
// without a dialog. The core never calls it: it returns a CommandResult, which show() tells.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Error, Question, Shield };
    // The answer Enter gives to a question. A question that deletes or overwrites defaults to No.
    enum class Answer { Yes, No };
    // The answer to a question the user may also step back from, deciding nothing.
    enum class Choice
    {
        Yes,
        No,
        Cancel
    };

    struct TaskButton
    {
        QString text;
        QString hint; // second line of a command link
        int result = 0;
    };

    // A notice with title, main instruction and simple-HTML content (<b>, <i>, <br>).
    // Custom buttons answer 100, 101, … in the order they were added; with none, one "OK" answers 1.
    struct TaskDialog
    {
        QString title;
        QString instruction;
        QString content;
        Icon icon = Icon::None;
        QList<TaskButton> buttons;
        bool commandLinks = false;
        int defaultButton = 0; // result of the default button; 0 = the first one

        int addButton(const QString& text, const QString& hint = {})
        {
            const int result = 100 + int(buttons.size());
            buttons.append({text, hint, result});
            return result;
        }
    };

    virtual ~Prompter() = default;

    // The program name shown as the title of plain messages.
    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }

    // Plain message: program title, one OK button. "\r" and "\r\n" in the text are line breaks.
    virtual void message(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    // Yes/No question; beeps first when asked to. True means Yes.
    virtual bool question(const QString& text, const QString& caption, Answer defaultAnswer, bool beep = true,
        Icon icon = Icon::Question) = 0;
    // Yes/No/Cancel question for a decision where "Nein" discards something: Escape and the close
    // box answer Cancel, which leaves everything as it was.
    virtual Choice questionOrCancel(const QString& text, const QString& caption, Answer defaultAnswer, bool beep = true)
        = 0;
    virtual int taskDialog(const TaskDialog& dialog) = 0;
    // The password prompt: a title line and an optional explanation; nullopt when cancelled.
    virtual std::optional<QString> password(const QString& title, const QString& text) = 0;
    // The password of a protected database; nullopt when cancelled.
    virtual std::optional<QString> databasePassword(const QString& title, const QString& database)
    {
        return password(title, database);
    }
    // The password of the server's user, who may cancel and open nothing; nullopt when cancelled.
    virtual std::optional<QString> serverPassword(const QString& title, const QString& server, const QString& user)
    {
        return password(title, serverPasswordText(server, user));
    }
    // "Kennwort des Benutzers "schiri" auf dem Server …:", the explanation of that prompt.
    static QString serverPasswordText(const QString& server, const QString& user);
    // One-line input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) = 0;
    // One of `items`, chosen from a list that starts at `current`; nullopt when cancelled.
    virtual std::optional<QString> chooseItem(
        const QString& caption, const QString& prompt, const QStringList& items, int current)
        = 0;
    // Folder picker rooted at a folder; empty when cancelled.
    virtual QString chooseFolder(const QString& root, const QString& title) = 0;
    // Open dialog for one existing file; `filter` as Qt writes it ("dBase IV (*.dbf)"), its first
    // pattern's extension is added to a name typed without one. Empty when cancelled.
    virtual QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    // Save-file dialog starting at a proposed path; asks before overwriting; empty when cancelled.
    virtual QString chooseSaveFile(const QString& caption, const QString& defaultPath, const QString& filter) = 0;
    // The same dialog for a caller that asks its own question about a file already there, so
    // that the user is not asked twice.
    virtual QString chooseSaveFileUnconfirmed(const QString& caption, const QString& defaultPath, const QString& filter)
    {
        return chooseSaveFile(caption, defaultPath, filter);
    }
    virtual void showWait(const QString& message) = 0;
    virtual void hideWait() = 0;
    virtual void setBusy(bool busy) = 0;
    virtual void beep() = 0;

    // Tells what a command of the core had to say, each notice the way it asks for, in order.
    void show(const CommandResult& result);
    // The same for a check that lets a command go on: true when it succeeded.
    bool passes(const CommandResult& result);

private:
    QString m_title = QStringLiteral("KWS-Programm");
};

// Shows the hourglass while a block of work runs.
class BusyCursor
{
public:
    explicit BusyCursor(Prompter& prompter)
        : m_prompter(prompter)
    {
        m_prompter.setBusy(true);
    }
    ~BusyCursor() { m_prompter.setBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Prompter& m_prompter;
};
