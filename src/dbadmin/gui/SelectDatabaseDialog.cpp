#include "SelectDatabaseDialog.h"

#include "data/TournamentData.h"
#include "dbadmin/gui/DeletionReminder.h"
#include "dbadmin/gui/NewDatabaseDialog.h"
#include "dbadmin/gui/ServerAddressBox.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

SelectDatabaseDialog::SelectDatabaseDialog(
    TournamentData& data, Prompter& prompter, const QString& dataFolder, QWidget* parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_data(data)
    , m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("selectDatabaseDialog"));
    setWindowTitle(QStringLiteral("Turnier auswählen"));
    setMinimumSize(410, 300);
    resize(460, 360);

    auto* outer = new QVBoxLayout(this);
    auto* sources = new QHBoxLayout;
    m_folderSource = new QRadioButton(QStringLiteral("im &Datenordner"), this);
    m_folderSource->setObjectName(QStringLiteral("folderSourceButton"));
    m_folderSource->setAccessibleName(QStringLiteral("Turniere im Datenordner"));
    m_serverSource = new QRadioButton(QStringLiteral("auf dem Se&rver"), this);
    m_serverSource->setObjectName(QStringLiteral("serverSourceButton"));
    m_serverSource->setAccessibleName(QStringLiteral("Turniere auf dem Server"));
    m_serverSource->setToolTip(
        QStringLiteral("Mehrere Stationen arbeiten an einem Turnier auf einem PostgreSQL-Server."));
    sources->addWidget(new QLabel(QStringLiteral("Turniere:"), this));
    sources->addWidget(m_folderSource);
    sources->addWidget(m_serverSource);
    sources->addStretch(1);
    outer->addLayout(sources);

    auto* serverRow = new QHBoxLayout;
    m_serverBox = new ServerAddressBox(this);
    m_connectButton = new QPushButton(QStringLiteral("&Verbinden"), this);
    m_connectButton->setObjectName(QStringLiteral("connectButton"));
    m_connectButton->setToolTip(QStringLiteral("Die Turniere auf dem Server anzeigen"));
    serverRow->addWidget(m_serverBox, 1);
    serverRow->addWidget(m_connectButton, 0, Qt::AlignBottom);
    outer->addLayout(serverRow);

    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    m_databaseList = new QTreeWidget(this);
    m_databaseList->setObjectName(QStringLiteral("databaseList"));
    m_databaseList->setAccessibleName(QStringLiteral("Turniere"));
    m_databaseList->setHeaderHidden(true);
    m_databaseList->setRootIsDecorated(false);
    m_databaseList->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_databaseList, 1);

    auto* buttons = new QVBoxLayout;
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setToolTip(QStringLiteral("Turnier auswählen"));
    m_okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* newButton = new QPushButton(QStringLiteral("Neu"), this);
    newButton->setObjectName(QStringLiteral("newButton"));
    newButton->setToolTip(QStringLiteral("Neues Pedalo anlegen."));
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(newButton);
    layout->addLayout(buttons);

    m_contextMenu = new QMenu(this);
    connect(m_contextMenu->addAction(QStringLiteral("neue Datenbank anlegen...")), &QAction::triggered, this,
        &SelectDatabaseDialog::newDatabase);
    m_selectAction = m_contextMenu->addAction(QStringLiteral("Datenbank auswählen"));
    connect(m_selectAction, &QAction::triggered, this, &SelectDatabaseDialog::confirmIfEnabled);
    m_deleteAction = m_contextMenu->addAction(QStringLiteral("Datenbank löschen..."));
    connect(m_deleteAction, &QAction::triggered, this, &SelectDatabaseDialog::showDeleteHint);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(newButton, &QPushButton::clicked, this, &SelectDatabaseDialog::newDatabase);
    // Selection, not the current item: a view that gets the focus makes its first row current.
    connect(m_databaseList, &QTreeWidget::itemSelectionChanged, this, &SelectDatabaseDialog::selectionChanged);
    connect(m_databaseList, &QTreeWidget::itemDoubleClicked, this, &SelectDatabaseDialog::confirmIfEnabled);
    connect(m_databaseList, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { m_contextMenu->popup(m_databaseList->viewport()->mapToGlobal(at)); });
    connect(m_serverSource, &QRadioButton::toggled, this, &SelectDatabaseDialog::sourceChanged);
    connect(m_connectButton, &QPushButton::clicked, this, [this] {
        if (connectToServer())
            m_databaseList->setFocus();
    });
    // A list of another server than the one typed would open the wrong tournament.
    connect(m_serverBox, &ServerAddressBox::edited, this, [this] {
        if (m_listedServer && *m_listedServer != m_serverBox->address()) {
            m_listedServer.reset();
            m_names.clear();
            fillList();
        }
    });
}

