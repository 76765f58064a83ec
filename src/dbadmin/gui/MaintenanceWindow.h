#pragma once

#include "dbadmin/BackupArchive.h"

#include <QDialog>

class Prompter;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class RepairPage;
class DataFolderPage;
class TournamentData;

// The maintenance window of the data folder: the pages "Sichern" (back up the current database),
// "Wiederherstellen" (restore a database from a backup), "Reparieren" (repair or delete any
// database), "Kennwort" (the current database's password) and "Speichern" (data folder and backup
// folder). No database is open while it is shown.
class MaintenanceWindow : public QDialog
{
    Q_OBJECT

public:
    MaintenanceWindow(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);

    // The whole command: closes the open database, shows the window, and opens the current
    // database again however the window was closed.
    static void showMaintenance(TournamentData& data, Prompter& prompter, QWidget* parent);

    // Closing with "Schließen" keeps the check box's choice; the close box does not.
    void accept() override;
    // A running backup or restore is stopped with "Abbrechen", not by closing the window.
    void reject() override;

private:
    struct ProgressWidgets
    {
        QLabel* label = nullptr;
        QProgressBar* file = nullptr;
        QProgressBar* overall = nullptr;
        QPushButton* abort = nullptr;
    };

    QWidget* makeBackupPage();
    QWidget* makeRestorePage();
    ProgressWidgets makeProgress(QWidget* page, class QVBoxLayout* layout);
    void refreshPages();
    void pageChanged();
    void backup();
    void restore();
    void setRunning(bool running);
    ArchiveProgress progress();
    void openDatabaseFolder();
    void showDatabaseFolder();
    QString databaseFolder() const;

    Prompter& m_prompter;
    TournamentData& m_data;
    QString m_database;
    bool m_abort = false;
    bool m_running = false;
    QTabWidget* m_pages = nullptr;
    QWidget* m_backupPage = nullptr;
    QWidget* m_restorePage = nullptr;
    RepairPage* m_repairPage = nullptr;
    QWidget* m_passwordPage = nullptr;
    DataFolderPage* m_dataFolderPage = nullptr;
    bool m_otherDataFolder = false;
    QLabel* m_databaseLabel = nullptr;
    QLabel* m_folderLabel = nullptr;
    QPushButton* m_backupButton = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QCheckBox* m_autoBackup = nullptr;
    ProgressWidgets m_backupProgress;
    ProgressWidgets m_restoreProgress;
};
