#include "WriteBatch.h"

#include "data/engine/Database.h"
#include "data/engine/EngineError.h"

WriteBatch::WriteBatch(Database& database, LockHandler onLock, int maxMilliseconds)
    : m_database(database)
    , m_onLock(std::move(onLock))
    , m_maxMilliseconds(maxMilliseconds)
{
}

WriteBatch::~WriteBatch()
{
    try {
        finish();
    } catch (const EngineError&) {
        // A destructor cannot report; finish() is called explicitly where a failure matters.
    }
}

bool WriteBatch::begin()
{
    while (!m_open) {
        try {
            m_database.startTransaction();
            m_open = true;
            m_age.start();
        } catch (const EngineError& error) {
            if (!error.isLock())
                throw;
            if (!m_onLock || !m_onLock(error))
                return false;
        }
    }
    return true;
}

void WriteBatch::saved()
{
    if (m_open && m_age.elapsed() >= m_maxMilliseconds)
        finish();
}

void WriteBatch::finish()
{
    if (!m_open)
        return;
    m_open = false;
    while (m_database.inTransaction()) {
        try {
            m_database.commit();
        } catch (const EngineError& error) {
            // Readers of another station still hold the file: the batch stays open while the
            // user may wait; giving up undoes it and reports the failure.
            if (m_database.inTransaction() && error.isLock() && m_onLock && m_onLock(error))
                continue;
            if (m_database.inTransaction())
                m_database.rollback();
            throw;
        }
    }
}