void SelectDatabaseDialog::sourceChanged()
{
    const bool server = m_serverSource->isChecked();
    m_serverBox->setVisible(server);
    m_connectButton->setVisible(server);
    // The names listed are of the other source.
    m_listedServer.reset();
    m_names.clear();
    if (server && !m_serverBox->address().host.isEmpty())
        connectToServer();
    else
        fillList();
}

bool SelectDatabaseDialog::connectToServer()
{
    const ServerAddress address = m_serverBox->address();
    m_listedServer.reset();
    m_names.clear();
    const QString problem = address.problem();
    if (!problem.isEmpty()) {
        fillList();
        m_prompter.message(problem);
        m_serverBox->focusProblem();
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TournamentData::TournamentNames listing = m_data.serverTournaments(address);
    QApplication::restoreOverrideCursor();
    if (listing.result.succeeded()) {
        m_listedServer = address;
        m_names = listing.names;
    }
    fillList();
    chooseOpenOrFirst();
    m_prompter.show(listing.result);
    return m_listedServer.has_value();
}

void SelectDatabaseDialog::fillList()
{
    m_databaseList->clear();
    const bool server = m_serverSource->isChecked();
    if (!server)
        m_names = QDir(m_dataFolder)
                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    const QIcon folderIcon = style()->standardIcon(server ? QStyle::SP_DriveNetIcon : QStyle::SP_DirIcon);
    for (const QString& name : server ? m_names : ProgramEnvironment::databaseFolders(m_dataFolder))
        new QTreeWidgetItem(m_databaseList, {name}, 0);
    for (int i = 0; i < m_databaseList->topLevelItemCount(); ++i)
        m_databaseList->topLevelItem(i)->setIcon(0, folderIcon);
}

bool SelectDatabaseDialog::run()
{
    m_okButton->setEnabled(false);
    m_selectAction->setEnabled(false);
    m_deleteAction->setEnabled(false);
    const ProgramEnvironment& env = m_data.environment();
    m_serverBox->setAddress(env.server);
    // Toggling to the server connects to it at once; the folder's list is filled here.
    m_folderSource->setChecked(true);
    m_serverBox->setVisible(false);
    m_connectButton->setVisible(false);
    fillList();
    if (env.run.onServer)
        m_serverSource->setChecked(true);
    m_databaseList->expandAll();
    chooseOpenOrFirst();
    m_databaseList->setFocus();
    if (exec() == QDialog::Accepted) {
        m_onServer = m_serverSource->isChecked();
        if (m_onServer)
            m_server = *m_listedServer;
        return true;
    }
    m_selectedName.clear();
    return false;
}

// The open tournament, or else the first one, is chosen already, so that Enter opens it.
void SelectDatabaseDialog::chooseOpenOrFirst()
{
    const QList<QTreeWidgetItem*> open
        = m_databaseList->findItems(m_data.environment().run.databaseName, Qt::MatchFixedString);
    QTreeWidgetItem* chosen = open.isEmpty() ? m_databaseList->topLevelItem(0) : open.first();
    if (chosen) {
        m_databaseList->setCurrentItem(chosen);
        m_databaseList->scrollToItem(chosen);
    }
}

void SelectDatabaseDialog::selectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_databaseList->selectedItems();
    // An empty name stands for no selection; OK and both menu actions are then off.
    m_selectedName = selected.isEmpty() ? QString() : selected.first()->text(0);
    m_okButton->setEnabled(!m_selectedName.isEmpty());
    m_selectAction->setEnabled(m_okButton->isEnabled());
    m_deleteAction->setEnabled(m_okButton->isEnabled());
}

