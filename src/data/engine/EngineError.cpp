#include "EngineError.h"

EngineError::EngineError(int code, QString message)
    : m_code(code)
    , m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}
