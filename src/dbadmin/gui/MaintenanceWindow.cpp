#include "MaintenanceWindow.h"

#include "data/TournamentData.h"
#include "dbadmin/gui/BackupWindowCommands.h"
#include "dbadmin/gui/DataFolderPage.h"
#include "dbadmin/gui/PasswordPage.h"
#include "dbadmin/gui/RepairPage.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Makes a label whose whole text is one link. The target "#" leads nowhere: a QLabel does not open
// links by itself unless told to, so a click only emits linkActivated, which the caller connects.
// The text is escaped because a database or folder name may contain "&" or "<", which would
// otherwise be read as markup.
QLabel* linkLabel(const QString& text, QWidget* parent)
{
    // Blanks kept as typed ("Datenbank:  " has two).
    auto* label = new QLabel(QStringLiteral("<span style=\"white-space:pre\"><a href=\"#\">") + text.toHtmlEscaped()
            + QStringLiteral("</a></span>"),
        parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The plain text, so that a screen reader does not get the HTML around it.
    label->setAccessibleName(text);
    return label;
}
} // namespace

MaintenanceWindow::MaintenanceWindow(TournamentData& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_data(data)
    , m_database(data.environment().run.databaseName)
{
    const ProgramEnvironment& env = m_data.environment();
    setObjectName(QStringLiteral("maintenanceWindow"));
    setWindowTitle(QLatin1Char(' ') + env.programName
        + (env.portable ? QStringLiteral("  (P) - Datensicherung") : QStringLiteral(" - Datensicherung")));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setAccessibleName(QStringLiteral("Seiten"));
    m_backupPage = makeBackupPage();
    m_restorePage = makeRestorePage();
    m_pages->addTab(m_backupPage, QStringLiteral("Sichern"));
    m_pages->addTab(m_restorePage, QStringLiteral("Wiederherstellen"));
    m_repairPage = new RepairPage(data, m_prompter, this);
    m_pages->addTab(m_repairPage, QStringLiteral("Reparieren"));
    m_passwordPage = new PasswordPage(data, m_prompter, m_database, this);
    m_pages->addTab(m_passwordPage, QStringLiteral("Kennwort"));
    m_dataFolderPage = new DataFolderPage(m_data.environment(), m_prompter, this);
    m_pages->addTab(m_dataFolderPage, QStringLiteral("Speichern"));
    layout->addWidget(m_pages, 1);

    m_autoBackup = new QCheckBox(QStringLiteral("  Beim Programmende Hinweis zur Datensicherung anzeigen"), this);
    m_autoBackup->setObjectName(QStringLiteral("autoBackupCheck"));
    m_autoBackup->setChecked(env.run.autoBackup);
    m_closeButton = new QPushButton(QStringLiteral("Schließen"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_autoBackup, 1);
    bottom->addWidget(m_closeButton);
    layout->addLayout(bottom);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pages, &QTabWidget::currentChanged, this, &MaintenanceWindow::pageChanged);
    connect(m_repairPage, &RepairPage::running, this, [this](bool running) {
        m_running = running;
        m_closeButton->setEnabled(!running);
    });
    connect(m_repairPage, &RepairPage::deletionFailed, m_dataFolderPage, &DataFolderPage::openDataFolder);
    connect(m_dataFolderPage, &DataFolderPage::dataFolderChosen, this, [this] {
        // The current database lives in the old data folder: nothing to back up or protect here.
        m_otherDataFolder = true;
        m_repairPage->fill();
        refreshPages();
    });

    refreshPages();
    m_pages->setCurrentWidget(m_pages->isTabVisible(m_pages->indexOf(m_backupPage)) ? m_backupPage : m_restorePage);
    resize(560, 380);
}

// Builds the page for the current database. Its two links differ: the database name only shows the
// path in a message, the folder path opens the folder after the administrator check.
QWidget* MaintenanceWindow::makeBackupPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("backupPage"));
    auto* layout = new QVBoxLayout(page);
    m_databaseLabel = linkLabel(QStringLiteral("Datenbank:  ") + m_database, page);
    m_databaseLabel->setObjectName(QStringLiteral("databaseLabel"));
    m_folderLabel = linkLabel(QDir::toNativeSeparators(databaseFolder()), page);
    m_folderLabel->setObjectName(QStringLiteral("folderLabel"));
    layout->addWidget(m_databaseLabel);
    layout->addWidget(m_folderLabel);
    connect(m_databaseLabel, &QLabel::linkActivated, this, &MaintenanceWindow::showDatabaseFolder);
    connect(m_folderLabel, &QLabel::linkActivated, this, &MaintenanceWindow::openDatabaseFolder);
    m_backupButton = new QPushButton(QStringLiteral(" Sichern"), page);
    m_backupButton->setObjectName(QStringLiteral("backupButton"));
    m_backupButton->setToolTip(QStringLiteral("Die aktuelle Datenbank in eine Sicherungsdatei speichern"));
    layout->addWidget(m_backupButton, 0, Qt::AlignLeft);
    connect(m_backupButton, &QPushButton::clicked, this, &MaintenanceWindow::backup);
    m_backupProgress = makeProgress(page, layout);
    return page;
}

