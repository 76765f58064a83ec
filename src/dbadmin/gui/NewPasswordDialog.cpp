/*
 * Asks for a new password in two masked fields and hands it back through ask(). Each edit in
 * either field runs checkFields(), which sets two separate states of the OK button: enabled,
 * meaning it can be clicked, and default, meaning Enter triggers it. The event filter on the first
 * field reads the default state to decide whether Enter moves on or confirms.
 */
#include "NewPasswordDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both fields are made here so that they mask their input in the same way. The object name has to
// be Latin-1.
QLineEdit* passwordField(QWidget* parent, const char* name, const QString& accessibleName, const QString& hint)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    // A star for every character, whatever the style would draw.
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    field->setAccessibleName(accessibleName);
    field->setToolTip(hint);
    return field;
}
} // namespace

NewPasswordDialog::NewPasswordDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("newPasswordDialog"));
    setWindowTitle(QStringLiteral("Kennwort ändern"));
    m_password = passwordField(this, "passwordEdit", QStringLiteral("neues Kennwort"),
        QStringLiteral("hier das neue Kennwort eingeben"));
    m_repetition = passwordField(this, "repetitionEdit", QStringLiteral("Wiederholung"),
        QStringLiteral("Bitte zur Sicherheit das neue Kennwort noch einmal wiederholen!"));
    auto* form = new QFormLayout;
    auto* passwordLabel = new QLabel(QStringLiteral("neues &Kennwort"), this);
    passwordLabel->setBuddy(m_password);
    auto* repetitionLabel = new QLabel(QStringLiteral("&Wiederholung"), this);
    repetitionLabel->setBuddy(m_repetition);
    form->addRow(passwordLabel, m_password);
    form->addRow(repetitionLabel, m_repetition);

    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them. With this off for both, only setDefault() in checkFields() gives Enter an effect.
    m_okButton->setAutoDefault(false);
    auto* cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // checkFields() is not called at construction: both fields start empty and therefore agree,
    // which matches a new button, enabled and not default.
    connect(m_password, &QLineEdit::textChanged, this, &NewPasswordDialog::checkFields);
    connect(m_repetition, &QLineEdit::textChanged, this, &NewPasswordDialog::checkFields);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_password, m_repetition);
    setTabOrder(m_repetition, m_okButton);
    setTabOrder(m_okButton, cancelButton);
    m_password->installEventFilter(this);
    m_password->setFocus();
    resize(360, sizeHint().height());
}

void NewPasswordDialog::checkFields()
{
    // An exact comparison, with case and blanks counting. "ab" and "a" disable the button; "ab"
    // twice enables it and makes it the default; two empty fields enable it for a click only.
    const bool agree = m_password->text() == m_repetition->text();
    m_okButton->setEnabled(agree);
    // Without a default button Enter does nothing: neither half a password nor the removal of
    // the password is confirmed by it.
    m_okButton->setDefault(agree && !m_password->text().isEmpty());
}

// Enter in the first field goes on to the repetition, as long as the two do not agree yet.
bool NewPasswordDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_password && event->type() == QEvent::KeyPress && !m_okButton->isDefault()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_repetition->setFocus();
            // Swallows the key, so the same press is not handled again by the field or the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The optional keeps two answers apart: nullopt means cancelled, an empty string means that the
// password is to be removed. Callers must test the optional, not the text.
std::optional<QString> NewPasswordDialog::ask(QWidget* parent)
{
    NewPasswordDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_password->text();
}
