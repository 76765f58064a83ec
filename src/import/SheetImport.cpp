#include "SheetImport.h"

#include "data/ParticipantMerge.h"
#include "import/SheetFile.h"

#include <QFileInfo>
#include <QSet>

namespace {
// Nothing is touched; the message says what to fix.
CommandResult refusal(const QString& text)
{
    return CommandResult::refused().tell(CommandResult::Notice::Kind::Message, text);
}
} // namespace

SheetImport::SheetImport(TournamentData& data)
    : m_data(data)
    , m_pupils(data)
{
}

// Defined here because the header only forward-declares SheetSource, and destroying the unique_ptr
// needs the complete type.
SheetImport::~SheetImport() = default;

QString SheetImport::unreadableMessage(const QString& file, const QString& reason)
{
    // One arg() call with both texts fills the places in a single pass, so a "%2" in a file name
    // stays as it is.
    return QStringLiteral("Die Datei \"%1\" kann nicht eingelesen werden:\r\n\r\n%2\r\n\r\nEs wurden keine Daten "
                          "geändert.")
        .arg(QFileInfo(file).fileName(), reason);
}

bool SheetImport::open(const QString& file, const QString& sheetName)
{
    m_file = file;
    m_sheetName = sheetName;
    m_header.clear();
    m_sample.clear();
    m_sampleRows.clear();
    m_preview = {};
    m_rowsToCheck.clear();
    m_chosenSex.clear();
    m_headerless = false;
    m_openedSource.reset();
    std::unique_ptr<SheetSource> source = SheetFile::open(file, sheetName, &m_error);
    if (!source)
        return false;
    m_headerless = ColumnMapping::automatic(source->header()).mapsNothing();
    if (m_headerless)
        source->takeHeaderAsData();
    m_header = source->header();
    QStringList cells;
    QList<std::pair<int, QStringList>> read;
    while (m_sample.size() < sampleSize) {
        const TableSource::Step step = source->next(cells);
        if (step == TableSource::Step::Failed) {
            m_error = source->errorString();
            return false;
        }
        if (step == TableSource::Step::End)
            break;
        read.append({source->rowNumber(), cells});
        if (std::any_of(cells.cbegin(), cells.cend(), [](const QString& cell) { return !cell.trimmed().isEmpty(); })) {
            m_sample << cells;
            m_sampleRows << source->rowNumber();
        }
    }
    // The first full read goes on from here instead of unpacking and parsing the file again.
    source->putBack(read);
    m_openedSource = std::move(source);
    m_mapping = ColumnMapping::automatic(m_header);
    m_error.clear();
    return true;
}

int SheetImport::columns() const
{
    // Rows may be wider than the header, which is empty for a headerless list: a header of 3 cells
    // and a row of 5 give 5.
    qsizetype columns = m_header.size();
    for (const QStringList& row : m_sample)
        columns = std::max(columns, row.size());
    return int(columns);
}

std::unique_ptr<SheetSource> SheetImport::openSource()
{
    std::unique_ptr<SheetSource> source = SheetFile::open(m_file, m_sheetName, &m_error);
    if (source && m_headerless)
        source->takeHeaderAsData();
    return source;
}

bool SheetImport::readRows(PupilImport::Rows& rows)
{
    std::unique_ptr<SheetSource> source = m_openedSource ? std::move(m_openedSource) : openSource();
    if (!source || !PupilImport::readRows(*source, m_mapping.sources(), rows, &m_error))
        return false;
    applyChosenSex(rows);
    return true;
}

void SheetImport::chooseSex(int row, const QString& sex)
{
    // The counts of the last analysis follow without reading the file again.
    const bool wasOpen = chosenSex(row).isEmpty();
    m_chosenSex.insert(row, sex);
    const bool listed = std::any_of(m_rowsToCheck.cbegin(), m_rowsToCheck.cend(),
        [row](const PupilImport::ReportedRow& reported) { return reported.record == row && reported.sexUnread; });
    if (listed)
        m_preview.withoutSex += int(sex.isEmpty()) - int(wasOpen);
}

void SheetImport::applyChosenSex(PupilImport::Rows& rows) const
{
    for (PupilImport::PupilRow& row : rows.pupils) {
        if (row.unread.sex)
            row.pupil.sex = chosenSex(row.row);
    }
}

