#pragma once

#include "import/DBaseImport.h"
#include "import/gui/ImportParts.h"

#include <QDialog>

class Prompter;
class TournamentData;

// " Datenimport": choose a dBase file of a school program and read its pupils into the open
// tournament database, as often as wanted while the window is open.
class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    ImportDialog(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);

    // The menu command "Import aus dBase-Datei": administrator check, this window with the
    // remembered import file, which is remembered anew afterwards, and the group list reloaded.
    // True when participants may have changed; the caller refills its group filter either way.
    static bool importFromDBase(TournamentData& data, Prompter& prompter, QWidget* parent);

    // Shows the window modally for `importFile`; true when participants may have changed.
    bool run(const QString& importFile);
    // The full path, empty when none is chosen.
    QString importFile() const { return m_importFile; }
    QString folder() const { return m_folder; }

private:
    void chooseFile();
    void readData();
    void setImportFile(const QString& file);
    void showSkipped();

    ImportParts::Source m_source;
    ImportParts::Reading m_reading;

    TournamentData& m_data;
    Prompter& m_prompter;
    QString m_importFile;
    QString m_folder;
    DBaseImport m_import;
    bool m_changed = false;
};
