#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// Corrects one text of a prepared certificate for the following printout.
class TextFieldDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TextFieldDialog(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setText(const QString& text);
    QString text() const;
    // Shows the dialog with the caret after the text; true when closed with "&OK".
    bool run();

private:
    QLabel* m_title = nullptr;
    QPlainTextEdit* m_edit = nullptr;
};
