#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

// Asks for a new database password twice. "&OK" is enabled exactly when both fields agree (also
// when both are empty, which removes the password). Enter sets a password typed twice alike and
// moves from the first field to the second; it never removes the password. Escape cancels.
class NewPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewPasswordDialog(QWidget* parent = nullptr);

    // The new password (possibly empty) after "&OK", nullopt after "Abbrechen".
    static std::optional<QString> ask(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkFields();

    QLineEdit* m_password = nullptr;
    QLineEdit* m_repetition = nullptr;
    QPushButton* m_okButton = nullptr;
};
