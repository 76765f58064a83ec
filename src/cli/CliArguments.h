#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CliCommands;

// The command table of pedalo-cli: every command with its arguments, options, help texts and the
// function that runs it. The parser checks a command line against it with QCommandLineParser
// before a command runs, the help and the usage are written from it and the run dispatches by it.
// "--opt value" and "--opt=value" both work; an unknown option or a missing value is refused
// with a German line saying which. The commands get their arguments back in one form
// ("--opt value"), so they read them as they always have.
class CliArguments
{
public:
    struct Option
    {
        const char* name; // without the dashes
        const char* valueName; // null for a switch
        const char* description;
        bool required = false;
    };
    struct Command
    {
        const char* name;
        const char* arguments; // the positional arguments as the help shows them
        const char* description;
        QList<Option> options;
        // The command's lines in the usage of every command; empty for none.
        const char* usage;
        // Runs the command on its arguments and returns the exit code; null for "help", which
        // is answered before the access passwords are asked.
        int (*run)(CliCommands& commands, const QStringList& arguments);
    };

    static const QList<Command>& commands();
    static const Command* command(const QString& name);
    // Every option that takes a value, as "--name": what follows one is its value, not an argument.
    static const QStringList& valueOptions();

    // The outcome of reading the command line.
    struct Parsed
    {
        QString command; // empty for --help, --version or a refusal
        QStringList arguments; // the command's arguments, options as "--opt value"
        QString dataFolder;
        QString wait; // null when --wait was not given
        QString server; // the connection string of --server, empty for the data folder's tournaments
        bool help = false;
        bool version = false;
        QString error; // German; the run ends with exit code 2
    };
    static Parsed parse(const QStringList& arguments);

    // The help of one command, in German.
    static QString helpText(const Command& command);
    // For shell completion: the commands, or the options of one command.
    static QStringList completionWords(const QString& command);
};
