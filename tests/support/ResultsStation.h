#pragma once

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/SilentPrompter.h"

#include <QString>
#include <memory>
#include <vector>

// One results station of a tournament on a shared data folder or server, as the station tests
// and the stations benchmark run it in a process of its own: tournament data of its own, every
// lock question answered "try again", and each save of a rider's points made through the
// participant table as the results window makes it.
class ResultsStation
{
public:
    // The tournament `database` in `dataFolder`.
    ResultsStation(const QString& dataFolder, const QString& database);
    ~ResultsStation();
    ResultsStation(const ResultsStation&) = delete;
    ResultsStation& operator=(const ResultsStation&) = delete;

    // The tournament on the server of `connection` (a libpq connection string without password)
    // instead, this station's files in the data folder; false with the reason in `refusal`.
    bool useServer(const QString& connection, QString* refusal);
    // False when the tournament does not open or holds nobody.
    bool open();
    void close();

    // The start numbers of the riders, as read at opening.
    const std::vector<qint64>& riders() const { return m_riders; }
    // Saves `value` in `field` of `rider`: false when it was not saved, with what the program said
    // in said() (a failure no command caught said as the program's event loop says it). The
    // table is back in browse state either way.
    bool save(qint64 rider, const QString& field, int value);
    // What the program said during the last save; empty when it said nothing.
    const QString& said() const { return m_prompter.said; }
    // Reads the riders again, as the results window does after another station's change.
    void readAgain();

private:
    // Keeps the last thing the program said to the user; every question is answered yes.
    class Prompter : public SilentPrompter
    {
    public:
        bool question(const QString&, const QString&, Answer, bool, Icon) override { return true; }
        void message(const QString& text) override { said = text; }
        void error(const QString& text) override { said = text; }
        void warning(const QString& text) override { said = text; }

        QString said;
    };

    Prompter m_prompter;
    ProgramEnvironment m_env;
    std::unique_ptr<TournamentData> m_data;
    std::vector<qint64> m_riders;
};
