#include "PasswordPage.h"

#include "data/TournamentData.h"
#include "data/TournamentMaintenance.h"
#include "dbadmin/gui/NewPasswordDialog.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The text is escaped because it is placed inside bold markup; the accessible name keeps it plain.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>"), parent);
    label->setAccessibleName(text);
    return label;
}

// Wrapping lets the long explanations follow the width of the page instead of forcing the window
// wide.
QLabel* paragraph(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

PasswordPage::PasswordPage(TournamentData& data, Prompter& prompter, const QString& database, QWidget* parent)
    : QWidget(parent)
    , m_prompter(prompter)
    , m_data(data)
    , m_database(database)
{
    setObjectName(QStringLiteral("passwordPage"));
    auto* layout = new QVBoxLayout(this);
    auto* databaseLine = new QHBoxLayout;
    databaseLine->addWidget(new QLabel(QStringLiteral("Datenbank:"), this));
    auto* databaseName = new QLabel(m_database, this);
    databaseName->setObjectName(QStringLiteral("passwordDatabaseLabel"));
    databaseLine->addWidget(databaseName, 1);
    layout->addLayout(databaseLine);
    layout->addWidget(heading(QStringLiteral("Datenbankkennwort"), this));
    // The doubled blank is the text as the program has always shown it.
    layout->addWidget(paragraph(
        QStringLiteral("Durch Vergabe eines Datenbankkennworts können Sie  den unberechtigten Zugang zu den Daten "
                       "verhindern. Die Datei wird verschlüsselt und kann anschließend nur durch Eingabe des "
                       "Kennworts geöffnet werden.\n\nKlicken Sie auf \"Ändern\", um ein Datenbankkennwort festzulegen."),
        this));
    layout->addWidget(heading(QStringLiteral("Daten verschlüsseln"), this));
    auto* warning = paragraph(QStringLiteral("Bitte das Kennwort ungedingt merken oder an sicherem Ort notieren. Es gibt "
                                             "keine Möglichkeit, ein vergessenes Datenbankkennwort zu entfernen."),
        this);
    warning->setObjectName(QStringLiteral("passwordWarning"));
    layout->addWidget(warning);

    auto* changeButton = new QPushButton(QStringLiteral(" Ändern"), this);
    changeButton->setObjectName(QStringLiteral("changePasswordButton"));
    changeButton->setToolTip(QStringLiteral("Datenbankkennwort der aktuellen Datenbank ändern"));
    auto* removeButton = new QPushButton(QStringLiteral("Löschen"), this);
    removeButton->setObjectName(QStringLiteral("removePasswordButton"));
    removeButton->setToolTip(QStringLiteral(
        "Datenbankkennwort löschen\n\nAnschließend kann die Datenbank wieder ohne Kennwort geöffnet werden."));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(changeButton);
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(changeButton, &QPushButton::clicked, this, &PasswordPage::change);
    connect(removeButton, &QPushButton::clicked, this, &PasswordPage::remove);
}

// Sets a new password after asking for it twice. The dialog also accepts two empty fields, so this
// command can remove the password too.
void PasswordPage::change()
{
    ProgramEnvironment& env = m_data.environment();
    // The check runs first, so the administrator question appears even when there is no current
    // database; the command then ends silently.
    if (!m_prompter.passes(env.access.checkAdminPassword()) || m_database.isEmpty())
        return;
    const std::optional<QString> password = NewPasswordDialog::ask(this);
    // True only for a cancelled dialog. An empty password is still a value and goes on.
    if (!password)
        return;
    m_prompter.show(TournamentMaintenance(m_data).setDatabasePassword(*password));
    // Kept for this run even when the change failed: the next open then asks rather than tries
    // a password the table does not have.
    env.run.databasePassword = *password;
}

// Removes the password after an explicit question. Unlike an empty entry in change(), this needs
// no typing, hence the extra confirmation.
void PasswordPage::remove()
{
    if (!m_prompter.passes(m_data.environment().access.checkAdminPassword()))
        return;
    Prompter::TaskDialog dialog;
    dialog.title = m_data.environment().programName;
    dialog.icon = Prompter::Icon::Question;
    dialog.instruction = QStringLiteral("Datenbankkennwort löschen?");
    dialog.content = QStringLiteral("Anschließend können Sie die Datenbank wieder ohne Kennwort öffnen.");
    // addButton() returns the number by which the answer is recognised below, so the buttons can
    // be reordered without touching the comparison.
    const int confirm = dialog.addButton(QStringLiteral("Kennwort löschen"));
    // Cancelling is the default, so pressing Enter without reading does not remove the password.
    dialog.defaultButton = dialog.addButton(QStringLiteral("Abbrechen"));
    // Compared with the confirming button alone: whatever else the dialog returns counts as a
    // refusal.
    if (m_prompter.taskDialog(dialog) != confirm)
        return;
    m_prompter.show(TournamentMaintenance(m_data).setDatabasePassword(QString()));
}
