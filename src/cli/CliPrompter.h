#pragma once

#include "platform/SilentPrompter.h"

// The prompter of pedalo-cli: every text goes to stderr, questions take the answer the command
// line gave, passwords come from the terminal (or stdin in a script), a database password first
// from PEDALO_DB_PASSWORD.
class CliPrompter : public SilentPrompter
{
public:
    void setAnswerYes(bool yes) { m_answerYes = yes; }

    bool question(const QString& text, const QString& caption, Answer defaultAnswer, bool beep = true,
        Icon icon = Icon::Question) override;
    std::optional<QString> password(const QString& title, const QString& text) override;
    std::optional<QString> databasePassword(const QString& title, const QString& database) override;

private:
    bool m_answerYes = false;
    bool m_environmentTried = false;
};
