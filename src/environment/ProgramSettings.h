#pragma once

#include "environment/DataFolderMode.h"

#include <QString>

class ProgramEnvironment;
class QSettings;

// The per-user settings: the database used last, the last dBase import file, the backup reminder
// and the data-folder mode. They live in the user's settings store (the registry on Windows) or,
// for a portable installation, in the ini file beside the program.
class ProgramSettings
{
public:
    explicit ProgramSettings(ProgramEnvironment& environment);

    // Reads the settings into the program environment and derives the data and forms folders, creating them.
    void load();
    // Writes the settings; false with *error when the store cannot be written.
    bool save(QString* error = nullptr) const;

    // The column mapping last used for pupil lists whose file names follow `pattern`, as
    // "Spalte=Feld,..."; empty when none was. Kept at once, not only by save().
    QString columnMapping(const QString& pattern) const;
    void rememberColumnMapping(const QString& pattern, const QString& mapping) const;
    // Makes the mode the current one: the data and forms folders follow it and the data folder
    // is created. Another folder with none chosen means the standard folder.
    void applyDataFolderMode(DataFolderMode mode);

    // Whether a point field of the results window moves on by itself once a digit completes its
    // value; on where nothing is stored. Kept at once, not only by save().
    bool advanceAfterDigit() const;
    void setAdvanceAfterDigit(bool on) const;

    // A value of a group whose names are chosen at run time (file-name patterns, printer names);
    // empty when none is stored. Kept at once, not only by save().
    QString groupValue(const char* group, const QString& name) const;
    void setGroupValue(const char* group, const QString& name, const QString& value) const;

    // The text stored as "Datenordner" for the current mode.
    QString storedDataFolderText() const;
    // The user's settings store under "Larkwell Software" and the program name.
    static QSettings* openUserSettings(const QString& programName);

private:
    ProgramEnvironment& m_environment;
};
