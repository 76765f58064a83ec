#pragma once

#include "environment/AccessPasswords.h"
#include "environment/DataFolderMode.h"
#include "environment/RunState.h"
#include "environment/ServerAddress.h"
#include "platform/CommandResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// The program-wide environment: names, version, folders, the state of the run and the access
// passwords. The program start and pedalo-cli each make one before the first command and hand
// it to whatever needs it.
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

    RunState run;
    AccessPasswords access;
    // The folder of DataFolderMode::Other; empty when none was chosen.
    QString otherFolder;
    // The server last connected to, where run.onServer tournaments are.
    ServerAddress server;
    QString programName = QStringLiteral("KWS-Programm");
    QString version;
    QString copyright;
    QString programId = QStringLiteral("KWSDaten");
    bool portable = false;
    QString registryKey;
    QString tempFolder;
    DataFolderMode dataFolderMode = DataFolderMode::Standard;

    static VersionInfo compiledVersionInfo();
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
    // Where a save dialog for a list, certificate or export starts: the folder saved to last in
    // this run, else the documents folder, else the home folder; always one that exists.
    QString saveFolder() const;
    void rememberSaveFolder(const QString& savedFile);

    // Done when the data folder exists or could be made; notice 201 otherwise. A folder without
    // write permission passes: its databases open read-only.
    CommandResult checkDataFolder();
    // For commands that only read: Done when the data folder exists; nothing is made.
    CommandResult checkExistingDataFolder() const;
    bool isFolderWritable(const QString& folder) const;
    // Stands in for the file system's answer: a build machine's root user may write everywhere,
    // so tests could not meet a write-protected folder otherwise. Empty restores the real check.
    void setWriteProbe(std::function<bool(const QString& folder)> probe) { m_writeProbe = std::move(probe); }

private:
    bool isPortableInstallation() const;
    // The file that stands where the data folder or one of the folders above it should be; empty
    // when there is none.
    QString fileInPlaceOfDataFolder() const;
    void readVersionInfo(const VersionInfo& versionInfo);

    QString m_executable;
    QString m_dataFolder;
    QString m_formsFolder;
    std::function<bool(const QString& folder)> m_writeProbe;
};
