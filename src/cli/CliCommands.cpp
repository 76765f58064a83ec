#include "CliCommands.h"

#include "Version.h"
#include "cli/CliArguments.h"
#include "cli/CliPrompter.h"
#include "cli/CliSheetImport.h"
#include "cli/LockWait.h"
#include "cli/PrinterOptions.h"
#include "data/ManagedFiles.h"
#include "data/ParticipantCommands.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "dbadmin/InterruptedWork.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "import/DBaseImport.h"
#include "import/SheetFile.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/DateText.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "print/ListCatalog.h"
#include "print/ListPrint.h"
#include "print/ResultExport.h"
#include "print/TaskStatistics.h"
#include "print/report/ReportPainter.h"

#include <QDir>
#include <QTextStream>

// Both are kept as references and must outlive this object.
CliCommands::CliCommands(CliPrompter& prompter, TournamentData& data)
    : m_prompter(prompter)
    , m_data(data)
{
}

// The texts come from the table, each with its own line break; help has an empty one and adds no
// line.
QString CliCommands::usage()
{
    QString text = QStringLiteral("Aufruf:\n");
    for (const CliArguments::Command& command : CliArguments::commands())
        text += QString::fromUtf8(command.usage);
    return text
        + QStringLiteral("  pedalo-cli --help | --version\n"
                         "Ein Datenbankkennwort wird aus PEDALO_DB_PASSWORD gelesen oder am Terminal abgefragt.\n"
                         "--wait SEKUNDEN: so lange wird auf eine von einem anderen Arbeitsplatz gesperrte Datenbank "
                         "gewartet\n(Vorgabe 10).\n");
}

// Messages go to stderr, so that stdout carries only what was asked for, such as the names from
// databases(), and can be piped.
void CliCommands::error(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
}

void CliCommands::showStep(const QString& text)
{
    m_prompter.showWait(text);
}

// Gives the word after the first match, or a null string if the name is absent or last. It depends
// on the "--opt value" form made by parse(). Switches have no such word and are tested with
// contains() instead.
QString CliCommands::option(const QStringList& arguments, const QString& name)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// Skips a value option together with its value, and other words with two dashes as switches. From
// "--db", "Cup", "--replace", "liste.csv" only "liste.csv" is left; without the extra step "Cup"
// would count as an argument too.
QStringList CliCommands::positional(const QStringList& arguments)
{
    QStringList result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (CliArguments::valueOptions().contains(arguments.at(i)))
            ++i;
        else if (!arguments.at(i).startsWith(QStringLiteral("--")))
            result << arguments.at(i);
    }
    return result;
}

int CliCommands::run(const QStringList& commandLine)
{
    ProgramEnvironment& env = m_data.environment();
    // Asked by the bash completion: the words that may follow, one per line.
    if (commandLine.value(0) == QLatin1String("--completion-words")) {
        QTextStream(stdout) << CliArguments::completionWords(commandLine.value(1)).join(QLatin1Char('\n')) << Qt::endl;
        return 0;
    }
    const CliArguments::Parsed parsed = CliArguments::parse(commandLine);
    if (!parsed.error.isEmpty()) {
        error(parsed.error + QLatin1Char('\n') + usage());
        return 2;
    }
    if (parsed.command == QLatin1String("help") || (parsed.help && parsed.command.isEmpty()))
        return help(parsed.arguments.value(0));
    if (parsed.version) {
        QTextStream(stdout) << env.programName << QLatin1Char(' ') << env.version << Qt::endl;
        return 0;
    }
    if (parsed.command.isEmpty()) {
        error(usage());
        return 2;
    }
    const QString& dataFolder = parsed.dataFolder;
    QStringList waitOption;
    if (!parsed.wait.isNull())
        waitOption = {QStringLiteral("--wait"), parsed.wait};
    const std::optional<int> lockSeconds = LockWait::takeOption(waitOption);
    if (!lockSeconds) {
        error(QStringLiteral("Die Option --wait erwartet Sekunden von 0 bis 3600.\n") + usage());
        return 2;
    }
    m_prompter.lockWait().setSeconds(*lockSeconds);
    // The access passwords guard the tool as they guard the program.
    if (!m_prompter.passes(env.access.checkProgramPassword()))
        return 1;
    const QString& command = parsed.command;
    // Setting up the server and the access passwords have nothing to do with the data folder.
    const bool usesDataFolder = command != QLatin1String("passwd") && command != QLatin1String("server");
    if (usesDataFolder) {
        ProgramSettings(m_data.environment()).load();
        if (!dataFolder.isEmpty()) {
            env.setDataFolder(withTrailingSlash(QDir::fromNativeSeparators(QDir(dataFolder).absolutePath())));
            env.setFormsFolder(env.dataFolder() + QStringLiteral("Formulare/"));
        }
        // For this run only: the settings keep the tournament source the program last used.
        if (!parsed.server.isEmpty()) {
            QString refusal;
            const std::optional<ServerAddress> server = ServerAddress::fromConnectionString(parsed.server, &refusal);
            if (!server) {
                error(refusal);
                return 2;
            }
            env.server = *server;
            env.run.onServer = true;
        }
    }
    const CliArguments::Command* entry = CliArguments::command(command);
    if (!entry || !entry->run) {
        error(usage());
        return 2;
    }
    if (usesDataFolder)
        m_prompter.show(InterruptedWork::takeUp(env.dataFolder()));
    return entry->run(*this, parsed.arguments);
}