QWidget* MaintenanceWindow::makeRestorePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("restorePage"));
    auto* layout = new QVBoxLayout(page);
    auto* explanation = new QLabel(
        QStringLiteral("Eine Datenbank aus einer Sicherungsdatei (*.zip, *.kwz, *.bkp) im Datenordner wiederherstellen."),
        page);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    m_restoreButton = new QPushButton(QStringLiteral(" Wiederherstellen"), page);
    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    layout->addWidget(m_restoreButton, 0, Qt::AlignLeft);
    connect(m_restoreButton, &QPushButton::clicked, this, &MaintenanceWindow::restore);
    m_restoreProgress = makeProgress(page, layout);
    return page;
}

// Adds one set of progress widgets to the given page, below a stretch that pushes them to the
// bottom. They stay hidden until setRunning(true). No range is set, so the bars run over Qt's
// default of 0 to 100.
MaintenanceWindow::ProgressWidgets MaintenanceWindow::makeProgress(QWidget* page, QVBoxLayout* layout)
{
    ProgressWidgets widgets;
    widgets.label = new QLabel(QStringLiteral("Fortschritt"), page);
    widgets.file = new QProgressBar(page);
    widgets.file->setObjectName(QStringLiteral("fileProgress"));
    widgets.file->setAccessibleName(QStringLiteral("Fortschritt der Datei"));
    widgets.overall = new QProgressBar(page);
    widgets.overall->setObjectName(QStringLiteral("overallProgress"));
    widgets.overall->setAccessibleName(QStringLiteral("Fortschritt insgesamt"));
    widgets.abort = new QPushButton(QStringLiteral("Abbrechen"), page);
    widgets.abort->setObjectName(QStringLiteral("abortButton"));
    layout->addStretch(1);
    layout->addWidget(widgets.label);
    layout->addWidget(widgets.file);
    layout->addWidget(widgets.overall);
    layout->addWidget(widgets.abort, 0, Qt::AlignRight);
    // The casts give the list one element type; without them the differing pointer types could not
    // be deduced for the loop.
    for (QWidget* widget : {static_cast<QWidget*>(widgets.label), static_cast<QWidget*>(widgets.file),
             static_cast<QWidget*>(widgets.overall), static_cast<QWidget*>(widgets.abort)})
        widget->hide();
    // The click only sets the flag; the running operation asks for it between its steps.
    connect(widgets.abort, &QPushButton::clicked, this, [this] { m_abort = true; });
    return widgets;
}

QString MaintenanceWindow::databaseFolder() const
{
    // A server's tournament has no folder in the data folder (one there of the same name is
    // another tournament): this station's folder of it stands for it.
    if (m_data.environment().run.onServer)
        return m_data.databaseFolder();
    return m_data.environment().dataFolder() + m_database;
}

void MaintenanceWindow::refreshPages()
{
    const ProgramEnvironment& env = m_data.environment();
    const bool dataFolderExists = QFileInfo(env.dataFolder()).isDir();
    const bool onServer = env.run.onServer;
    const bool databaseExists = !m_otherDataFolder && !m_database.isEmpty() && dataFolderExists
        && (onServer || QFileInfo(databaseFolder()).isDir());
    m_pages->setTabVisible(m_pages->indexOf(m_backupPage), databaseExists);
    // A database that could only be opened read-only must not be replaced or re-encrypted from here.
    m_pages->setTabVisible(m_pages->indexOf(m_restorePage), dataFolderExists && !env.run.readOnly);
    m_pages->setTabVisible(m_pages->indexOf(m_repairPage), dataFolderExists);
    // The server guards its tournaments by its own logins: they have no password of their own.
    m_pages->setTabVisible(m_pages->indexOf(m_passwordPage), databaseExists && !env.run.readOnly && !onServer);
}

