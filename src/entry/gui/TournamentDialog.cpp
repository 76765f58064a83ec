#include "TournamentDialog.h"

#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/DesktopIntegration.h"
#include "platform/Prompter.h"
#include "platform/gui/DateEdit.h"
#include "platform/gui/SmallWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using SmallWindow::arial;

TournamentDialog::TournamentDialog(ProgramEnvironment& environment, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("tournamentDialog"));
    setWindowTitle(QStringLiteral(" Turnierdaten"));
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setAccessibleName(QStringLiteral("Turnierdaten"));
    pages->addTab(buildEventPage(), QStringLiteral("Veranstaltung"));
    pages->addTab(buildCertificatePage(), QStringLiteral("Urkundendruck"));
    layout->addWidget(pages);
    QHBoxLayout* buttons = SmallWindow::okCancelButtons(this);
    // The row holds the default button "&OK" and "Abbrechen".
    for (int i = 0; i < buttons->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(buttons->itemAt(i)->widget()))
            button->setToolTip(button->isDefault() ? QStringLiteral("Daten speichern") : QStringLiteral("Abbrechen"));
    }
    // The button is the one way to leave without a question.
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("cancelButton"))) {
        disconnect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    }
    layout->addLayout(buttons);
    setFixedSize(460, sizeHint().height());
}

// Puts a label in column 0 and its field across columns 1 and 2, the width that the postcode and
// town share in their row. Both widgets are created with the dialog as parent; adding them to the
// grid moves them to the page the grid belongs to. The buddy link lets the label name the field
// for assistive technology.
QLineEdit* TournamentDialog::addEdit(QGridLayout* grid, int row, const QString& label, const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    auto* caption = new QLabel(label, this);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1, 1, 2);
    return edit;
}

QWidget* TournamentDialog::buildEventPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto* heading = new QLabel(QStringLiteral("Turnierdaten"), page);
    heading->setFont(arial(16, true));
    grid->addWidget(heading, 0, 0, 1, 3);
    m_organizerEdit = addEdit(grid, 1, QStringLiteral("Veranstalter"), "organizerEdit");
    m_streetEdit = addEdit(grid, 2, QStringLiteral("Straße"), "streetEdit");
    auto* placeLabel = new QLabel(QStringLiteral("PLZ / Ort"), page);
    grid->addWidget(placeLabel, 3, 0);
    m_postcodeEdit = new QLineEdit(page);
    m_postcodeEdit->setObjectName(QStringLiteral("postcodeEdit"));
    m_postcodeEdit->setMaxLength(8);
    m_postcodeEdit->setFixedWidth(70);
    m_townEdit = new QLineEdit(page);
    m_townEdit->setObjectName(QStringLiteral("townEdit"));
    // One label for two fields: each is named by its own half of it.
    placeLabel->setBuddy(m_postcodeEdit);
    m_postcodeEdit->setAccessibleName(QStringLiteral("PLZ"));
    m_townEdit->setAccessibleName(QStringLiteral("Ort"));
    grid->addWidget(m_postcodeEdit, 3, 1);
    grid->addWidget(m_townEdit, 3, 2);
    m_phoneEdit = addEdit(grid, 4, QStringLiteral("Telefon"), "phoneEdit");
    m_faxEdit = addEdit(grid, 5, QStringLiteral("Fax"), "faxEdit");
    m_emailEdit = addEdit(grid, 6, QStringLiteral("E-Mail"), "emailEdit");
    m_websiteEdit = addEdit(grid, 7, QStringLiteral("Internet"), "websiteEdit");
    m_numberEdit = addEdit(grid, 8, QStringLiteral("Veranstalter-Nr."), "numberEdit");
    auto* dateLabel = new QLabel(QStringLiteral("Turnierdatum"), page);
    grid->addWidget(dateLabel, 9, 0);
    m_dateEdit = new DateEdit(Clock::today(), page);
    dateLabel->setBuddy(m_dateEdit);
    m_dateEdit->setObjectName(QStringLiteral("dateEdit"));
    auto* year = new QHBoxLayout;
    year->addWidget(m_dateEdit);
    year->addWidget(new QLabel(QStringLiteral("Jahr"), page));
    m_yearLabel = new QLabel(page);
    m_yearLabel->setObjectName(QStringLiteral("yearLabel"));
    m_yearLabel->setFont(arial(14, true));
    year->addWidget(m_yearLabel);
    year->addStretch(1);
    grid->addLayout(year, 9, 1, 1, 2);
    connect(m_dateEdit, &DateEdit::dateChanged, this,
            [this](const QDate& date) { m_yearLabel->setText(date.toString(QStringLiteral("yyyy"))); });
    connect(m_dateEdit, &DateEdit::refused, this, [this](const QString& message) { m_prompter.message(message); });
    addDeletionDate(grid, 10);
    grid->setRowStretch(11, 1);
    return page;
}

