#pragma once

#include <QString>

// The program-wide environment: names, version, folders, the database of the run and the access
// passwords. One instance (ProgEnv) exists before the first window and outlives the last one.
class TKWProg
{
public:
    struct VersionInfo
    {
        QString productName;
        QString version;
        QString copyright;
    };

    // `executable` is the program file; its folder is the program folder.
    explicit TKWProg(const QString& executable = {});

    QString DataFolder;
    QString OtherFolder;
    QString BackupFolder;
    QString FormsFolder;
    QString DatabaseName;
    QString ProgName = QStringLiteral("KWS-Programm");
    QString Version;
    QString Copyright;
    QString ProgId = QStringLiteral("KWSDaten");
    bool Portable = false;
    QString RegKey;
    QString DatabasePassword;
    QString AdminPassword; // as stored in the access file: a hash, or empty for no lock
    QString ProgramPassword;
    QString TempFolder;
    QString DataFolderMode;
    bool ReadOnly = false;
    bool AutoBackup = true;

    static VersionInfo compiledVersionInfo();
    static QString webAddress();
    // The file in the program folder that holds the two access passwords.
    static QString accessFileName() { return QStringLiteral("zugang.ini"); }

    // Builds the environment as the program start does, before any window exists.
    void BuildEnvironment(const VersionInfo& versionInfo = compiledVersionInfo());

    QString executable() const { return m_executable; }
    QString GetProgramFolder() const;
    QString GetDataFolder() const;
    QString GetDefaultDataFolder() const;
    QString GetFormsFolder() const;
    void SetBackupFolder(const QString& folder);
    QString GetIniFileName() const;
    bool IsPortableInstallation() const;
    void ReadVersionInfo(const VersionInfo& versionInfo);
    void ReadPasswords();

    bool CheckProgramPassword();
    bool CheckAdminPassword();
    QString AskPassword(const QString& title, const QString& text);
    QString AskDatabasePassword(const QString& title, const QString& databaseFile);
    bool CheckDataFolder();
    void ShowStatusNotice(int code);
    void ShowWait(const QString& message);
    void HideWait();
    void ShowUpdates();
    bool CreateDesktopIcon();

private:
    QString m_executable;
    // The stored administrator password (a hash) that a typed one matched during this run; the
    // typed text itself is not kept.
    QString m_adminVerified;
};

// The environment of this program run.
TKWProg& ProgEnv();
