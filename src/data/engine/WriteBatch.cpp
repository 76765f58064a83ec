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
            const bool locked
                = error.code() == EngineError::TableLocked || error.code() == EngineError::RecordLocked;
            if (!locked)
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
    if (m_database.inTransaction())
        m_database.commit();
}
