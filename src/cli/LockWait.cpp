/*
 * Limits how long a command keeps retrying on a locked database. The clock starts at the first
 * lock met, not at construction, and is never restarted, so later locks share the same limit.
 */
#include "LockWait.h"

#include <QThread>

#include <algorithm>

namespace {
constexpr int firstPauseMs = 100;
constexpr int longestPauseMs = 2000;
constexpr int maxSeconds = 3600;
} // namespace

LockWait::LockWait(int seconds)
    : m_seconds(seconds)
    , m_pauseMs(firstPauseMs)
{
}

std::optional<int> LockWait::takeOption(QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--wait"));
    if (at < 0)
        return defaultSeconds;
    // A trailing "--wait" without a value stays in the list; the caller learns of it only through
    // nullopt.
    if (at + 1 >= arguments.size())
        return std::nullopt;
    bool number = false;
    const int seconds = arguments.at(at + 1).toInt(&number);
    arguments.remove(at, 2);
    if (!number || seconds < 0 || seconds > maxSeconds)
        return std::nullopt;
    return seconds;
}

bool LockWait::pauseBeforeRetry()
{
    if (m_gaveUp)
        return false;
    if (!m_waiting.isValid())
        m_waiting.start();
    const qint64 leftMs = qint64(m_seconds) * 1000 - m_waiting.elapsed();
    if (leftMs <= 0) {
        m_gaveUp = true;
        return false;
    }
    // Pauses run 100, 200, 400, 800, 1600, then 2000 ms; the last is cut to the time left. With 0
    // seconds the first call already gives up without sleeping.
    QThread::msleep(std::min<qint64>(m_pauseMs, leftMs));
    m_pauseMs = std::min(m_pauseMs * 2, longestPauseMs);
    return true;
}

QString LockWait::message() const
{
    const QString waited = m_seconds == 1 ? QStringLiteral("1 Sekunde") : QStringLiteral("%1 Sekunden").arg(m_seconds);
    return QStringLiteral("Die Datenbank ist zur Zeit von einem anderen Arbeitsplatz gesperrt.\r"
                          "Nach %1 Warten wurde der Befehl abgebrochen. Bitte versuchen Sie es später erneut.")
        .arg(waited);
}
