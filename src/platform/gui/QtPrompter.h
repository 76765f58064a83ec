#pragma once

#include "platform/Prompter.h"

#include <QPointer>

class QWidget;
class WaitWindow;

// The prompter of the windowed program: message boxes, our task dialog, the password prompt and
// the wait window. Dialogs belong to the active window, or to the main window when none is active.
class QtPrompter : public Prompter
{
public:
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    // The splash screen shown while the program starts; the first dialog hides it.
    void setSplash(QWidget* splash) { m_splash = splash; }

    void message(const QString& text) override;
    void error(const QString& text) override;
    void warning(const QString& text) override;
    Choice questionOrCancel(
        const QString& text, const QString& caption, Answer defaultAnswer, bool beep = true) override;
    bool question(const QString& text, const QString& caption, Answer defaultAnswer, bool beep = true,
        Icon icon = Icon::Question) override;
    int taskDialog(const TaskDialog& dialog) override;
    std::optional<QString> password(const QString& title, const QString& text) override;
    std::optional<QString> databasePassword(const QString& title, const QString& database) override;
    std::optional<QString> serverPassword(const QString& title, const QString& server, const QString& user) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> chooseItem(
        const QString& caption, const QString& prompt, const QStringList& items, int current) override;
    QString chooseFolder(const QString& root, const QString& title) override;
    QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(const QString& caption, const QString& defaultPath, const QString& filter) override;
    QString chooseSaveFileUnconfirmed(
        const QString& caption, const QString& defaultPath, const QString& filter) override;
    void showWait(const QString& message) override;
    void hideWait() override;
    void setBusy(bool busy) override;
    void beep() override;

private:
    // The window a dialog belongs to; hides the splash screen first.
    QWidget* dialogParent();

    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_splash;
    QPointer<WaitWindow> m_wait;
};
