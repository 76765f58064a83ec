#pragma once

#include <QString>

// What this run works on, as given at the start or chosen during it: the tournament database,
// how it is opened, and where and whether it is backed up.
struct RunState
{
    QString databaseName;
    // The tournament is a schema on the server of ProgramEnvironment::server, not a folder.
    bool onServer = false;
    // The password the open database was opened with, offered first when it is opened again.
    QString databasePassword;
    bool readOnly = false;
    bool autoBackup = true;
    // The folder chosen for backup archives during this run; empty for "Backup/" in the data folder.
    QString backupFolder;
    // The dBase file imported last, offered again by the next import.
    QString importFile;
    // The folder a list, certificate or CSV export was saved to last, where the next one starts.
    QString saveFolder;
    // The printer chosen in the printer setup, where direct prints go; empty for the system's default.
    QString printer;
};