int CliCommands::help(const QString& commandName)
{
    if (commandName.isEmpty()) {
        QTextStream(stdout) << usage() << QStringLiteral("Hilfe zu einem Befehl: pedalo-cli help BEFEHL\n");
        return 0;
    }
    const CliArguments::Command* command = CliArguments::command(commandName);
    if (!command) {
        error(QStringLiteral("Unbekannter Befehl: ") + commandName + QStringLiteral("\nHilfe: pedalo-cli --help"));
        return 2;
    }
    QTextStream(stdout) << CliArguments::helpText(*command);
    return 0;
}

// Without --date this is today, otherwise the text is read as a date or a year. An invalid date is
// reported here, so a caller only tests isValid() and returns 2.
QDate CliCommands::dateOption(const QStringList& arguments)
{
    const QString text = option(arguments, QStringLiteral("--date"));
    const QDate date = text.isEmpty() ? Clock::today() : parseDateOrYear(text);
    if (!date.isValid())
        error(invalidDateMessage(text));
    return date;
}

int CliCommands::databases()
{
    if (!m_prompter.passes(m_data.environment().checkExistingDataFolder()))
        return 1;
    QTextStream out(stdout);
    for (const QString& name : ProgramEnvironment::databaseFolders(m_data.environment().dataFolder()))
        out << name << Qt::endl;
    return 0;
}

int CliCommands::create(const QStringList& arguments)
{
    const QStringList names = positional(arguments);
    if (names.size() != 1) {
        error(usage());
        return 2;
    }
    const QString name = names.first();
    const QDate date = dateOption(arguments);
    if (!date.isValid())
        return 2;
    // The name becomes part of a path below, so it has to pass this check first. An empty text
    // means that there is no problem.
    if (const QString problem = ProgramEnvironment::databaseNameProblem(name); !problem.isEmpty()) {
        error(problem);
        return 1;
    }
    if (!m_prompter.passes(m_data.environment().checkDataFolder())
        || !m_prompter.passes(m_data.environment().access.checkAdminPassword()))
        return 1;
    // Any entry of that name stops the command, a plain file as well as a folder.
    if (QFileInfo::exists(m_data.environment().dataFolder() + name)) {
        error(QStringLiteral("Datenbank \"") + name + QStringLiteral("\" existiert bereits."));
        return 1;
    }
    // The command line is the confirmation, and no folder of that name exists to be overwritten.
    return m_prompter.passes(m_data.createDatabase(name, date)) ? 0 : 1;
}

bool CliCommands::databaseFound(const QString& name) const
{
    const ProgramEnvironment& env = m_data.environment();
    bool found = QFileInfo(env.dataFolder() + name).isDir();
    if (env.run.onServer) {
        const TournamentData::TournamentNames listing = m_data.serverTournaments(env.server);
        // A server that cannot be reached is said so, not taken for a missing tournament.
        if (!m_prompter.passes(listing.result))
            return false;
        found = listing.names.contains(name);
    }
    if (name.isEmpty() || !ProgramEnvironment::databaseNameProblem(name).isEmpty() || !found) {
        error(QStringLiteral("Datenbank \"") + name + QStringLiteral("\" nicht gefunden."));
        return false;
    }
    return true;
}

int CliCommands::checkDatabaseCommand(const QStringList& arguments)
{
    const QString database = option(arguments, QStringLiteral("--db"));
    if (database.isEmpty() || !positional(arguments).isEmpty()) {
        error(usage());
        return 2;
    }
    ProgramEnvironment& environment = m_data.environment();
    // A mistyped data folder is said so, not made: none of these commands has a database to put into it.
    if (!m_prompter.passes(environment.checkExistingDataFolder())
        || !m_prompter.passes(environment.access.checkAdminPassword()) || !databaseFound(database))
        return 1;
    return 0;
}

