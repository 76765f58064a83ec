#include "SelectDatabaseDialog.h"

#include "data/DatabaseStatus.h"
#include "data/TournamentData.h"
#include "dbadmin/gui/NewDatabaseDialog.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

SelectDatabaseDialog::SelectDatabaseDialog(const QString& dataFolder, QWidget* parent)
    : QDialog(parent)
    , m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("selectDatabaseDialog"));
    setWindowTitle(databaseStatus().noun + QStringLiteral(" auswählen"));
    setMinimumSize(410, 300);
    resize(460, 360);

    auto* layout = new QHBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvDatenbanken"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_tree, 1);

    auto* buttons = new QVBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btOK"));
    m_ok->setToolTip(QStringLiteral("Turnier auswählen"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    auto* create = new QPushButton(QStringLiteral("Neu"), this);
    create->setObjectName(QStringLiteral("btNew"));
    create->setToolTip(QStringLiteral("Neues Pedalo anlegen."));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(create);
    layout->addLayout(buttons);

    m_popup = new QMenu(this);
    connect(m_popup->addAction(QStringLiteral("neue Datenbank anlegen...")), &QAction::triggered, this,
            &SelectDatabaseDialog::newDatabase);
    m_selectAction = m_popup->addAction(QStringLiteral("Datenbank auswählen"));
    connect(m_selectAction, &QAction::triggered, this, &SelectDatabaseDialog::confirmIfEnabled);
    m_deleteAction = m_popup->addAction(QStringLiteral("Datenbank löschen..."));
    connect(m_deleteAction, &QAction::triggered, this, &SelectDatabaseDialog::showDeleteHint);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(create, &QPushButton::clicked, this, &SelectDatabaseDialog::newDatabase);
    // Selection, not the current item: a view that gets the focus makes its first row current.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &SelectDatabaseDialog::selectionChanged);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &SelectDatabaseDialog::confirmIfEnabled);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_tree->viewport()->mapToGlobal(at)); });
}

void SelectDatabaseDialog::fillList()
{
    m_names = QDir(m_dataFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    m_tree->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString& name : std::as_const(m_names)) {
        const QString upper = name.toUpper();
        if (upper != QLatin1String("BACKUP") && upper != QLatin1String("FORMULARE"))
            new QTreeWidgetItem(m_tree, {name}, 0);
    }
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setIcon(0, folderIcon);
}

bool SelectDatabaseDialog::run()
{
    m_ok->setEnabled(false);
    m_selectAction->setEnabled(false);
    m_deleteAction->setEnabled(false);
    fillList();
    m_tree->expandAll();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->scrollToItem(m_tree->topLevelItem(0));
    m_tree->setFocus();
    if (exec() == QDialog::Accepted)
        return true;
    SelectedName.clear();
    return false;
}

void SelectDatabaseDialog::selectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    SelectedName = selected.isEmpty() ? QString() : selected.first()->text(0);
    m_ok->setEnabled(!SelectedName.isEmpty());
    m_selectAction->setEnabled(m_ok->isEnabled());
    m_deleteAction->setEnabled(m_ok->isEnabled());
}

void SelectDatabaseDialog::confirmIfEnabled()
{
    if (m_ok->isEnabled())
        accept();
}

void SelectDatabaseDialog::showDeleteHint()
{
    prompter().message(QStringLiteral("Datenbank löschen:\rLöschen Sie im Explorer den entsprechenden "
                                      "Datenordner.\r\r")
                       + QDir::toNativeSeparators(m_dataFolder + SelectedName));
}

void SelectDatabaseDialog::newDatabase()
{
    if (!programEnvironment().checkAdminPassword())
        return;
    NewDatabaseDialog dialog(Clock::today(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.name().isEmpty())
        return;
    const QString name = dialog.name();
    if (m_names.contains(name, Qt::CaseInsensitive)) {
        prompter().message(QStringLiteral("Datenbank \"") + name + QStringLiteral("\" existiert bereits.")
                           + QStringLiteral("\r\n") + QStringLiteral("Klicken Sie auf OK um sie zu öffnen"));
        return;
    }
    if (tournamentData().createDatabase(name, dialog.date())) {
        m_names.append(name);
        auto* item = new QTreeWidgetItem(m_tree, {name});
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        m_tree->setCurrentItem(item);
    } else {
        m_tree->clearSelection();
        SelectedName.clear();
    }
    m_tree->expandAll();
    m_tree->setFocus();
}

void SelectDatabaseDialog::selectDatabase(QWidget* parent)
{
    SelectDatabaseDialog dialog(programEnvironment().dataFolder(), parent);
    if (!dialog.run())
        return;
    tournamentData().closeDatabase();
    programEnvironment().databaseName = dialog.SelectedName;
    tournamentData().openDatabase(false);
}
