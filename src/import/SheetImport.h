#pragma once

#include "import/ColumnMapping.h"
#include "import/PupilImport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class SheetSource;

class TournamentData;

// Reads the pupils of a CSV, Excel or OpenDocument list into the participant table of the open
// tournament: the header is matched to the fields, the teacher may correct the mapping, sees
// what the import would do, and then imports under the same rules as from a dBase file. A file
// that turns out broken changes nothing: it is read to its end before anything is written.
class SheetImport
{
public:
    // What the import would do with the rows under the header, found before anything is written.
    struct Preview
    {
        int rows = 0; // lines with text
        int inserted = 0; // new participants
        int updated = 0; // participants of the same name already there
        int repeated = 0; // a name that came before in the file: it updates that one again
        int unreadable = 0; // a line that cannot be read
        int withoutSex = 0; // imported without sex: none given or none readable, none chosen
        int unreadDate = 0; // imported without the year of a birth date that cannot be read
        int shortened = 0; // a text longer than its field, cut
        int incomplete = 0; // without name or first name
        int otherClass = 0; // not in the chosen class
        int emptyRows = 0;
    };

    static constexpr int sampleSize = 20;

    explicit SheetImport(TournamentData& data);
    ~SheetImport();

    // Opens the list: header, the first rows and the mapping its header suggests. A first row
    // that names no field at all is taken for data, not dropped: the columns are then named by
    // their letters. False with errorString() when the file cannot be read up to there.
    bool open(const QString& file, const QString& sheetName = QString());
    QString file() const { return m_file; }
    QStringList header() const { return m_header; }
    // The first rows under the header, as many as sampleSize.
    const QList<QStringList>& sample() const { return m_sample; }
    // The line of the file each of them is, counted from 1 as a spreadsheet counts.
    const QList<int>& sampleRows() const { return m_sampleRows; }
    int columns() const;
    ColumnMapping& mapping() { return m_mapping; }
    const ColumnMapping& mapping() const { return m_mapping; }
    QString errorString() const { return m_error; }

    // Reads every row under the mapping and compares it with the participants there are.
    // False with errorString() when the file is broken or the table cannot be read.
    bool analyse(const QString& classFilter);
    const Preview& preview() const { return m_preview; }
    // Every row of the last analysis that is left out, imported with something missing or cut,
    // or whose sex is the teacher's to choose; in the file's order.
    const QList<PupilImport::ReportedRow>& rowsToCheck() const { return m_rowsToCheck; }

    // The sex a row gets whose file says none that can be read: "M", "W", or empty to leave it
    // open. Kept until another file or sheet is opened; the preview's counts follow.
    void chooseSex(int row, const QString& sex);
    QString chosenSex(int row) const { return m_chosenSex.value(row, m_sexForAll); }
    // The same for every such row without a choice of its own.
    void chooseSexForAll(const QString& sex) { m_sexForAll = sex; }
    // One line per count: "3  neue Teilnehmer", …; the counts that are 0 are left out, but for
    // the new and the updated participants.
    static QStringList previewLines(const Preview& preview);

    void setHooks(PupilImport::Hooks hooks) { m_pupils.setHooks(std::move(hooks)); }
    // "Daten einlesen": refuses a mapping without Name or Vorname and a broken file before
    // anything is touched (outcome Refused, with the reason), then runs as the dBase import
    // does (delete decision, merge, reopened database, summary).
    PupilImport::ReadResult readData(const QString& classFilter, bool deleteExisting);
    // The import alone on the open database, without questions or summary: reads the file to
    // its end, then merges. Refused or Failed with the reason.
    CommandResult importFile(const QString& classFilter);
    const PupilImport::Counters& counters() const { return m_pupils.counters(); }
    // Whom the import left out, and whom it imported with something missing or cut.
    QStringList reportedLines() const { return m_pupils.reportedLines(); }
    bool completed() const { return m_completed; }

    // The message for a file that cannot be read.
    static QString unreadableMessage(const QString& file, const QString& reason);

private:
    std::unique_ptr<SheetSource> openSource();
    bool readRows(PupilImport::Rows& rows);
    void applyChosenSex(PupilImport::Rows& rows) const;
    CommandResult merge(const PupilImport::Rows& rows, const QString& classFilter);

    TournamentData& m_data;
    PupilImport m_pupils;
    QString m_file;
    QString m_sheetName;
    bool m_headerless = false;
    std::unique_ptr<SheetSource> m_openedSource; // as open() left it, for the first full read
    QStringList m_header;
    QList<QStringList> m_sample;
    QList<int> m_sampleRows;
    ColumnMapping m_mapping;
    Preview m_preview;
    QList<PupilImport::ReportedRow> m_rowsToCheck;
    QHash<int, QString> m_chosenSex;
    QString m_sexForAll;
    QString m_error;
    bool m_completed = false;
};
