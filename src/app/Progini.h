#pragma once

#include <QString>

class QSettings;

// The per-user settings: the database used last, the last dBase import file, the backup reminder
// and the data-folder mode. They live in the user's settings store (the registry on Windows) or,
// for a portable installation, in the ini file beside the program.
class Progini
{
public:
    static QString ImportFile;

    // Reads the settings into ProgEnv and derives the data and forms folders, creating them.
    static void LoadSettings();
    // Writes the settings; false with *error when the store cannot be written.
    static bool SaveSettings(QString* error = nullptr);

    // The text stored as "Datenordner" for the current mode.
    static QString storedDataFolderText();
    // The user's settings store under "Larkwell Software" and the program name.
    static QSettings* openUserSettings();
};
