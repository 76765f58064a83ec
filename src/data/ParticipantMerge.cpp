#include "ParticipantMerge.h"

#include "data/ParticipantColumn.h"
#include "data/engine/EngineError.h"
#include "data/engine/WriteBatch.h"
#include "data/TournamentData.h"

// The table's order and filter are the main window's; the merge works in start-number order
// over all records, so that a participant outside the group shown is found too.
class ParticipantMerge::WholeTable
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
            // A participant whose save failed is dropped here; restoring the order would save it again.
            if (m_table.state() == Table::State::Edit || m_table.state() == Table::State::Insert)
                m_table.cancel();
            if (m_table.isOpen()) {
                m_table.setIndexName(m_index);
                if (!m_filterField.isEmpty())
                    m_table.setFilter(m_filterField, m_filterValue);
            }
        } catch (const EngineError&) {
            // Whoever merged reopens the database or moves the table afterwards, which shows the
            // records again anyway.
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

ParticipantMerge::ParticipantMerge(TournamentData& data)
    : m_data(data)
    , m_batch(std::make_unique<WriteBatch>(
          data.database(), [&data](const EngineError& error) { return data.retryAfterLock(error); }))
    , m_limits(TextLimits::of(data))
{
}

ParticipantMerge::TextLimits ParticipantMerge::TextLimits::of(TournamentData& data)
{
    const TableDefinition& definition = data.table().definition();
    const auto length = [&definition](const QString& field) { return definition.field(field)->length; };
    return {
        length(ParticipantColumn::surname), length(ParticipantColumn::firstName), length(ParticipantColumn::className)};
}

QString ParticipantMerge::nameKey(const QString& name, const QString& firstName)
{
    QString key;
    key.reserve(name.size() + 1 + firstName.size());
    key.append(name.toCaseFolded()).append(QChar(0)).append(firstName.toCaseFolded());
    return key;
}

std::optional<QSet<QString>> ParticipantMerge::storedNames(TournamentData& data)
{
    QSet<QString> names;
    try {
        data.query().forEach(QStringLiteral("SELECT Name, Vorname FROM turnierdaten"), {},
            [&names](const QVariantList& row) {
                names.insert(nameKey(row[0].toString(), row[1].toString()));
                return true;
            });
    } catch (const EngineError&) {
        return std::nullopt;
    }
    return names;
}

ParticipantMerge::~ParticipantMerge()
{
    finish();
}

bool ParticipantMerge::start(int expected)
{
    try {
        m_wholeTable = std::make_unique<WholeTable>(m_data.table());
        // Names are looked up in memory: one pass over the table instead of one search per person.
        m_data.query().forEach(
            QStringLiteral("SELECT Startnummer, Name, Vorname FROM turnierdaten ORDER BY Startnummer"), {},
            [this](const QVariantList& row) {
                // Of participants with the same name the one entered first is updated.
                const QString key = nameKey(row[1].toString(), row[2].toString());
                if (!m_known.contains(key))
                    m_known.insert(key, {row[0].toLongLong(), m_rows});
                ++m_rows;
                return true;
            });
    } catch (const EngineError&) {
        return false;
    }
    m_known.reserve(m_known.size() + expected);
    return true;
}

QStringList ParticipantMerge::TextLimits::shorten(Participant& participant) const
{
    QStringList cut;
    const auto fit = [&cut](QString& text, int length, const QString& field) {
        if (text.size() <= length)
            return;
        // Never half a character outside the basic plane; a blank where the text is cut would
        // only hide the cut.
        const int keep = text.at(length).isLowSurrogate() ? length - 1 : length;
        text = text.left(keep).trimmed();
        cut << QStringLiteral("%1 auf %2 Zeichen gekürzt").arg(field).arg(length);
    };
    fit(participant.name, name, QStringLiteral("Name"));
    fit(participant.firstName, firstName, QStringLiteral("Vorname"));
    fit(participant.className, className, QStringLiteral("Klasse"));
    return cut;
}

bool ParticipantMerge::save(const Participant& participant)
{
    try {
        // Given up waiting for a lock, or a save refused: the user has been told already.
        if (!m_batch->begin() || !saveFields(participant))
            return false;
        m_batch->saved();
    } catch (const EngineError& error) {
        m_failure = error.message();
        // A batch whose commit failed was undone.
        settleBatch(false);
        return false;
    }
    settleBatch(true);
    return true;
}

void ParticipantMerge::settleBatch(bool committed)
{
    if (m_batch->isOpen())
        return;
    if (committed) {
        m_inserted += m_insertedInBatch;
        m_updated += m_updatedInBatch;
    }
    m_insertedInBatch = 0;
    m_updatedInBatch = 0;
}

bool ParticipantMerge::saveFields(const Participant& participant)
{
    Table& table = m_data.table();
    const QString key = nameKey(participant.name, participant.firstName);
    const auto known = m_known.constFind(key);
    // The row is where the participant stood when the merge began; should another station have
    // changed the table since, the start number finds it.
    const bool found = known != m_known.cend()
        && ((table.moveTo(known->row) && table.value(ParticipantColumn::startNumber).toLongLong() == known->startNumber)
            || table.locate(ParticipantColumn::startNumber, {known->startNumber}));
    if (found) {
        if (!table.edit())
            return false;
    } else {
        table.append();
    }
    table.setValue(ParticipantColumn::surname, participant.name);
    table.setValue(ParticipantColumn::firstName, participant.firstName);
    table.setValue(ParticipantColumn::sex, participant.sex);
    table.setValue(ParticipantColumn::className, participant.className);
    if (participant.birthYear)
        table.setValue(ParticipantColumn::birthYear, *participant.birthYear);
    if (!table.post())
        return false;
    if (found) {
        ++m_updatedInBatch;
    } else {
        m_known.insert(key, {table.value(ParticipantColumn::startNumber).toLongLong(), m_rows++});
        ++m_insertedInBatch;
    }
    return true;
}

bool ParticipantMerge::finish()
{
    m_wholeTable.reset();
    bool committed = true;
    try {
        m_batch->finish();
    } catch (const EngineError& error) {
        m_failure = error.message();
        committed = false;
    }
    settleBatch(committed);
    return committed;
}
