#include "ServerTransferDialog.h"

#include "data/TournamentData.h"
#include "dbadmin/gui/ServerAddressBox.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ServerTransferDialog::ServerTransferDialog(
    Direction direction, TournamentData& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_direction(direction)
    , m_data(data)
    , m_prompter(prompter)
{
    const ProgramEnvironment& env = data.environment();
    const bool toServer = direction == Direction::ToServer;
    setObjectName(QStringLiteral("serverTransferDialog"));
    setWindowTitle(toServer ? QStringLiteral("Auf Server übertragen") : QStringLiteral("Vom Server holen"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto addRow = [this, form](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };

    m_serverBox = new ServerAddressBox(this);
    m_serverBox->setAddress(env.server);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("copyNameEdit"));
    m_name->setMaxLength(63);
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        m_nameEdited = true;
        updateConfirm();
    });

    if (toServer) {
        m_folderTournaments = new QComboBox(this);
        m_folderTournaments->setObjectName(QStringLiteral("folderTournamentBox"));
        m_folderTournaments->setAccessibleName(QStringLiteral("Turnier"));
        m_folderTournaments->addItems(ProgramEnvironment::databaseFolders(env.dataFolder()));
        // The open tournament when it is one of the data folder's.
        if (!env.run.onServer)
            m_folderTournaments->setCurrentText(env.run.databaseName);
        connect(m_folderTournaments, &QComboBox::currentTextChanged, this, &ServerTransferDialog::tournamentChosen);
        addRow(QStringLiteral("&Turnier:"), m_folderTournaments);
        layout->addLayout(form);
        layout->addWidget(m_serverBox);
        m_name->setAccessibleName(QStringLiteral("Name auf dem Server"));
        auto* nameForm = new QFormLayout;
        auto* label = new QLabel(QStringLiteral("&Name auf dem Server:"), this);
        label->setBuddy(m_name);
        nameForm->addRow(label, m_name);
        layout->addLayout(nameForm);
    } else {
        layout->addWidget(m_serverBox);
        m_listButton = new QPushButton(QStringLiteral("Turniere &anzeigen"), this);
        m_listButton->setObjectName(QStringLiteral("listServerButton"));
        m_listButton->setAutoDefault(false);
        layout->addWidget(m_listButton, 0, Qt::AlignLeft);
        connect(m_listButton, &QPushButton::clicked, this, &ServerTransferDialog::listServerTournaments);
        m_serverTournaments = new QListWidget(this);
        m_serverTournaments->setObjectName(QStringLiteral("serverTournamentList"));
        m_serverTournaments->setAccessibleName(QStringLiteral("Turniere auf dem Server"));
        connect(m_serverTournaments, &QListWidget::currentTextChanged, this, &ServerTransferDialog::tournamentChosen);
        addRow(QStringLiteral("&Turniere auf dem Server:"), m_serverTournaments);
        m_name->setAccessibleName(QStringLiteral("Name im Datenordner"));
        addRow(QStringLiteral("&Name im Datenordner:"), m_name);
        layout->addLayout(form);
        // A list of another server than the one typed would fetch the wrong tournament.
        connect(m_serverBox, &ServerAddressBox::edited, this, [this] {
            if (m_listedServer && *m_listedServer != m_serverBox->address()) {
                m_listedServer.reset();
                m_serverTournaments->clear();
            }
        });
    }

    auto* buttons = new QDialogButtonBox(this);
    m_confirmButton = buttons->addButton(
        toServer ? QStringLiteral("Übertragen") : QStringLiteral("&Holen"), QDialogButtonBox::AcceptRole);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (const QString problem = m_serverBox->address().problem(); !problem.isEmpty()) {
            m_prompter.message(problem);
            m_serverBox->focusProblem();
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    tournamentChosen();
    if (toServer)
        m_folderTournaments->setFocus();
}

bool ServerTransferDialog::run()
{
    return exec() == QDialog::Accepted;
}

ServerAddress ServerTransferDialog::server() const
{
    return m_serverBox->address();
}

QString ServerTransferDialog::tournament() const
{
    if (m_direction == Direction::ToServer)
        return m_folderTournaments->currentText();
    const QListWidgetItem* item = m_serverTournaments->currentItem();
    return item ? item->text() : QString();
}

QString ServerTransferDialog::copyName() const
{
    return m_name->text().trimmed();
}

void ServerTransferDialog::listServerTournaments()
{
    const ServerAddress address = m_serverBox->address();
    m_listedServer.reset();
    m_serverTournaments->clear();
    if (const QString problem = address.problem(); !problem.isEmpty()) {
        m_prompter.message(problem);
        m_serverBox->focusProblem();
        return;
    }
    TournamentData::TournamentNames listing;
    {
        BusyCursor busy(m_prompter);
        listing = m_data.serverTournaments(address);
    }
    if (!m_prompter.passes(listing.result))
        return;
    m_listedServer = address;
    m_serverTournaments->addItems(listing.names);
    if (!listing.names.isEmpty()) {
        m_serverTournaments->setCurrentRow(0);
        m_serverTournaments->setFocus();
    }
}

// The copy is named as the tournament until the user types another name.
void ServerTransferDialog::tournamentChosen()
{
    if (!m_nameEdited)
        m_name->setText(tournament());
    updateConfirm();
}

void ServerTransferDialog::updateConfirm()
{
    m_confirmButton->setEnabled(!tournament().isEmpty() && !copyName().isEmpty());
}
