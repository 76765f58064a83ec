#include "RepairPage.h"

#include "dbadmin/DatabaseRepair.h"
#include "environment/ProgramEnvironment.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

RepairPage::RepairPage(TournamentData& data, QWidget* parent)
    : QWidget(parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("repairPage"));
    auto* heading = new QLabel(QStringLiteral("<b>Datenbank reparieren / Fehler beheben</b>"), this);
    heading->setAccessibleName(QStringLiteral("Datenbank reparieren / Fehler beheben"));
    auto* explanation = new QLabel(
        QStringLiteral("Klicken Sie auf \"Reparieren\", falls sich eine beschädigte Datenbank nicht mehr öffnen lässt "
                       "oder bei Dateneingabe oder Anwendung des Programms Fehlermeldungen auftreten."),
        this);
    explanation->setWordWrap(true);
    m_databases = new QTreeWidget(this);
    m_databases->setObjectName(QStringLiteral("repairDatabaseTree"));
    m_databases->setAccessibleName(QStringLiteral("Datenbanken"));
    m_databases->setHeaderHidden(true);
    m_databases->setRootIsDecorated(false);
    explanation->setBuddy(m_databases);

    m_repairButton = new QPushButton(QStringLiteral(" Reparieren"), this);
    m_repairButton->setObjectName(QStringLiteral("repairButton"));
    m_repairButton->setToolTip(QStringLiteral("ausgewählte Datenbank reparieren"));
    m_deleteButton = new QPushButton(QStringLiteral("Löschen"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteDatabaseButton"));
    m_deleteButton->setToolTip(QStringLiteral("ausgewählte Datenbank löschen"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_repairButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_databases, 1);
    row->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addLayout(row, 1);
    connect(m_databases, &QTreeWidget::itemSelectionChanged, this, &RepairPage::selectionChanged);
    connect(m_repairButton, &QPushButton::clicked, this, &RepairPage::repair);
    connect(m_deleteButton, &QPushButton::clicked, this, &RepairPage::remove);
    fill();
}

void RepairPage::fill()
{
    m_databases->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString& name : DatabaseRepair::databases(programEnvironment().dataFolder()))
        new QTreeWidgetItem(m_databases, {name});
    for (int i = 0; i < m_databases->topLevelItemCount(); ++i)
        m_databases->topLevelItem(i)->setIcon(0, folderIcon);
    m_selection.clear();
    m_repairButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
}

void RepairPage::selectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_databases->selectedItems();
    m_selection = selected.isEmpty() ? QString() : selected.first()->text(0);
    m_repairButton->setEnabled(!m_selection.isEmpty());
    // A read-only open means this program run may not change the data folder.
    m_deleteButton->setEnabled(!m_selection.isEmpty() && !programEnvironment().readOnly);
}

void RepairPage::repair()
{
    if (m_selection.isEmpty() || !DatabaseRepair::confirmRepair(m_selection))
        return;
    m_repairButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    emit running(true);
    DatabaseRepair(m_data).repair(m_selection);
    emit running(false);
    m_repairButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
}

void RepairPage::remove()
{
    if (m_selection.isEmpty())
        return;
    const DatabaseRepair::Deletion deletion = DatabaseRepair(m_data).remove(m_selection);
    if (deletion == DatabaseRepair::Deletion::NotConfirmed)
        return;
    if (deletion == DatabaseRepair::Deletion::Failed)
        emit deletionFailed();
    fill();
}
