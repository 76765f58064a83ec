#include "DBaseImport.h"

#include "data/DatabaseStatus.h"
#include "data/engine/EngineError.h"
#include "data/engine/WriteBatch.h"
#include "data/TournamentData.h"
#include "import/PupilRecord.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace {

QString foldedKey(const QString& name, const QString& vorname)
{
    QString key;
    key.reserve(name.size() + 1 + vorname.size());
    key.append(name.toCaseFolded()).append(QChar(0)).append(vorname.toCaseFolded());
    return key;
}

// The table's order and filter are the main window's; the import works in start-number order
// over all records, so that a participant outside the group shown is found too.
class WholeTable
{
public:
    explicit WholeTable(Table& table)
        : m_table(table)
        , m_index(table.indexName())
        , m_filterField(table.filterField())
        , m_filterValue(table.filterValue())
    {
        m_table.dataSource().disableControls();
        m_table.setIndexName(QString());
        if (!m_filterField.isEmpty())
            m_table.clearFilter();
    }
    ~WholeTable()
    {
        try {
            // A pupil whose save failed is dropped here; restoring the order would save it again.
            if (m_table.state() == Table::State::Edit || m_table.state() == Table::State::Insert)
                m_table.cancel();
            if (m_table.isOpen()) {
                m_table.setIndexName(m_index);
                if (!m_filterField.isEmpty())
                    m_table.setFilter(m_filterField, m_filterValue);
            }
        } catch (const EngineError&) {
            // The database is reopened after the import, which shows the records again anyway.
        }
        m_table.dataSource().enableControls();
    }
    WholeTable(const WholeTable&) = delete;
    WholeTable& operator=(const WholeTable&) = delete;

private:
    Table& m_table;
    QString m_index;
    QString m_filterField;
    QVariant m_filterValue;
};

} // namespace

QStringList DBaseImport::defaultFolders()
{
    return {QStringLiteral("c:/sibank"), QStringLiteral("d:/sibank"), QStringLiteral("c:/sibwin/adressen"),
        QStringLiteral("d:/sibwin/adressen"), QStringLiteral("c:/Programme/Lusd2000"),
        QStringLiteral("d:/Programme/Lusd2000")};
}

QString DBaseImport::defaultFolder(const std::function<bool(const QString& folder)>& exists)
{
    QString found;
    for (const QString& folder : defaultFolders()) {
        if (exists(folder))
            found = folder;
    }
    return found;
}

void DBaseImport::showOtherProgramsNotice()
{
    prompter().message(QStringLiteral(
        "Datenübernahme aus anderen KWS-Programmen:\r\rExportieren Sie in anderen KWS-Programmen die Schülerdaten in "
        "eine dBase-Datei (Extras>Datenexport).\rDiese Datei können Sie anschließend in Pedalo einlesen "
        "(Extras>Datenimport aus dBase-Datei)"));
}

QString DBaseImport::summary(const Counters& counters)
{
    return QStringLiteral("Datenimport abgeschlossen:\r\n\r\n") + QString::number(counters.inserted)
        + QStringLiteral("  Datensätze eingefügt\r\n") + QString::number(counters.updated)
        + QStringLiteral("  Datensätze aktualisiert\r\n") + QString::number(counters.skipped)
        + QStringLiteral("  unbrauchbare Datensätze ausgelassen\r\n");
}

bool DBaseImport::readData(const QString& file, const QString& classFilter, bool deleteExisting)
{
    TournamentData& dm = tournamentData();
    DataSource& source = dm.participants().dataSource();
    source.disableControls();
    bool changed = false;
    m_completed = false;
    // A file that cannot be read as a dBase file deletes nothing; the import below says why.
    const bool readable = DBaseReader().open(file, DBaseReader::CodePage::Oem);
    if (readable && deleteExisting
        && prompter().question(QStringLiteral("Möchten Sie alle bereits in Kartothek vorhandenen Daten vor dem "
                                              "Einlesen wirklich löschen?"),
            QStringLiteral("Kartothek"), true, Prompter::Icon::Question))
        changed = dm.emptyDatabase();
    dm.openDatabase(false);
    if (databaseStatus().isOpen && QFileInfo::exists(file)) {
        m_completed = importFile(file, classFilter);
        changed = true;
    }

    dm.closeDatabase();
    dm.openDatabase(false);
    source.enableControls();
    try {
        if (databaseStatus().isOpen)
            dm.participants().first();
    } catch (const EngineError&) {
        // The summary follows all the same; the grid shows what it can.
    }
    prompter().beep();
    prompter().message(summary(m_counters));
    return changed;
}

