/*
 * Forwards cursor, filter and field calls to one table and turns the exceptions of the guarded
 * calls into return values. Reads pass through guardedRead() to guarded(), which keeps the reason
 * in m_lastError and the failure state in m_readFailing. Record moves and content changes travel
 * the other way, as signals of the table's data source passed on as this object's own. The table
 * is held by reference and must outlive this object.
 */
#include "Participants.h"

#include "data/FailureText.h"
#include "data/engine/DataSource.h"
#include "data/engine/Table.h"

Participants::Participants(Table& table, QObject* parent)
    : QObject(parent)
    , m_table(table)
{
    DataSource& source = table.dataSource();
    connect(&source, &DataSource::recordMoved, this, &Participants::recordMoved);
    connect(&source, &DataSource::dataRefreshed, this, &Participants::dataRefreshed);
}

bool Participants::guarded(Access access, const std::function<void()>& work)
{
    try {
        work();
        // A successful command leaves m_readFailing alone: only a read that works arms the next
        // read report.
        if (access == Access::Read)
            m_readFailing = false;
        return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Stored before the signal goes out, so a slot that asks lastError() gets this failure,
        // and stored for unreported repeats too. std::exchange() sets the flag and returns the old
        // one: of three failing reads in a row the first emits, the other two do not.
        m_lastError = FailureText::reason(failure);
        if (access == Access::Command)
            emit failed(FailureText::command(failure));
        else if (!std::exchange(m_readFailing, true))
            emit failed(FailureText::reading(failure));
        return false;
    }
}

bool Participants::isOpen() const
{
    return m_table.isOpen();
}

bool Participants::isReadOnly() const
{
    return m_table.isReadOnly();
}

QString Participants::indexName() const
{
    return m_table.indexName();
}

bool Participants::isFiltered() const
{
    return m_table.isFiltered();
}

QVariant Participants::value(const QString& field) const
{
    // Leaves without a guarded read, so asking a closed or inactive table neither sets nor clears
    // the failure state.
    if (!m_table.isOpen() || m_table.state() == Table::State::Inactive)
        return {};
    QVariant result;
    const_cast<Participants*>(this)->guardedRead([&] { result = m_table.value(field); });
    return result;
}

QVariant Participants::valueAt(int row, const QString& field)
{
    if (!m_table.isOpen())
        return {};
    QVariant result;
    guardedRead([&] { result = m_table.valueAt(row, field); });
    return result;
}

int Participants::recordCount()
{
    // Also the result of a failed read, which makes isEmpty() true; lastReadFailed() tells the two
    // cases apart.
    int count = 0;
    guardedRead([&] { count = m_table.recordCount(); });
    return count;
}

int Participants::row()
{
    int row = -1;
    guardedRead([&] { row = m_table.row(); });
    return row;
}

bool Participants::first()
{
    return guardedRead([this] { m_table.first(); });
}

bool Participants::next()
{
    return guardedRead([this] { m_table.next(); });
}

bool Participants::prior()
{
    return guardedRead([this] { m_table.prior(); });
}

bool Participants::moveTo(int row)
{
    // False either because the table did not move or because it threw; only the second case sets
    // lastError().
    bool moved = false;
    guardedRead([&] { moved = m_table.moveTo(row); });
    return moved;
}

bool Participants::refresh()
{
    return guardedRead([this] { m_table.refresh(); });
}

bool Participants::setFilter(const QString& field, const QVariant& value)
{
    return guardedRead([&] { m_table.setFilter(field, value); });
}

bool Participants::clearFilter()
{
    return guardedRead([this] { m_table.clearFilter(); });
}

void Participants::disableControls()
{
    m_table.dataSource().disableControls();
}

void Participants::enableControls()
{
    m_table.dataSource().enableControls();
}