// The day the pupils' names are to be deleted or anonymised; until the user sets one it follows the
// tournament date.
void TournamentDialog::addDeletionDate(QGridLayout* grid, int row)
{
    auto* label = new QLabel(QStringLiteral("Löschdatum"), this);
    grid->addWidget(label, row, 0);
    m_deletionDateEdit = new DateEdit(TournamentSettings::defaultDeletionDate(Clock::today()), this);
    m_deletionDateEdit->setObjectName(QStringLiteral("deletionDateEdit"));
    m_deletionDateEdit->setToolTip(QStringLiteral(
        "An diesem Tag sollen die Schülerdaten gelöscht oder anonymisiert werden\r\n\r\n(Vorgabe: drei Monate nach "
        "dem Turnier)"));
    label->setBuddy(m_deletionDateEdit);
    auto* line = new QHBoxLayout;
    line->addWidget(m_deletionDateEdit);
    line->addWidget(new QLabel(QStringLiteral("Schülerdaten löschen"), this));
    line->addStretch(1);
    grid->addLayout(line, row, 1, 1, 2);
    connect(
        m_deletionDateEdit, &DateEdit::refused, this, [this](const QString& message) { m_prompter.message(message); });
    connect(m_deletionDateEdit, &DateEdit::dateChanged, this, [this] {
        if (!m_followingDate)
            m_deletionDateSet = true;
    });
    connect(m_dateEdit, &DateEdit::dateChanged, this, [this](const QDate& date) {
        if (m_deletionDateSet)
            return;
        m_followingDate = true;
        m_deletionDateEdit->setDate(TournamentSettings::defaultDeletionDate(date));
        m_followingDate = false;
    });
}