bool SheetImport::analyse(const QString& classFilter)
{
    m_preview = {};
    m_rowsToCheck.clear();
    PupilImport::Rows rows;
    if (!readRows(rows))
        return false;
    const std::optional<QSet<QString>> stored = ParticipantMerge::storedNames(m_data);
    if (!stored) {
        m_error = QStringLiteral("Die Teilnehmer des Turniers können nicht gelesen werden.");
        return false;
    }
    const ParticipantMerge::TextLimits limits = ParticipantMerge::TextLimits::of(m_data);
    QSet<QString> inFile;
    m_preview.emptyRows = rows.emptyRows;
    m_preview.rows = int(rows.pupils.size());
    for (const PupilImport::PupilRow& row : std::as_const(rows.pupils)) {
        const PupilRecord& pupil = row.pupil;
        const PupilImport::Verdict verdict = PupilImport::judge(row, classFilter, limits);
        const PupilImport::ReportedRow reported = PupilImport::reported(row, verdict, rows.sheetRows, true);
        if (!reported.reason.isEmpty())
            m_rowsToCheck.append(reported);
        if (!verdict.participant) {
            if (!row.problem.isEmpty())
                ++m_preview.unreadable;
            else if (classFilter != PupilImport::allClasses() && pupil.className != classFilter)
                ++m_preview.otherClass;
            else
                ++m_preview.incomplete;
            continue;
        }
        const ParticipantMerge::Participant& participant = *verdict.participant;
        if (participant.sex.isEmpty() && row.unread.sex)
            ++m_preview.withoutSex;
        if (row.unread.birthDate)
            ++m_preview.unreadDate;
        if (participant.name != pupil.name || participant.firstName != pupil.firstName
            || participant.className != pupil.className)
            ++m_preview.shortened;
        const QString key = ParticipantMerge::nameKey(participant.name, participant.firstName);
        if (inFile.contains(key))
            ++m_preview.repeated;
        else if (stored->contains(key))
            ++m_preview.updated;
        else
            ++m_preview.inserted;
        inFile.insert(key);
    }
    return true;
}

QStringList SheetImport::previewLines(const Preview& preview)
{
    QStringList lines;
    const auto add = [&lines](int count, const char* one, const char* several, bool always = false) {
        if (count > 0 || always)
            lines << PupilImport::counted(count, QString::fromUtf8(one), QString::fromUtf8(several));
    };
    add(preview.inserted, "neuer Teilnehmer", "neue Teilnehmer", true);
    add(preview.updated, "vorhandener Teilnehmer wird aktualisiert", "vorhandene Teilnehmer werden aktualisiert", true);
    add(preview.repeated, "Zeile doppelt in der Datei (aktualisiert den Teilnehmer davor)",
        "Zeilen doppelt in der Datei (aktualisieren den Teilnehmer davor)");
    add(preview.withoutSex, "Teilnehmer ohne Geschlecht: unten M oder W wählen oder später im Datenblatt eintragen",
        "Teilnehmer ohne Geschlecht: unten M oder W wählen oder später im Datenblatt eintragen");
    add(preview.unreadDate, "Zeile mit unlesbarem Geburtsdatum (der Jahrgang wird nicht übernommen)",
        "Zeilen mit unlesbarem Geburtsdatum (der Jahrgang wird nicht übernommen)");
    add(preview.shortened, "Zeile mit zu langen Angaben (wird gekürzt eingelesen)",
        "Zeilen mit zu langen Angaben (werden gekürzt eingelesen)");
    add(preview.unreadable, "Zeile nicht lesbar (wird ausgelassen)", "Zeilen nicht lesbar (werden ausgelassen)");
    add(preview.incomplete, "Zeile ohne Name oder Vorname (wird ausgelassen)",
        "Zeilen ohne Name oder Vorname (werden ausgelassen)");
    add(preview.otherClass, "Zeile aus einer anderen Klasse (wird ausgelassen)",
        "Zeilen aus anderen Klassen (werden ausgelassen)");
    add(preview.emptyRows, "leere Zeile", "leere Zeilen");
    return lines;
}

PupilImport::ReadResult SheetImport::readData(const QString& classFilter, bool deleteExisting)
{
    m_completed = false;
    if (!m_mapping.canStart())
        return {false, refusal(m_mapping.missingFields())};
    // Read to the end first: a file that breaks off deletes and writes nothing.
    PupilImport::Rows rows;
    if (!readRows(rows))
        return {false, refusal(unreadableMessage(m_file, m_error))};
    PupilImport::ReadResult read = m_pupils.readData(deleteExisting, true, [&] { return merge(rows, classFilter); });
    m_completed = read.report.succeeded();
    return read;
}

CommandResult SheetImport::merge(const PupilImport::Rows& rows, const QString& classFilter)
{
    return m_pupils.merge(rows, classFilter);
}

// completed() keeps the result of the last readData(), as this path does not set it.
CommandResult SheetImport::importFile(const QString& classFilter)
{
    PupilImport::Rows rows;
    if (!readRows(rows))
        return refusal(unreadableMessage(m_file, m_error));
    return merge(rows, classFilter);
}
