#pragma once

#include <QString>
#include <QVariantHash>

class Table;
class TournamentData;

// The tournament data the tests share, as the program has one for its run.
TournamentData& tournamentData();

// Test tournaments: a database folder in the current data folder with an empty participant table
// and a settings file, and participants posted through the table like every save.
class Tournament
{
public:
    // `date` empty writes a settings file without a tournament date.
    static void create(const QString& name, const QString& date = QStringLiteral("12.05.2011"));
    static QString folder(const QString& name);
    // Creates the database and opens it as the current one; false when it would not open.
    static bool createAndOpen(const QString& name);
    // Lets the tournament data ask and tell through the current prompter, as the program does.
    static void answerThroughPrompter();
    // Posts a participant with the given fields; false when a value was refused or the post failed.
    static bool add(Table& table, const QString& name, const QString& vorname, const QVariantHash& values = {});
    // Writes a participant straight into the table file of a closed database, past the table's events.
    static void insertRow(const QString& database, const QString& name);
    // Protects the table of a closed database with a password.
    static void protect(const QString& database, const QString& password);
    // The participants in the table file of a database folder (any folder, also a moved-aside one).
    static int countRows(const QString& folder);
};