bool DBaseImport::importFile(const QString& file, const QString& classFilter)
{
    BusyCursor busy;
    m_counters = {};
    const DBaseReader::CodePage codePage = m_hooks.askCodePage ? m_hooks.askCodePage() : DBaseReader::CodePage::Oem;
    DBaseReader reader;
    bool completed = false;
    if (reader.open(file, codePage)) {
        if (m_hooks.progressStart)
            m_hooks.progressStart(reader.availableRecords());
        completed = importRecords(reader, classFilter);
        if (m_hooks.progressEnd)
            m_hooks.progressEnd();
    }
    if (!completed)
        prompter().message(QStringLiteral("Datenbank konnte nicht geöffnet werden."));
    return completed;
}

bool DBaseImport::importRecords(DBaseReader& reader, const QString& classFilter)
{
    TournamentData& dm = tournamentData();
    Table& table = dm.participants();
    bool completed = true;
    WriteBatch batch(dm.database(), [&dm](const EngineError& error) { return dm.retryAfterLock(error); });
    try {
        WholeTable whole(table);
        // Names are looked up in memory: one pass over the table instead of one search per pupil.
        m_known.clear();
        m_rows = 0;
        dm.query().forEach(QStringLiteral("SELECT Startnummer, Name, Vorname FROM turnierdaten ORDER BY Startnummer"), {},
            [this](const QVariantList& row) {
                // Of participants with the same name the one entered first is updated.
                const QString key = foldedKey(row[1].toString(), row[2].toString());
                if (!m_known.contains(key))
                    m_known.insert(key, {row[0].toLongLong(), m_rows});
                ++m_rows;
                return true;
            });

        m_known.reserve(m_known.size() + reader.availableRecords());
        m_lengths = fieldLengths();
        const PupilRecord::Sources sources = PupilRecord::findSources(reader);
        PupilRecord pupil;
        for (int row = 0; row < reader.recordCount(); ++row) {
            const std::optional<QStringList> values = reader.readRecord(row);
            if (!values) {
                completed = false;
                break;
            }
            pupil.reset();
            pupil.fill(*values, sources);
            if (isUsable(pupil, classFilter)) {
                if (!batch.begin() || !save(pupil)) {
                    completed = false;
                    break;
                }
                batch.saved();
            } else {
                ++m_counters.skipped;
            }
            if (m_hooks.progress)
                m_hooks.progress(row + 1);
        }
    } catch (const EngineError&) {
        completed = false;
    }
    // What was saved before a fault stays.
    try {
        batch.finish();
    } catch (const EngineError&) {
        completed = false;
    }
    return completed;
}

DBaseImport::FieldLengths DBaseImport::fieldLengths()
{
    const TableDefinition& definition = tournamentData().participants().definition();
    const auto length = [&definition](const char* field) { return definition.field(QLatin1String(field))->length; };
    return {length("Name"), length("Vorname"), length("Klasse")};
}

bool DBaseImport::isUsable(const PupilRecord& pupil, const QString& classFilter) const
{
    if (pupil.name.isEmpty() || pupil.firstName.isEmpty())
        return false;
    if (classFilter != allClasses() && pupil.className != classFilter)
        return false;
    // A text longer than its field would be cut; such a pupil is left out and counted instead.
    return pupil.name.size() <= m_lengths.name && pupil.firstName.size() <= m_lengths.vorname
        && pupil.className.size() <= m_lengths.klasse;
}

bool DBaseImport::save(const PupilRecord& pupil)
{
    Table& table = tournamentData().participants();
    const QString startnummer = QStringLiteral("Startnummer");
    const QString key = foldedKey(pupil.name, pupil.firstName);
    const auto known = m_known.constFind(key);
    // The row is where the participant stood when the import began; should another station have
    // changed the table since, the start number finds it.
    const bool found = known != m_known.cend()
        && ((table.moveTo(known->row) && table.value(startnummer).toLongLong() == known->id)
            || table.locate(startnummer, {known->id}));
    if (found) {
        if (!table.edit())
            return false;
    } else {
        table.append();
    }
    table.setValue(QStringLiteral("Name"), pupil.name);
    table.setValue(QStringLiteral("Vorname"), pupil.firstName);
    table.setValue(QStringLiteral("Geschlecht"), pupil.sex);
    table.setValue(QStringLiteral("Klasse"), pupil.className);
    if (pupil.birthDate.isValid())
        table.setValue(QStringLiteral("Jahrgang"), pupil.birthDate.year());
    if (!table.post())
        return false;
    if (found) {
        ++m_counters.updated;
    } else {
        m_known.insert(key, {table.value(startnummer).toLongLong(), m_rows++});
        ++m_counters.inserted;
    }
    return true;
}
