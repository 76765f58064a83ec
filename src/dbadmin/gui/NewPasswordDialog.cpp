#include "NewPasswordDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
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
    m_okButton->setAutoDefault(false);
    auto* cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Enter cancels: a password is set only by a deliberate click or Alt+O.
    cancelButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(m_password, &QLineEdit::textChanged, this, &NewPasswordDialog::checkFields);
    connect(m_repetition, &QLineEdit::textChanged, this, &NewPasswordDialog::checkFields);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_password, m_repetition);
    setTabOrder(m_repetition, m_okButton);
    setTabOrder(m_okButton, cancelButton);
    m_password->setFocus();
    resize(360, sizeHint().height());
}

void NewPasswordDialog::checkFields()
{
    m_okButton->setEnabled(m_password->text() == m_repetition->text());
}

std::optional<QString> NewPasswordDialog::ask(QWidget* parent)
{
    NewPasswordDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_password->text();
}
