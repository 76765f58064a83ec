#include "RetryDelay.h"

#include <QThread>
#include <algorithm>

namespace {
constexpr int freeTries = 2;
constexpr int firstPauseMs = 1000;
constexpr int longestPauseMs = 30000;
} // namespace

int RetryDelay::pauseAfter(int wrongTries)
{
    if (wrongTries <= freeTries)
        return 0;
    // Doubled from the first pause on; the shift stays far below overflow.
    const int doublings = std::min(wrongTries - freeTries - 1, 8);
    return std::min(firstPauseMs << doublings, longestPauseMs);
}

void RetryDelay::wrongTry()
{
    const int pause = pauseAfter(++m_wrongTries);
    if (pause <= 0)
        return;
    if (m_sleeper)
        m_sleeper(pause);
    else
        QThread::msleep(pause);
}
