#include "PasswordDialog.h"

#include "platform/gui/SmallWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
// Shared by the constructor, which places the key and the explanation inside the band, and by
// paintEvent, which fills it; the white explanation is readable only on that colour.
constexpr int bandHeight = 78;
}

PasswordDialog::PasswordDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("passwordDialog"));
    setWindowTitle(QStringLiteral("Bitte Kennwort eingeben"));
    setFixedSize(327, 219);
    setFont(SmallWindow::arial(12));

    auto* key = new QLabel(this);
    key->setObjectName(QStringLiteral("keyLabel"));
    key->setPixmap(SmallWindow::keyPicture());
    // Centred in the band's height: (78 - 48) / 2 puts the 48 pixel picture at y = 15.
    key->setGeometry(12, (bandHeight - 48) / 2, 48, 48);

    // One line, so that the text can be found exactly as the user reads it.
    // clang-format off
    const QString explanation = QStringLiteral(
        "Die gewünschte Funktion ist nur für Personen mit entsprechender Berechtigung verfügbar. Bitte geben Sie das gültige Kennwort ein.");
    // clang-format on
    m_explanation
        = SmallWindow::label(this, "explanationLabel", explanation, SmallWindow::arial(12), {72, 6, 243, bandHeight - 12});
    m_explanation->setWordWrap(true);
    SmallWindow::setTextColour(m_explanation, Qt::white);

    m_title = SmallWindow::label(this, "titleLabel", QString(), SmallWindow::arial(13, true), {16, 94, 295, 20});

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    // A star for every character, whatever the style would draw.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_password->setFont(SmallWindow::arial(20, true));
    m_password->setGeometry(16, 118, 295, 34);
    // The title line says whose password is asked for; the field is named "Kennwort" all the same.
    m_title->setBuddy(m_password);
    m_password->setAccessibleName(QStringLiteral("Kennwort"));

    // The right edge, 221 + 90 = 311, lines up with that of the field, 16 + 295.
    SmallWindow::okButton(this)->setGeometry(221, 173, 90, 30);
    // The window is not shown yet; Qt remembers the focus and gives it to the field when it opens.
    m_password->setFocus();
}

void PasswordDialog::setTitleLine(const QString& title)
{
    m_title->setText(title);
}

void PasswordDialog::setExplanation(const QString& text)
{
    if (!text.isEmpty())
        m_explanation->setText(text);
}

QString PasswordDialog::password() const
{
    return m_password->text();
}

std::optional<QString> PasswordDialog::ask(QWidget* parent, const QString& title, const QString& text)
{
    PasswordDialog dialog(parent);
    dialog.setTitleLine(title);
    dialog.setExplanation(text);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

std::optional<QString> PasswordDialog::askForDatabase(
    QWidget* parent, const QString& caption, const QString& heading, const QString& database)
{
    PasswordDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setTitleLine(heading);
    dialog.setExplanation(QStringLiteral(
        "Bitte geben Sie zum Öffnen der Datenbank das Kennwort ein, das zum Schutz der Daten vergeben wurde."));
    dialog.setFixedSize(327, 247);
    // The database being opened, which during a restore or a repair is not the current one.
    SmallWindow::label(
        &dialog, "databaseLabel", QStringLiteral("Datenbank: ") + database, SmallWindow::arial(12), {16, 160, 295, 20});
    dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->setText(QStringLiteral("Weiter"));
    dialog.addCancelButton(201);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

std::optional<QString> PasswordDialog::askForServer(QWidget* parent, const QString& title, const QString& text)
{
    PasswordDialog dialog(parent);
    dialog.setTitleLine(title);
    dialog.setExplanation(text);
    dialog.addCancelButton(173);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

void PasswordDialog::addCancelButton(int top)
{
    findChild<QPushButton*>(QStringLiteral("okButton"))->setGeometry(125, top, 90, 30);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFont(SmallWindow::arial(12));
    cancel->setGeometry(221, top, 90, 30);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordDialog::paintEvent(QPaintEvent*)
{
    // The temporary painter ends with the statement, before the child widgets draw themselves over
    // the band.
    QPainter(this).fillRect(QRect(0, 0, width(), bandHeight), QColor(0, 128, 192));
}