void MaintenanceWindow::pageChanged()
{
    // Comes first because it can change the data folder; the repair list, the folder fields and
    // the tab visibility below must be worked out from the new one.
    m_dataFolderPage->applyChoice();
    if (m_pages->currentWidget() == m_repairPage)
        m_repairPage->fill();
    m_dataFolderPage->refreshFields();
    refreshPages();
}

void MaintenanceWindow::showDatabaseFolder()
{
    m_prompter.message(QDir::toNativeSeparators(databaseFolder()));
}

void MaintenanceWindow::openDatabaseFolder()
{
    if (m_prompter.passes(m_data.environment().access.checkAdminPassword()))
        Shell::openFolder(databaseFolder());
}

// Makes the callbacks through which a running archive operation reports and asks for cancellation.
// They capture this window, so they must not be called after it is gone.
ArchiveProgress MaintenanceWindow::progress()
{
    ArchiveProgress progress;
    progress.show = [this](int file, int overall) {
        // Both pages' bars are set, which spares the callback from knowing which operation is
        // running; the other page's bars are hidden.
        for (const ProgressWidgets* widgets : {&m_backupProgress, &m_restoreProgress}) {
            widgets->file->setValue(file);
            widgets->overall->setValue(overall);
        }
    };
    progress.cancelled = [this] {
        // Lets the click on "Abbrechen" through while the archive is written or read.
        QApplication::processEvents();
        return m_abort;
    };
    return progress;
}

// Brackets a backup or restore. It must be called with true before the work starts, because
// cancelled() processes events in the middle of it: with the buttons still enabled, a click could
// start a second operation inside the first.
void MaintenanceWindow::setRunning(bool running)
{
    m_running = running;
    // Cleared at start and end, so that a click on "Abbrechen" in one run does not cancel the
    // next.
    m_abort = false;
    m_backupButton->setEnabled(!running);
    m_restoreButton->setEnabled(!running);
    m_closeButton->setEnabled(!running);
    const ProgressWidgets& widgets = m_pages->currentWidget() == m_backupPage ? m_backupProgress : m_restoreProgress;
    for (QWidget* widget : {static_cast<QWidget*>(widgets.label), static_cast<QWidget*>(widgets.file),
             static_cast<QWidget*>(widgets.overall), static_cast<QWidget*>(widgets.abort)})
        widget->setVisible(running);
    widgets.file->setValue(0);
    widgets.overall->setValue(0);
}

// Asks for the target file before anything is locked; an empty answer ends the command without a
// trace.
void MaintenanceWindow::backup()
{
    const QString archive = BackupWindowCommands(m_prompter).chooseArchive(m_data.environment(), m_database);
    if (archive.isEmpty())
        return;
    setRunning(true);
    const BackupArchive::Outcome outcome
        = BackupWindowCommands(m_prompter).backUp(m_data, progress(), m_database, archive).outcome;
    setRunning(false);
    // Outcomes other than written or failed lead to the database folder, which
    // openDatabaseFolder() opens only after the administrator check.
    if (outcome != BackupArchive::Outcome::Written && outcome != BackupArchive::Outcome::Failed)
        openDatabaseFolder();
}

// The administrator check comes before the file choice, so a refused user does not get to see the
// file dialog.
void MaintenanceWindow::restore()
{
    if (!m_prompter.passes(m_data.environment().access.checkAdminPassword()))
        return;
    const QString file = BackupWindowCommands(m_prompter).chooseRestoreFile(m_data.environment());
    if (file.isEmpty())
        return;
    setRunning(true);
    BackupWindowCommands(m_prompter).restore(m_data, progress(), file);
    setRunning(false);
    // The restore may have created the current database's folder, which brings back the backup and
    // password tabs.
    refreshPages();
}

// Stores the check box as well as the folder choice; reject() applies only the folder choice.
void MaintenanceWindow::accept()
{
    if (m_running)
        return;
    m_dataFolderPage->applyChoice();
    m_data.environment().run.autoBackup = m_autoBackup->isChecked();
    QDialog::accept();
}

void MaintenanceWindow::reject()
{
    if (m_running)
        return;
    m_dataFolderPage->applyChoice();
    QDialog::reject();
}

// The inner block destroys the window before the database is opened again. exec() returns only
// after closing, so a folder applied by accept() or reject() is already in force when
// openDatabase() runs.
void MaintenanceWindow::showMaintenance(TournamentData& data, Prompter& prompter, QWidget* parent)
{
    data.closeDatabase();
    {
        MaintenanceWindow window(data, prompter, parent);
        window.exec();
    }
    prompter.show(data.openDatabase(false));
}