QWidget* TournamentDialog::buildCertificatePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(QStringLiteral("Urkundendruck"), page);
    heading->setFont(arial(16, true));
    layout->addWidget(heading);
    auto* text = new QLabel(
        QStringLiteral("Mit dem Programm lassen sich entweder komplette Urkunden ausdrucken oder die Teilnehmerdaten in "
                       "vorgedruckte Urkundenformulare eindrucken..\r\n\r\nDurch Klick auf \"Formulare bearbeiten\" "
                       "können Sie den eingebauten Formulareditor starten und den Ausdruck an die vorhandenen Formulare "
                       "anpassen oder beliebige eigene Urkunden erstellen.\r\n\r\nEigene Formulare können Sie unter "
                       "einem eigenen Dateinamen (Dateiendung *.fr3) im Formularordner speichern. Sie erscheinen dann "
                       "beim Druck automatisch in der Formularauswahl unter \"Urkunden\"."),
        page);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* editTemplates = new QPushButton(QStringLiteral("  Formulare bearbeiten"), page);
    editTemplates->setObjectName(QStringLiteral("editTemplatesButton"));
    // Push buttons in a QDialog are auto-default and would take over the Enter key while focused.
    // Switched off, Enter stays with the dialog's default button, OK.
    editTemplates->setAutoDefault(false);
    connect(editTemplates, &QPushButton::clicked, this, &TournamentDialog::editTemplatesRequested);
    layout->addWidget(editTemplates, 0, Qt::AlignLeft);
    auto* folder = new QPushButton(QStringLiteral("     Formularordner öffnen"), page);
    folder->setObjectName(QStringLiteral("formsFolderButton"));
    folder->setToolTip(QStringLiteral("In diesem Ordner sind die Formulare auf der Festplatte gespeichert"));
    folder->setAutoDefault(false);
    connect(folder, &QPushButton::clicked, this, &TournamentDialog::openFormsFolder);
    layout->addWidget(folder, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

// The password check runs at each click, but asks for nothing when no administrator password is
// set or the present one was already matched in this run. The folder opens only if the prompter
// lets the result pass.
void TournamentDialog::openFormsFolder()
{
    if (m_prompter.passes(m_environment.access.checkAdminPassword()))
        openFolderInFileManager(m_environment.formsFolder());
}

void TournamentDialog::accept()
{
    if (m_dateEdit->confirmTyped() && m_deletionDateEdit->confirmTyped())
        QDialog::accept();
}

void TournamentDialog::reject()
{
    if (shownValues() != m_openedValues) {
        switch (m_prompter.questionOrCancel(QStringLiteral("Möchten Sie die geänderten Daten speichern?"),
            QStringLiteral("Turnierdaten"), Prompter::Answer::Yes)) {
        case Prompter::Choice::Yes:
            accept();
            return;
        case Prompter::Choice::No:
            break;
        case Prompter::Choice::Cancel:
            return;
        }
    }
    QDialog::reject();
}

QStringList TournamentDialog::shownValues() const
{
    QStringList values;
    for (const QLineEdit* edit : {m_organizerEdit, m_streetEdit, m_postcodeEdit, m_townEdit, m_phoneEdit, m_faxEdit,
             m_emailEdit, m_websiteEdit, m_numberEdit})
        values << edit->text();
    values << m_dateEdit->text() << m_deletionDateEdit->text();
    return values;
}

bool TournamentDialog::run(TournamentSettings& settings)
{
    const std::pair<QLineEdit*, QString*> texts[] = {
        {m_organizerEdit, &settings.organizer}, {m_streetEdit, &settings.street},
        {m_postcodeEdit, &settings.postcode},   {m_townEdit, &settings.town},
        {m_phoneEdit, &settings.phone},         {m_faxEdit, &settings.fax},
        {m_emailEdit, &settings.email},         {m_websiteEdit, &settings.website},
        {m_numberEdit, &settings.number}};
    for (const auto& [edit, field] : texts)
        edit->setText(*field);
    // Without a stored date the picker shows today; it is stored only when the user presses OK.
    m_dateEdit->setDate(settings.date.isValid() ? settings.date : Clock::today());
    m_yearLabel->setText(m_dateEdit->date().toString(QStringLiteral("yyyy")));
    m_deletionDateSet = settings.deletionDate.isValid();
    m_followingDate = true;
    m_deletionDateEdit->setDate(
        m_deletionDateSet ? settings.deletionDate : TournamentSettings::defaultDeletionDate(m_dateEdit->date()));
    m_followingDate = false;
    m_openedValues = shownValues();
    // Without it the dialog opens with the focus on its page tabs.
    m_organizerEdit->setFocus();
    if (parentWidget())
        SmallWindow::centre(this, parentWidget());
    if (exec() != QDialog::Accepted)
        return false;
    for (const auto& [edit, field] : texts)
        *field = edit->text();
    // The year goes with the date: new participants are grouped by it before the next start.
    settings.setDate(m_dateEdit->date());
    // A date left as proposed keeps following the tournament date.
    if (m_deletionDateSet)
        settings.deletionDate = m_deletionDateEdit->date();
    return true;
}
