#pragma once

#include "platform/Prompter.h"

// Answers without asking: messages go to stderr, questions get No, task dialogs their default
// button, prompts are cancelled. Used where no window can be shown.
class SilentPrompter : public Prompter
{
public:
    void message(const QString& text) override;
    void error(const QString& text) override;
    void warning(const QString& text) override { message(text); }
    Choice questionOrCancel(
        const QString& text, const QString& caption, Answer defaultAnswer, bool beep = true) override;
    bool question(const QString& text, const QString& caption, Answer defaultAnswer, bool beep = true,
        Icon icon = Icon::Question) override;
    int taskDialog(const TaskDialog& dialog) override;
    std::optional<QString> password(const QString& title, const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> chooseItem(
        const QString& caption, const QString& prompt, const QStringList& items, int current) override;
    QString chooseFolder(const QString& root, const QString& title) override;
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString& caption, const QString& defaultPath, const QString& filter) override;
    void showWait(const QString& message) override;
    void hideWait() override { }
    void setBusy(bool) override { }
    void beep() override { }

    // The simple HTML of a task dialog's content as plain lines.
    static QString plainText(QString html);
};
