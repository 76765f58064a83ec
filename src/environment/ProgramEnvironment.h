#pragma once

#include "environment/DataFolderMode.h"
#include "platform/CommandResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The program-wide environment: names, version, folders, the database of the run and the access
// passwords. One instance (programEnvironment()) exists before the first window and outlives the last one.
class ProgramEnvironment
{
public:
    struct VersionInfo
    {
        QString productName;
        QString version;
        QString copyright;
    };

    // `executable` is the program file; its folder is the program folder.
    explicit ProgramEnvironment(const QString& executable = {});

    QString otherFolder;
    QString databaseName;
    QString programName = QStringLiteral("KWS-Programm");
    QString version;
    QString copyright;
    QString programId = QStringLiteral("KWSDaten");
    bool portable = false;
    QString registryKey;
    QString databasePassword;
    QString adminPassword; // as stored in the access file: a hash, or empty for no lock
    QString programPassword;
    QString tempFolder;
    DataFolderMode dataFolderMode = DataFolderMode::Standard;
    bool readOnly = false;
    bool autoBackup = true;
    // The folder chosen for backup archives during this run; empty for "Backup/" in the data folder.
    QString backupFolder;

    static VersionInfo compiledVersionInfo();
    static QString webAddress();
    // The file in the program folder that holds the two access passwords.
    static QString accessFileName() { return QStringLiteral("zugang.ini"); }
    // Why a name cannot be a database folder inside the data folder; empty when it can.
    static QString databaseNameProblem(const QString& name);
    // The databases of `dataFolder` in name order (case ignored): its sub-folders, hidden ones
    // included, whose names pass databaseNameProblem, so that every name listed can be opened.
    static QStringList databaseFolders(const QString& dataFolder);

    // Builds the environment as the program start does, before any window exists.
    void build(const VersionInfo& versionInfo = compiledVersionInfo());

    QString executable() const { return m_executable; }
    QString programFolder() const;
    // Folders are given and returned with a trailing '/'.
    QString dataFolder() const;
    void setDataFolder(const QString& folder) { m_dataFolder = folder; }
    QString defaultDataFolder() const;
    // The folder a mode means; for another folder otherFolder, which may be empty.
    QString dataFolderOf(DataFolderMode mode) const;
    QString formsFolder() const;
    void setFormsFolder(const QString& folder) { m_formsFolder = folder; }
    QString iniFileName() const;
    bool isPortableInstallation() const;
    void readVersionInfo(const VersionInfo& versionInfo);
    void readPasswords();

    // Where the access checks get the password typed for a title ("Programmkennwort",
    // "Administratorkennwort"); nothing when the user cancelled. Handed in by the front end.
    void setPasswordRequest(std::function<std::optional<QString>(const QString& title)> request)
    {
        m_passwordRequest = std::move(request);
    }
    // Done when no password is set or the typed one matches; Refused, with what to tell, otherwise.
    CommandResult checkProgramPassword();
    CommandResult checkAdminPassword();
    // Done when the data folder exists or could be made; notice 201 otherwise. A folder without
    // write permission passes: its databases open read-only.
    CommandResult checkDataFolder();
    bool isFolderWritable(const QString& folder) const;
    // Stands in for the file system's answer: a build machine's root user may write everywhere,
    // so tests could not meet a write-protected folder otherwise. Empty restores the real check.
    void setWriteProbe(std::function<bool(const QString& folder)> probe) { m_writeProbe = std::move(probe); }
    // The question whether to look for news on the program's web page; its OK button answers `ok`.
    Prompter::TaskDialog updatesQuestion(int* ok) const;
    CommandResult createDesktopIcon() const;

private:
    Prompter::TaskDialog statusNotice(int code) const;
    // Refused when the stored entry is damaged: no password opens it then.
    CommandResult damagedEntryRefusal(const QString& stored, const QString& title, const QString& key) const;
    QString typedPassword(const QString& title) const;

    QString m_executable;
    QString m_dataFolder;
    QString m_formsFolder;
    std::function<bool(const QString& folder)> m_writeProbe;
    std::function<std::optional<QString>(const QString& title)> m_passwordRequest;
    // The stored administrator password (a hash) that a typed one matched during this run; the
    // typed text itself is not kept.
    QString m_adminVerified;
};

// The environment of this program run.
ProgramEnvironment& programEnvironment();
