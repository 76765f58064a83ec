#pragma once

#include <QDate>
#include <QStringList>

#include <functional>

struct CommandResult;

class CliPrompter;
class TournamentData;

// The commands of pedalo-cli. Each returns the process exit code: 0 done, 1 failed (the reason
// went to stderr), 2 wrong usage.
class CliCommands
{
public:
    CliCommands(CliPrompter& prompter, TournamentData& data);

    // The tournament the commands work on, and who tells their results on the console.
    TournamentData& data() { return m_data; }
    CliPrompter& prompter() { return m_prompter; }

    int run(const QStringList& commandLine);
    static QString usage();

    // The value after the option `name`; empty when it is not given.
    static QString option(const QStringList& arguments, const QString& name);
    // The arguments that are neither options nor the values of options.
    static QStringList positional(const QStringList& arguments);
    static void error(const QString& text);
    // A step of a long command, where a window would show it in its wait window: a line on stderr.
    void showStep(const QString& text);
    // The data folder checked for a command on a tournament; for one on the server it is made when missing.
    CommandResult checkDataFolder() const;
    // Whether the data folder (or the server of --server) holds a database of that name; false after saying so.
    bool databaseFound(const QString& name) const;
    // For a command on the one database of --db: 0 when the arguments hold nothing but options,
    // the data folder is there, the administrator password (if one is set) was given and the
    // database exists; otherwise the exit code to end with, after saying why.
    int checkDatabaseCommand(const QStringList& arguments);
    // Opens the database named by --db; false after saying why. A recalculation left unfinished
    // is told, unless the command is the one that finishes it.
    bool openDatabase(const QStringList& arguments, bool recalculating = false);
    // For a command that rewrites the table file of --db: opens it (asking for the password of a
    // protected one), refuses one that could only be read, and closes it again; false after
    // saying why.
    bool checkRewritable(const QStringList& arguments);

    // The commands the command table runs.
    int databases();
    int create(const QStringList& arguments);
    int import(const QStringList& arguments);
    int recalc(const QStringList& arguments);
    int print(const QStringList& arguments);
    int exportCsv(const QStringList& arguments);
    int statistics(const QStringList& arguments);
    int certificates(const QStringList& arguments);
    int display(const QStringList& arguments);
    int passwd(const QStringList& arguments);

private:
    int help(const QString& command);
    bool outputAllowed(const QString& path) const;
    // The --date option as a date (today when it is not given); invalid after saying why.
    static QDate dateOption(const QStringList& arguments);

    // A command that writes one CSV file named by --csv from the database of --db.
    int writeCsv(const QStringList& arguments, const std::function<CommandResult(const QString& csv)>& write);

    CliPrompter& m_prompter;
    TournamentData& m_data;
};
