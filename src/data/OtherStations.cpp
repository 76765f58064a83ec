#include "OtherStations.h"

#include "data/Participants.h"
#include "data/engine/Database.h"
#include "data/engine/EngineError.h"

OtherStations::OtherStations(Database& database, Participants& participants, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_participants(participants)
{
    connect(&m_timer, &QTimer::timeout, this, &OtherStations::look);
}

void OtherStations::watch(int intervalMs)
{
    m_pending = m_beforeRefreshPending = false;
    look();
    m_timer.start(intervalMs);
}

void OtherStations::stop()
{
    m_timer.stop();
    m_pending = m_beforeRefreshPending = false;
}

bool OtherStations::canRefresh() const
{
    return m_participants.isOpen() && m_participants.editor().state() == ParticipantEditor::State::Browse
        && !m_database.inTransaction();
}

bool OtherStations::look()
{
    if (!m_database.isConnected() || !m_participants.isOpen())
        return false;
    try {
        if (m_database.changedElsewhere())
            m_pending = m_beforeRefreshPending = true;
    } catch (const EngineError& error) {
        if (error.code() == EngineError::TableMissing) {
            m_timer.stop();
            emit tournamentGone();
            return false;
        }
        // Busy for a moment while another station commits: the next look sees its change.
        return false;
    }
    if (m_beforeRefreshPending && !m_database.inTransaction()) {
        m_beforeRefreshPending = false;
        if (m_beforeRefresh)
            m_beforeRefresh();
    }
    if (!m_pending || !canRefresh())
        return false;
    if (!m_participants.refresh())
        return false;
    m_pending = false;
    emit changed();
    return true;
}
