#pragma once

#include "import/SheetImport.h"
#include "import/gui/ImportParts.h"

#include <QDialog>

class Prompter;
class TournamentData;

class RowsToCheckTable;

class QComboBox;
class QLabel;
class QTableWidget;

// " Datenimport" for pupil lists in CSV, Excel or OpenDocument files: the first rows in a table
// with a field chooser over every column, what the import would do, and "Daten einlesen" once
// Name and Vorname have their columns. The mapping chosen is remembered for files named alike.
class SheetImportDialog : public QDialog
{
    Q_OBJECT

public:
    SheetImportDialog(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);
    ~SheetImportDialog() override;

    // The menu command "Teilnehmer aus Tabelle (CSV, Excel)...": administrator check, this
    // window, the group list reloaded. True when participants may have changed.
    static bool importFromSheet(TournamentData& data, Prompter& prompter, QWidget* parent);

    // Shows the window modally with the class list remembered, or in the folder of the file
    // remembered when that is no class list; true when participants may have changed.
    bool run(const QString& remembered);
    // The class list opened last, to be remembered; empty when none could be read.
    QString file() const { return m_opened ? m_file : QString(); }
    // Opens `file` as "Quelldatei auswählen" does; false after saying why it cannot be read.
    bool openFile(const QString& file);

    // Files whose names differ only in their numbers share a mapping: "Klasse4a_2025.xlsx" and
    // "Klasse4b_2026.xlsx" give "klasse#a_#.xlsx".
    static QString namePattern(const QString& file);

private:
    void chooseFile();
    // Reads the sheet of that name of the file open (the first for none).
    bool openSheet(const QString& sheetName);
    void fillPreview();
    void chooseField(int column, int index);
    void analyse();
    void showCounts();
    void showRowsToCheck();
    void readData();

    QLabel* m_sheetLabel = nullptr;
    QComboBox* m_sheetChooser = nullptr;
    QTableWidget* m_previewTable = nullptr;
    QLabel* m_countsLabel = nullptr;
    QLabel* m_rowsToCheckLabel = nullptr;
    RowsToCheckTable* m_rowsToCheck = nullptr;
    ImportParts::Source m_source;
    ImportParts::Reading m_reading;

    TournamentData& m_data;
    Prompter& m_prompter;
    SheetImport m_import;
    QString m_folder;
    QString m_file;
    bool m_opened = false;
    bool m_analysed = false;
    bool m_changed = false;
};
