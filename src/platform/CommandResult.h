#pragma once

#include "platform/Prompter.h"

#include <QList>
#include <QStringList>

// How a command of the core ended and what the user is to be told about it. The core never shows
// it: the window, pedalo-cli or the test that ran the command decides how (Prompter::show).
struct CommandResult
{
    enum class Outcome {
        Done,      // the command did what it was asked
        Cancelled, // the user (or the caller's decision) stopped it; nothing changed
        Refused,   // it was not started, e.g. read-only database or unusable input; nothing changed
        Failed     // it was started and failed; the notices say what is left
    };

    // One thing to tell, in the order the command came upon it.
    struct Notice
    {
        enum class Kind { Message, Warning, Error, Dialog };
        Kind kind = Kind::Message;
        QString text; // Message, Warning, Error
        Prompter::TaskDialog dialog; // Dialog
        bool beep = false;

        // What the notice says, as plain text for a console or a log.
        QString plainText() const;
    };

    Outcome outcome = Outcome::Done;
    QList<Notice> notices;
    // Rows or files the command passed over, for a front end that lists them.
    QStringList details;

    bool succeeded() const { return outcome == Outcome::Done; }

    CommandResult& tell(Notice::Kind kind, const QString& text, bool beep = false)
    {
        Notice notice;
        notice.kind = kind;
        notice.text = text;
        notice.beep = beep;
        notices.append(notice);
        return *this;
    }
    CommandResult& tell(const Prompter::TaskDialog& dialog, bool beep = false)
    {
        Notice notice;
        notice.kind = Notice::Kind::Dialog;
        notice.dialog = dialog;
        notice.beep = beep;
        notices.append(notice);
        return *this;
    }
    // Takes over the notices and details of a step; a failed step's outcome becomes this one's.
    CommandResult& append(const CommandResult& step)
    {
        notices += step.notices;
        details += step.details;
        if (!step.succeeded())
            outcome = step.outcome;
        return *this;
    }

    static CommandResult done(const QString& message = {})
    {
        CommandResult result;
        if (!message.isEmpty())
            result.tell(Notice::Kind::Message, message);
        return result;
    }
    // Without an error, nothing is added: the failure was told already, or is told with tell().
    static CommandResult failed(const QString& error = {})
    {
        CommandResult result;
        result.outcome = Outcome::Failed;
        if (!error.isEmpty())
            result.tell(Notice::Kind::Error, error);
        return result;
    }
    // Not started; what to tell is added with tell().
    static CommandResult refused()
    {
        CommandResult result;
        result.outcome = Outcome::Refused;
        return result;
    }
    static CommandResult cancelled()
    {
        CommandResult result;
        result.outcome = Outcome::Cancelled;
        return result;
    }

    // Every notice as plain text, one paragraph each.
    QString text() const;
};