void SelectDatabaseDialog::confirmIfEnabled()
{
    // A double-click or the menu gets here without passing the OK button, so the button's state is
    // tested.
    if (m_okButton->isEnabled())
        accept();
}

void SelectDatabaseDialog::showDeleteHint()
{
    if (m_serverSource->isChecked()) {
        m_prompter.message(QStringLiteral("Datenbank löschen:\rEin Turnier auf dem Server löscht der Verwalter "
                                          "des Servers.\r\r")
            + m_listedServer->displayName() + QStringLiteral(" - ") + m_selectedName);
        return;
    }
    m_prompter.message(QStringLiteral("Datenbank löschen:\rLöschen Sie im Explorer den entsprechenden "
                                      "Datenordner.\r\r")
        + QDir::toNativeSeparators(m_dataFolder + m_selectedName));
}

void SelectDatabaseDialog::newDatabase()
{
    const bool server = m_serverSource->isChecked();
    if (server && !m_listedServer && !connectToServer())
        return;
    if (!m_prompter.passes(m_data.environment().access.checkAdminPassword()))
        return;
    NewDatabaseDialog dialog(m_prompter, Clock::today(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.name().isEmpty())
        return;
    const QString name = dialog.name();
    if (m_names.contains(name, Qt::CaseInsensitive)) {
        m_prompter.message(QStringLiteral("Datenbank \"") + name + QStringLiteral("\" existiert bereits.")
            + QStringLiteral("\r\n") + QStringLiteral("Klicken Sie auf OK um sie zu öffnen"));
        return;
    }
    const QString place = server
        ? QStringLiteral("Server:") + QStringLiteral("\r") + m_listedServer->displayName()
        : QStringLiteral("Datenordner:") + QStringLiteral("\r") + QDir::toNativeSeparators(m_dataFolder);
    const QString question = QStringLiteral("Möchten Sie die Datenbank \"") + name + QStringLiteral(": ")
        + m_data.environment().programName + QStringLiteral("\" neu anlegen?") + QStringLiteral("\r")
        + QStringLiteral("(evtl. vorhandene Daten werden überschrieben)") + QStringLiteral("\r\r") + place;
    if (m_prompter.question(question, m_data.environment().programName, Prompter::Answer::No, false)
        && m_prompter.passes(server ? m_data.createServerDatabase(*m_listedServer, name, dialog.date())
                                    : m_data.createDatabase(name, dialog.date()))) {
        m_names.append(name);
        auto* item = new QTreeWidgetItem(m_databaseList, {name});
        item->setIcon(0, style()->standardIcon(server ? QStyle::SP_DriveNetIcon : QStyle::SP_DirIcon));
        m_databaseList->setCurrentItem(item);
    } else {
        m_databaseList->clearSelection();
        m_selectedName.clear();
    }
    m_databaseList->expandAll();
    m_databaseList->setFocus();
}

void SelectDatabaseDialog::selectDatabase(TournamentData& data, Prompter& prompter, QWidget* parent)
{
    SelectDatabaseDialog dialog(data, prompter, data.environment().dataFolder(), parent);
    if (!dialog.run())
        return;
    data.closeDatabase();
    ProgramEnvironment& env = data.environment();
    env.run.onServer = dialog.selectedOnServer();
    if (env.run.onServer)
        env.server = dialog.selectedServer();
    env.run.databaseName = dialog.selectedName();
    prompter.show(data.openDatabase(false));
    DeletionReminder(data, prompter).remindOfOpenTournament();
}
