#pragma once

#include "environment/DataFolderMode.h"

#include <QString>

class QSettings;

// The per-user settings: the database used last, the last dBase import file, the backup reminder
// and the data-folder mode. They live in the user's settings store (the registry on Windows) or,
// for a portable installation, in the ini file beside the program.
class ProgramSettings
{
public:
    static QString importFile;

    // Reads the settings into the program environment and derives the data and forms folders, creating them.
    static void load();
    // Writes the settings; false with *error when the store cannot be written.
    static bool save(QString* error = nullptr);

    // The column mapping last used for pupil lists whose file names follow `pattern`, as
    // "Spalte=Feld,..."; empty when none was. Kept at once, not only by save().
    static QString columnMapping(const QString& pattern);
    static void rememberColumnMapping(const QString& pattern, const QString& mapping);
    // Makes the mode the current one: the data and forms folders follow it and the data folder
    // is created. Another folder with none chosen means the standard folder.
    static void applyDataFolderMode(DataFolderMode mode);

    // A value of a group whose names are chosen at run time (file-name patterns, printer names);
    // empty when none is stored. Kept at once, not only by save().
    static QString groupValue(const char* group, const QString& name);
    static void setGroupValue(const char* group, const QString& name, const QString& value);

    // The text stored as "Datenordner" for the current mode.
    static QString storedDataFolderText();
    // The user's settings store under "Larkwell Software" and the program name.
    static QSettings* openUserSettings();
};
