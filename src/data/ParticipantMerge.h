#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TournamentData;
class WriteBatch;

// Merges people read from another program into the participant table of the open tournament
// by name: a participant of the same name (in any case) is updated, anyone else appended. The
// merge works over the whole table in start-number order; the order and filter of the views come
// back when it finishes. Every record is saved through the table, so the scoring derivation runs
// as for any other save, and the saves are grouped into batched transactions. Engine errors end
// here: each step says whether it worked.
class ParticipantMerge
{
public:
    struct Participant
    {
        QString name;
        QString firstName;
        QString className;
        QString sex;
        std::optional<int> birthYear; // none leaves the stored year as it is
    };

    // The longest texts the participant table holds.
    struct TextLimits
    {
        int name = 0;
        int firstName = 0;
        int className = 0;

        static TextLimits of(TournamentData& data);
        // Cuts every text that does not fit its field to its length, as the data sheet's fields
        // do, and says what was cut ("Name auf 40 Zeichen gekürzt"); nothing when every text fits.
        QStringList shorten(Participant& participant) const;
    };

    explicit ParticipantMerge(TournamentData& data);
    // Finishes a merge that was not finished; what was saved stays.
    ~ParticipantMerge();
    ParticipantMerge(const ParticipantMerge&) = delete;
    ParticipantMerge& operator=(const ParticipantMerge&) = delete;

    // Switches to the whole table and reads the names of the participants there are; `expected`
    // is how many more may come. False when the table could not be read.
    bool start(int expected);
    const TextLimits& limits() const { return m_limits; }
    // Names as the merge compares them: without regard to case.
    static QString nameKey(const QString& name, const QString& firstName);
    // The names of the participants there are, as nameKey gives them, so that an import can tell
    // beforehand whom it would update. Nothing when the table could not be read.
    static std::optional<QSet<QString>> storedNames(TournamentData& data);
    // Updates or appends one participant. False when it or the batch it closed could not be
    // saved; the merge then stops.
    bool save(const Participant& participant);
    // Gives the views their order back and commits what is still open; false when the commit failed.
    bool finish();

    // Of the saves committed so far: a batch that could not be committed was undone.
    int inserted() const { return m_inserted; }
    int updated() const { return m_updated; }
    // Why the last write failed, in German; empty when none did or the user has been told.
    QString failure() const { return m_failure; }

private:
    class WholeTable;
    struct Known
    {
        qint64 startNumber;
        int row; // in start-number order, when the merge began
    };

    bool saveFields(const Participant& participant);
    // Once the batch is over, counts its saves when it was committed, forgets them when undone.
    void settleBatch(bool committed);

    TournamentData& m_data;
    std::unique_ptr<WriteBatch> m_batch;
    std::unique_ptr<WholeTable> m_wholeTable;
    QHash<QString, Known> m_known;
    int m_rows = 0;
    TextLimits m_limits;
    int m_inserted = 0;
    int m_updated = 0;
    int m_insertedInBatch = 0;
    int m_updatedInBatch = 0;
    QString m_failure;
};
