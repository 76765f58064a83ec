#pragma once

#include "data/ParticipantEditor.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class Table;

// The participant table as windows and features see it: a cursor over the participants in the
// current order and filter and the fields of the current one; editor() edits them.
//
// Nothing here throws. A call the engine refuses returns false (or an empty value), leaves the
// cursor where it was and its German reason in lastError(), and says so through failed(), which
// the front end shows. Reads report only the first failure of a run of them: a grid that paints
// many rows while another station holds the lock says it once, and again only after a read has
// succeeded in between.
class Participants : public QObject
{
    Q_OBJECT

public:
    explicit Participants(Table& table, QObject* parent = nullptr);

    bool isOpen() const;
    bool isReadOnly() const;
    QString indexName() const;
    bool isFiltered() const;
    // Edit, insert, save and delete the current participant.
    ParticipantEditor& editor() { return m_editor; }
    const ParticipantEditor& editor() const { return m_editor; }

    // A field of the current participant; null when there is none.
    QVariant value(const QString& field) const;
    // A field of any row, without moving the cursor.
    QVariant valueAt(int row, const QString& field);
    int recordCount();
    bool isEmpty() { return recordCount() == 0; }
    // The cursor's row in the current order, -1 when there is none.
    int row();

    bool first();
    bool next();
    bool prior();
    bool moveTo(int row);
    // Re-reads the participants; the cursor stays on its participant when it still exists.
    bool refresh();
    // Shows only the participants whose field equals the value.
    bool setFilter(const QString& field, const QVariant& value);
    bool clearFilter();

    // The reason of the last failed call.
    QString lastError() const { return m_lastError; }
    // Whether the latest read failed, so that its empty value means nothing.
    bool lastReadFailed() const { return m_readFailing; }

    // While many participants change at once, bound controls and the grid wait for one refresh
    // at the end.
    void disableControls();
    void enableControls();

signals:
    // The cursor is on another participant, or the current one was re-read.
    void recordMoved();
    // The set or order of participants changed (open, save, delete, refresh, order, filter).
    void dataRefreshed();
    // A call failed; `message` is German and ready to show.
    void failed(const QString& message);

private:
    friend class ParticipantEditor;

    enum class Access
    {
        Read,
        Command
    };
    // Runs `work` on the table; an exception becomes a failure reported once (reads) or every
    // time (commands), and false.
    bool guarded(Access access, const std::function<void()>& work);
    bool guardedRead(const std::function<void()>& work) { return guarded(Access::Read, work); }
    bool guardedCommand(const std::function<void()>& work) { return guarded(Access::Command, work); }

    Table& m_table;
    QString m_lastError;
    bool m_readFailing = false;
    ParticipantEditor m_editor {m_table, *this};
};
