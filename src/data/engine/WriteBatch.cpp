#include "WriteBatch.h"

#include "data/engine/Database.h"
#include "data/engine/EngineError.h"

WriteBatch::WriteBatch(Database& database, int maxMilliseconds)
    : m_database(database)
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

void WriteBatch::begin()
{
    if (m_open)
        return;
    m_database.startTransaction();
    m_open = true;
    m_age.start();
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
