#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <optional>

// How pedalo-cli meets another station's lock on the database: where the program asks whether to
// try again, the tool tries again by itself with growing pauses, up to a time limit for the whole
// command (--wait SECONDS), and then gives up with one message.
class LockWait
{
public:
    static constexpr int defaultSeconds = 10;

    explicit LockWait(int seconds = defaultSeconds);

    // Takes "--wait SECONDS" out of the arguments: the seconds, the default when the option is
    // not given, or nullopt when its value is no whole number from 0 to 3600.
    static std::optional<int> takeOption(QStringList& arguments);

    void setSeconds(int seconds) { m_seconds = seconds; }
    int seconds() const { return m_seconds; }

    // After the database was found locked: pauses and returns true while time is left, false
    // once the limit is reached (and from then on).
    bool pauseBeforeRetry();
    bool gaveUp() const { return m_gaveUp; }
    QString message() const;

private:
    int m_seconds;
    int m_pauseMs;
    bool m_gaveUp = false;
    QElapsedTimer m_waiting;
};
