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
    connect(&source, &DataSource::fieldChanged, this, &Participants::fieldChanged);
    connect(&source, &DataSource::stateChanged, this, &Participants::stateChanged);
    connect(&source, &DataSource::dataRefreshed, this, &Participants::dataRefreshed);
}

bool Participants::guarded(Access access, const std::function<void()>& work)
{
    try {
        work();
        if (access == Access::Read)
            m_readFailing = false;
        return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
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

Participants::State Participants::state() const
{
    switch (m_table.state()) {
    case Table::State::Inactive:
        return State::Inactive;
    case Table::State::Browse:
        return State::Browse;
    case Table::State::Edit:
        return State::Edit;
    case Table::State::Insert:
        return State::Insert;
    }
    return State::Inactive;
}

QString Participants::indexName() const
{
    return m_table.indexName();
}

bool Participants::isFiltered() const
{
    return m_table.isFiltered();
}

int Participants::fieldLength(const QString& field) const
{
    const FieldDef* definition = m_table.definition().field(field);
    return definition && definition->isText() ? definition->length : 0;
}

QVariant Participants::value(const QString& field) const
{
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

bool Participants::edit()
{
    bool editing = false;
    guardedCommand([&] { editing = m_table.edit(); });
    return editing;
}

bool Participants::insert()
{
    return guardedCommand([this] { m_table.insert(); }) && m_table.state() == Table::State::Insert;
}

bool Participants::post()
{
    bool saved = false;
    guardedCommand([&] { saved = m_table.post(); });
    return saved;
}

void Participants::cancel()
{
    guardedCommand([this] { m_table.cancel(); });
}

bool Participants::deleteRecord()
{
    bool deleted = false;
    guardedCommand([&] { deleted = m_table.deleteRecord(); });
    return deleted;
}

bool Participants::assign(const QString& field, const QVariant& value, QString* error)
{
    bool accepted = false;
    // An engine refusal is the caller's to show, beside the input it refused.
    try {
        accepted = m_table.assign(field, value, error);
    } catch (...) {
        m_lastError = FailureText::reason(std::current_exception());
        if (error)
            *error = m_lastError;
    }
    return accepted;
}

void Participants::disableControls()
{
    m_table.dataSource().disableControls();
}

void Participants::enableControls()
{
    m_table.dataSource().enableControls();
}