bool CliCommands::openDatabase(const QStringList& arguments, bool recalculating)
{
    const QString name = option(arguments, QStringLiteral("--db"));
    if (!m_prompter.passes(m_data.environment().checkExistingDataFolder()) || !databaseFound(name))
        return false;
    m_data.environment().run.databaseName = name;
    if (!m_prompter.passes(m_data.openDatabase(false)))
        return false;
    const QDate begun = m_data.settings().recalculationBegun;
    if (!recalculating && begun.isValid())
        error(ParticipantCommands::unfinishedMessage(begun)
            + QStringLiteral(" Abschließen mit: pedalo-cli recalc --db \"") + name + QLatin1Char('"'));
    return true;
}

bool CliCommands::checkRewritable(const QStringList& arguments)
{
    if (!openDatabase(arguments))
        return false;
    const bool writable = m_prompter.passes(m_data.checkWritable());
    m_data.closeDatabase();
    return writable;
}

// Refused before the database is opened, so that nothing at all is written.
bool CliCommands::outputAllowed(const QString& path) const
{
    const QString refusal = ManagedFiles::outputRefusal(path, m_data.environment().dataFolder());
    if (!refusal.isEmpty())
        error(refusal);
    return refusal.isEmpty();
}

int CliCommands::import(const QStringList& arguments)
{
    const QStringList files = positional(arguments);
    const QString charset = option(arguments, QStringLiteral("--charset"));
    const QString sex = option(arguments, QStringLiteral("--sex")).toUpper();
    if (files.size() != 1 || option(arguments, QStringLiteral("--db")).isEmpty()
        || !(charset.isEmpty() || charset == QLatin1String("oem") || charset == QLatin1String("ansi"))
        || !(sex.isEmpty() || sex == QLatin1String("M") || sex == QLatin1String("W"))) {
        error(usage());
        return 2;
    }
    const QString file = QFileInfo(files.first()).absoluteFilePath();
    if (!QFileInfo(file).isFile()) {
        error(QStringLiteral("Datei \"") + files.first() + QStringLiteral("\" nicht gefunden."));
        return 1;
    }
    if (!m_prompter.passes(m_data.environment().access.checkAdminPassword()) || !openDatabase(arguments)
        || !m_prompter.passes(m_data.checkWritable()))
        return 1;
    const QString className = option(arguments, QStringLiteral("--class"));
    const bool replace = arguments.contains(QStringLiteral("--replace"));
    if (SheetFile::isSheetFile(file)) {
        const int exitCode = CliSheetImport::run(m_data, {file, option(arguments, QStringLiteral("--sheet")),
                                                     option(arguments, QStringLiteral("--map")),
                                                     className.isEmpty() ? PupilImport::allClasses() : className, replace,
                                                     sex},
            m_prompter);
        m_data.closeDatabase();
        return exitCode;
    }
    DBaseImport import(m_data);
    import.setHooks({
        .askCodePage = [charset] {
            return charset == QLatin1String("ansi") ? DBaseReader::CodePage::Ansi : DBaseReader::CodePage::Oem;
        },
        // The command line is the confirmation.
        .import = {.confirmDeleteExisting = [replace] { return replace; }},
    });
    m_prompter.show(import.readData(file, className.isEmpty() ? DBaseImport::allClasses() : className, replace).report);
    // The lock message stands alone, but what was saved before the wait was given up is said.
    const DBaseImport::Counters& counters = import.counters();
    if (m_prompter.lockWait().gaveUp() && counters.inserted + counters.updated > 0)
        error(DBaseImport::summary(counters).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
    // Below the summary, so that whoever reads the output knows whom to add by hand.
    for (const QString& line : import.reportedLines())
        error(line);
    m_data.closeDatabase();
    return import.completed() ? 0 : 1;
}

int CliCommands::recalc(const QStringList& arguments)
{
    if (option(arguments, QStringLiteral("--db")).isEmpty()) {
        error(usage());
        return 2;
    }
    // A date that is none would put every participant into the wrong age group.
    const QString date = option(arguments, QStringLiteral("--date"));
    if (!date.isEmpty() && !dateOption(arguments).isValid())
        return 2;
    if (!m_prompter.passes(m_data.environment().access.checkAdminPassword()) || !openDatabase(arguments, true)
        || !m_prompter.passes(m_data.checkWritable()))
        return 1;
    // Without a date, an unfinished recalculation is finished with the date it was begun for.
    const TournamentSettings& pedalo = m_data.settings();
    const QDate begun = pedalo.recalculationBegun;
    // A date taken from the first participant for want of a stored one gives no year to go by.
    QDate target = begun.isValid() ? begun : pedalo.year > 0 ? pedalo.date : QDate();
    if (!date.isEmpty())
        target = parseDateOrYear(date);
    else if (begun.isValid())
        error(ParticipantCommands::unfinishedMessage(begun) + QStringLiteral(" Sie wird jetzt abgeschlossen."));
    QString failure;
    const bool completed = ParticipantCommands(m_data).recalculateForDate(target, &failure);
    if (!failure.isEmpty())
        error(failure);
    m_data.closeDatabase();
    if (completed)
        m_prompter.message(ParticipantCommands::recalculationDone());
    return completed ? 0 : 1;
}

int CliCommands::print(const QStringList& arguments)
{
    const QStringList titles = positional(arguments);
    const QString pdf = option(arguments, QStringLiteral("--pdf"));
    const ListEntry* entry = titles.size() == 1 ? ListCatalog::find(titles.first()) : nullptr;
    const std::optional<PrinterOptions> printer = PrinterOptions::read(arguments);
    if (!printer)
        return 2;
    // Either a file or a printer.
    if (!entry || pdf.isEmpty() == printer->printer.isEmpty() || option(arguments, QStringLiteral("--db")).isEmpty()) {
        error(usage());
        return 2;
    }
    if ((!pdf.isEmpty() && !outputAllowed(pdf)) || !openDatabase(arguments))
        return 1;
    CommandResult prepared;
    const auto generator = ListPrint::prepare(m_data, *entry, prepared);
    m_prompter.show(prepared);
    if (!generator) {
        m_data.closeDatabase();
        return 1;
    }
    generator->generateAll();
    m_data.closeDatabase();
    if (!pdf.isEmpty()) {
        QString failure;
        const bool written
            = ReportPainter::writePdf(generator->prepared(), pdf, m_data.environment().dataFolder(), &failure);
        if (!written)
            error(failure);
        return written ? 0 : 1;
    }
    return m_prompter.passes(printer->printList(generator->prepared())) ? 0 : 1;
}

int CliCommands::exportCsv(const QStringList& arguments)
{
    return writeCsv(arguments, [this](const QString& csv) {
        return ResultExport::write(m_data, csv, ResultExport::Existing::Replace);
    });
}

int CliCommands::statistics(const QStringList& arguments)
{
    return writeCsv(arguments, [this](const QString& csv) {
        return TaskStatistics::writeCsv(m_data, csv, CsvFile::Existing::Replace);
    });
}

int CliCommands::writeCsv(const QStringList& arguments, const std::function<CommandResult(const QString& csv)>& write)
{
    const QString csv = option(arguments, QStringLiteral("--csv"));
    if (csv.isEmpty() || option(arguments, QStringLiteral("--db")).isEmpty()) {
        error(usage());
        return 2;
    }
    if (!outputAllowed(csv) || !openDatabase(arguments))
        return 1;
    // The command line that names the file is the decision to replace it.
    const CommandResult result = write(csv);
    m_data.closeDatabase();
    return m_prompter.passes(result) ? 0 : 1;
}

int CliCommands::passwd(const QStringList& arguments)
{
    const QStringList which = positional(arguments);
    if (which.size() != 1 || (which.first() != QLatin1String("admin") && which.first() != QLatin1String("program"))) {
        error(usage());
        return 2;
    }
    ProgramEnvironment& env = m_data.environment();
    // The admin password is asked for either change, also for that of the program password.
    if (!m_prompter.passes(env.access.checkAdminPassword()))
        return 1;
    const QString key = which.first() == QLatin1String("admin") ? QStringLiteral("PWAdmin") : QStringLiteral("PWProg");
    IniFile access(env.programFolder() + AccessPasswords::fileName());
    // Loaded before the change so that the other entries, such as the second password, are still
    // there when the file is saved.
    access.load();
    if (arguments.contains(QStringLiteral("--clear"))) {
        access.removeKey(QStringLiteral("Zugang"), key);
    } else {
        const QString first = Console::readSecret(QStringLiteral("Neues Kennwort: "));
        const QString second = Console::readSecret(QStringLiteral("Wiederholung: "));
        // An empty password is refused, so only --clear removes one. The return comes before
        // anything is written, and the old password stays in force.
        if (first.isEmpty() || first != second) {
            error(QStringLiteral("Die Kennwörter sind leer oder stimmen nicht überein."));
            return 1;
        }
        access.writeString(QStringLiteral("Zugang"), key, PasswordHash::hash(first));
    }
    QString failure;
    // Success is reported only if the file could be saved.
    if (!access.save(&failure)) {
        error(failure);
        return 1;
    }
    return 0;
}
