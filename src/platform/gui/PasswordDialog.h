#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

// The password prompt: a title line naming the password asked for, an explanation and a masked
// field. It has no cancel button; closing the window cancels.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordDialog(QWidget* parent = nullptr);

    void setTitleLine(const QString& title);
    // Replaces the standard explanation; an empty text keeps it.
    void setExplanation(const QString& text);
    QString password() const;

    // Shows the prompt modally; the typed text on OK, nullopt when the window was closed.
    static std::optional<QString> ask(QWidget* parent, const QString& title, const QString& text);
    // The prompt for the password of a protected database: the program's name as caption, the
    // caller's heading, the database named, "Weiter" (Enter) and "Abbrechen" (Escape); nullopt
    // after "Abbrechen".
    static std::optional<QString> askForDatabase(
        QWidget* parent, const QString& caption, const QString& heading, const QString& database);
    // The prompt for the password of the server's user: OK (Enter) and "Abbrechen" (Escape);
    // nullopt after "Abbrechen".
    static std::optional<QString> askForServer(QWidget* parent, const QString& title, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // "Abbrechen" at the right of the bottom edge; the OK button moves left of it.
    void addCancelButton(int top);

    QLabel* m_explanation = nullptr;
    QLabel* m_title = nullptr;
    QLineEdit* m_password = nullptr;
};
