#pragma once

#include "environment/DataFolderMode.h"

#include <QWidget>

class Prompter;
class ProgramEnvironment;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The maintenance window's page "Speichern": where the program keeps its data (the data-folder
// mode) and where backups go. A mode clicked takes effect only when applyChoice() runs (on a page
// change and when the window closes).
class DataFolderPage : public QWidget
{
    Q_OBJECT

public:
    explicit DataFolderPage(ProgramEnvironment& environment, Prompter& prompter, QWidget* parent = nullptr);

    // The checked mode becomes the data folder, which is created.
    void applyChoice();
    void refreshFields();
    // Applies the choice, then shows the data folder in the file manager (administrator only).
    void openDataFolder();

signals:
    // Another folder was chosen with "...": the current database is not in it.
    void dataFolderChosen();

private:
    QRadioButton* modeButton(DataFolderMode mode, const char* name, const QString& caption);
    QLineEdit* folderField(const char* name, const QString& accessibleName);
    void prepareModes();
    void chooseDataFolder();
    void chooseBackupFolder();
    void clearDataFolder();
    void clearBackupFolder();
    void openBackupFolder();
    void showHelp();
    static void setElided(QLineEdit* field, const QString& text, const QString& hint);

    Prompter& m_prompter;
    QList<QRadioButton*> m_modes;
    QRadioButton* m_otherMode = nullptr;
    QRadioButton* m_portableMode = nullptr;
    QRadioButton* m_standardMode = nullptr;
    QRadioButton* m_documentsMode = nullptr;
    ProgramEnvironment& m_environment;
    QLineEdit* m_dataFolderField = nullptr;
    QLineEdit* m_backupFolderField = nullptr;
    QPushButton* m_dataFolderButton = nullptr;
    QPushButton* m_backupFolderButton = nullptr;
};
