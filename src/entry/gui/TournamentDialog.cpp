#include "TournamentDialog.h"

#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/DesktopIntegration.h"
#include "platform/gui/SmallWindow.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using SmallWindow::arial;

TournamentDialog::TournamentDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWKSSchuldaten"));
    setWindowTitle(QStringLiteral(" Turnierdaten"));
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->addTab(buildEventPage(), QStringLiteral("Veranstaltung"));
    pages->addTab(buildCertificatePage(), QStringLiteral("Urkundendruck"));
    layout->addWidget(pages);
    QHBoxLayout* buttons = SmallWindow::okCancelButtons(this);
    findChild<QPushButton*>(QStringLiteral("btOK"))->setToolTip(QStringLiteral("Daten speichern"));
    findChild<QPushButton*>(QStringLiteral("btCancel"))->setToolTip(QStringLiteral("Abbrechen"));
    layout->addLayout(buttons);
    setFixedSize(460, sizeHint().height());
}

QLineEdit* TournamentDialog::addEdit(QGridLayout* grid, int row, const QString& label, const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    grid->addWidget(new QLabel(label, this), row, 0);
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
    edName1 = addEdit(grid, 1, QStringLiteral("Veranstalter"), "edName1");
    edstrasse = addEdit(grid, 2, QStringLiteral("Straße"), "edstrasse");
    grid->addWidget(new QLabel(QStringLiteral("PLZ / Ort"), page), 3, 0);
    edPLZ = new QLineEdit(page);
    edPLZ->setObjectName(QStringLiteral("edPLZ"));
    edPLZ->setMaxLength(8);
    edPLZ->setFixedWidth(70);
    edOrt = new QLineEdit(page);
    edOrt->setObjectName(QStringLiteral("edOrt"));
    grid->addWidget(edPLZ, 3, 1);
    grid->addWidget(edOrt, 3, 2);
    eTelefon = addEdit(grid, 4, QStringLiteral("Telefon"), "eTelefon");
    eFax = addEdit(grid, 5, QStringLiteral("Fax"), "eFax");
    eEMail = addEdit(grid, 6, QStringLiteral("E-Mail"), "eEMail");
    eInternet = addEdit(grid, 7, QStringLiteral("Internet"), "eInternet");
    eVANummer = addEdit(grid, 8, QStringLiteral("Veranstalter-Nr."), "eVANummer");
    grid->addWidget(new QLabel(QStringLiteral("Turnierdatum"), page), 9, 0);
    eWettkampfdatum = new QDateEdit(page);
    eWettkampfdatum->setObjectName(QStringLiteral("eWettkampfdatum"));
    eWettkampfdatum->setCalendarPopup(true);
    eWettkampfdatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* year = new QHBoxLayout;
    year->addWidget(eWettkampfdatum);
    year->addWidget(new QLabel(QStringLiteral("Jahr"), page));
    lbWettkampfjahr = new QLabel(page);
    lbWettkampfjahr->setObjectName(QStringLiteral("lbWettkampfjahr"));
    lbWettkampfjahr->setFont(arial(14, true));
    year->addWidget(lbWettkampfjahr);
    year->addStretch(1);
    grid->addLayout(year, 9, 1, 1, 2);
    connect(eWettkampfdatum, &QDateEdit::dateChanged, this,
            [this](const QDate& date) { lbWettkampfjahr->setText(date.toString(QStringLiteral("yyyy"))); });
    grid->setRowStretch(10, 1);
    return page;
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
    auto* folder = new QPushButton(QStringLiteral("     Formularordner öffnen"), page);
    folder->setObjectName(QStringLiteral("btFormsFolder"));
    folder->setToolTip(QStringLiteral("In diesem Ordner sind die Formulare auf der Festplatte gespeichert"));
    folder->setAutoDefault(false);
    connect(folder, &QPushButton::clicked, this, &TournamentDialog::openFormsFolder);
    layout->addWidget(folder, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

void TournamentDialog::openFormsFolder()
{
    if (programEnvironment().checkAdminPassword())
        openFolderInFileManager(programEnvironment().formsFolder());
}

bool TournamentDialog::run(TournamentSettings& settings)
{
    const std::pair<QLineEdit*, QString*> texts[] = {
        {edName1, &settings.organizer}, {edstrasse, &settings.street}, {edPLZ, &settings.postcode},
        {edOrt, &settings.town},            {eTelefon, &settings.phone},  {eFax, &settings.fax},
        {eEMail, &settings.email},         {eInternet, &settings.website}, {eVANummer, &settings.number}};
    for (const auto& [edit, field] : texts)
        edit->setText(*field);
    // Without a stored date the picker shows today; it is stored only when the user presses OK.
    eWettkampfdatum->setDate(settings.date.isValid() ? settings.date : Clock::today());
    lbWettkampfjahr->setText(eWettkampfdatum->date().toString(QStringLiteral("yyyy")));
    if (parentWidget())
        SmallWindow::centre(this, parentWidget());
    if (exec() != QDialog::Accepted)
        return false;
    for (const auto& [edit, field] : texts)
        *field = edit->text();
    settings.date = eWettkampfdatum->date();
    return true;
}
