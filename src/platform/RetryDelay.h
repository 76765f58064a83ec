#pragma once

#include <functional>
#include <utility>

// A growing pause after repeated wrong passwords, so that trying many in a row takes long while a
// user who mistypes once or twice waits for nothing: none after the first two wrong tries of a
// run, one second after the third, then twice as long after each further one, up to half a
// minute. The pause is waited through the sleeper handed in (by default the thread sleeps), so
// that a window can keep painting and a test can record the pauses instead of waiting them.
class RetryDelay
{
public:
    using Sleeper = std::function<void(int milliseconds)>;

    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    // Counts a wrong try and waits the pause it earns.
    void wrongTry();
    int wrongTries() const { return m_wrongTries; }
    // The pause in milliseconds after that many wrong tries.
    static int pauseAfter(int wrongTries);

private:
    int m_wrongTries = 0;
    Sleeper m_sleeper;
};
