#pragma once

#include <QObject>

class Table;

// The signal hub of one table: bound controls and the grid model follow it instead of the
// table itself. While controls are disabled nothing is sent; enabling them sends one refresh.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(Table& table);

    Table& table() const { return m_table; }

    void disableControls() { ++m_disabled; }
    void enableControls();

    // Called by the table.
    void notifyRecordMoved();
    void notifyFieldChanged(const QString& field);
    void notifyStateChanged();
    void notifyDataRefreshed();

signals:
    // The cursor is on another record, or the current record was re-read.
    void recordMoved();
    // A field of the current record got a new value while editing.
    void fieldChanged(const QString& field);
    // The table changed between inactive, browse, edit and insert.
    void stateChanged();
    // The set or order of records changed (open, post, delete, refresh, index, filter).
    void dataRefreshed();

private:
    Table& m_table;
    int m_disabled = 0;
};
