#include "NewDatabaseDialog.h"

#include "environment/ProgramEnvironment.h"
#include "platform/DateText.h"
#include "platform/gui/DateEdit.h"
#include "platform/gui/SmallWindow.h"
#include "platform/Prompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewDatabaseDialog::NewDatabaseDialog(Prompter& prompter, const QDate& date, QWidget* parent)
    : QDialog(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("newDatabaseDialog"));
    setWindowTitle(QStringLiteral("Neue Turnierdatenbank anlegen"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Neues Pedalo anlegen"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPixelSize(16);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* dateLabel = new QLabel(QStringLiteral("Turnierdatum"), this);
    layout->addWidget(dateLabel);
    m_dateEdit = new DateEdit(date, this);
    dateLabel->setBuddy(m_dateEdit);
    m_dateEdit->setObjectName(QStringLiteral("dateEdit"));
    m_dateEdit->setToolTip(QStringLiteral("Datum der Veranstaltung"));
    layout->addWidget(m_dateEdit);

    auto* nameLabel = new QLabel(QStringLiteral("Bezeichnung (max. 25 Zeichen):"), this);
    layout->addWidget(nameLabel);
    m_nameEdit = new QLineEdit(presetName(date), this);
    nameLabel->setBuddy(m_nameEdit);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setMaxLength(25);
    m_nameEdit->setToolTip(QStringLiteral("beliebige Bezeichnung für die Datenbank eingeben\r\n(max. 25 Zeichen)\r\n\r\n"
                                      "Für jeden Wettkampf wird eine eigene Datenbank angelegt."));
    layout->addWidget(m_nameEdit);
    connect(m_dateEdit, &DateEdit::dateChanged, this,
        [this](const QDate& changed) { m_nameEdit->setText(presetName(changed)); });
    connect(m_dateEdit, &DateEdit::refused, this, [this](const QString& message) { m_prompter.message(message); });

    auto* explanation = new QLabel(
        QStringLiteral("Für jedes Turnier wird eine eigene Datenbank angelegt und unter der angegebenen Bezeichung "
                       "gespeichert. \r\n\r\nSie können beliebig viele Turniere anlegen.\r\n\r\nÜber \"Datei>Turnier "
                       "auswählen\" können Sie jederzeit zwischen den einzelnenTurnieren wechseln."),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    layout->addLayout(SmallWindow::okCancelButtons(this));
    resize(360, sizeHint().height());
    m_dateEdit->setFocus();
}

// Static, as it depends on the date alone; the constructor and the date connection both use it,
// which keeps the two presets alike.
QString NewDatabaseDialog::presetName(const QDate& date)
{
    return QStringLiteral("Pedalo ") + formatDateOrEmpty(QStringLiteral("yyyy_mm_dd"), date);
}

QString NewDatabaseDialog::name() const
{
    return m_nameEdit->text();
}

QDate NewDatabaseDialog::date() const
{
    return m_dateEdit->date();
}

// A date that does not exist is refused, and so is a name that would become a folder outside
// the data folder.
void NewDatabaseDialog::accept()
{
    if (!m_dateEdit->confirmTyped())
        return;
    const QString problem = m_nameEdit->text().isEmpty() ? QString() : ProgramEnvironment::databaseNameProblem(m_nameEdit->text());
    if (!problem.isEmpty()) {
        m_prompter.message(problem);
        m_nameEdit->setFocus();
        return;
    }
    QDialog::accept();
}
