#pragma once

#include "platform/Prompter.h"

#include <QDialog>

// The task dialog: a main instruction, content in simple HTML and custom buttons, shown as push
// buttons or as command links. exec() returns the result of the button pressed; Esc and the close
// box answer like "Abbrechen" if there is such a button, else like the default button.
class TaskDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TaskDialog(const Prompter::TaskDialog& task, QWidget* parent = nullptr);

    // The caption of the button that cancels, here and in the program's other prompts.
    static QString cancelText();

public slots:
    void reject() override;

private:
    QWidget* createButtons(const Prompter::TaskDialog& task, QWidget* parent, bool commandLinks);

    int m_cancelResult = 1;
};
