#include "CliArguments.h"

#include "cli/BackupCommands.h"
#include "cli/CliCommands.h"
#include "cli/MaintenanceCommands.h"
#include "cli/PrivacyCommands.h"
#include "cli/ServerCommands.h"
#include "cli/TransferCommands.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {
const CliArguments::Option dataFolderOption {"data-folder", "DIR", "Datenordner (sonst der aus den Einstellungen)"};
const CliArguments::Option serverOption {"server", "VERBINDUNG",
    "die Turniere auf dem PostgreSQL-Server dieser libpq-Verbindung "
    "(host=... dbname=... user=..., ohne Kennwort) statt im Datenordner"};
const CliArguments::Option waitOption {"wait", "SEKUNDEN",
                                       "so lange auf einen anderen Arbeitsplatz warten, der die Datenbank sperrt "
                                       "(Vorgabe 10)"};
const CliArguments::Option databaseOption {"db", "NAME", "das Turnier", true};

QCommandLineOption toParserOption(const CliArguments::Option& option)
{
    // An option without a value name is a switch to QCommandLineParser; with one, the parser
    // consumes the following word or the text after "=" as its value.
    if (!option.valueName)
        return QCommandLineOption(QLatin1String(option.name), QString::fromUtf8(option.description));
    return QCommandLineOption(QLatin1String(option.name), QString::fromUtf8(option.description),
                              QLatin1String(option.valueName));
}

// QCommandLineParser explains its refusals in English; the user is told in German which
// option was wrong.
QString refusal(const QCommandLineParser& parser, const QStringList& arguments, const QList<CliArguments::Option>& options)
{
    // Unknown names come first, as the later tests only look at options of the list. The parser
    // reports names without dashes, so they are put back by length: "x" becomes "-x" and "foo"
    // becomes "--foo".
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        return QStringLiteral("Unbekannte Option: ") + (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"))
            + name;
    }
    for (const CliArguments::Option& option : options) {
        const QString flag = QStringLiteral("--") + QLatin1String(option.name);
        // The parser misses a value only when the option is the last word. In "export --db Cup
        // --csv" the last word is --csv, so the message names it along with DATEI.csv.
        if (option.valueName && !arguments.isEmpty() && arguments.last() == flag)
            return QStringLiteral("Der Option %1 fehlt ein Wert (%2).").arg(flag, QLatin1String(option.valueName));
        // Catches a switch written with a value, such as "--replace=1".
        if (!option.valueName && arguments.contains(QRegularExpression(QStringLiteral("^%1=.*").arg(flag))))
            return QStringLiteral("Die Option %1 nimmt keinen Wert.").arg(flag);
    }
    return QStringLiteral("Die Kommandozeile ist unvollständig.");
}
} // namespace

const QList<CliArguments::Command>& CliArguments::commands()
{
    static const QList<Command> table = {
        {"databases", "", "listet die Turniere des Datenordners", {}, "  pedalo-cli [--data-folder DIR] databases\n",
            [](CliCommands& commands, const QStringList&) { return commands.databases(); }},
        {"new", "NAME", "legt ein neues Turnier an", {{"date", "TT.MM.JJJJ", "Turnierdatum (sonst heute)"}},
            "  pedalo-cli [--data-folder DIR] new NAME [--date TT.MM.JJJJ]\n",
            [](CliCommands& commands, const QStringList& arguments) { return commands.create(arguments); }},
        {"import", "DATEI", "übernimmt Schülerdaten aus einer dBase-, CSV-, Excel- oder OpenDocument-Datei",
            {databaseOption, {"charset", "oem|ansi", "Zeichensatz einer dBase-Datei (sonst oem)"},
                {"sheet", "BLATT", "Tabellenblatt einer Excel- oder OpenDocument-Datei (sonst das erste)"},
                {"map", "SPALTE=FELD,...", "Zuordnung der Spalten ändern (FELD \"-\": nicht einlesen)"},
                {"sex", "M|W", "Geschlecht der Schüler, deren Tabelle keines angibt (sonst leer, im Datenblatt nachtragen)"},
                {"class", "KLASSE", "nur diese Klasse einlesen"},
                {"replace", nullptr, "vorhandene Teilnehmer vorher löschen"}},
            "  pedalo-cli [--data-folder DIR] import --db NAME FILE.dbf [--charset oem|ansi] [--class KLASSE] "
            "[--replace]\n"
            "  pedalo-cli [--data-folder DIR] import --db NAME FILE.csv|.xlsx|.ods [--sheet BLATT] [--map "
            "\"Spalte=Feld,...\"]\n"
            "             [--sex M|W] [--class KLASSE] [--replace]\n",
            [](CliCommands& commands, const QStringList& arguments) { return commands.import(arguments); }},
        {"recalc", "", "berechnet Altersgruppen und Summen aller Teilnehmer neu",
            {databaseOption, {"date", "TT.MM.JJJJ|JJJJ", "neues Turnierdatum oder Turnierjahr"}},
            "  pedalo-cli [--data-folder DIR] recalc --db NAME [--date TT.MM.JJJJ|JJJJ]\n",
            [](CliCommands& commands, const QStringList& arguments) { return commands.recalc(arguments); }},
        {"print", "\"LISTE\"", "schreibt eine Start- oder Ergebnisliste als PDF oder druckt sie",
            {databaseOption, {"pdf", "DATEI.pdf", "die PDF-Datei (oder --printer)"},
                {"printer", "DRUCKER", "auf diesem Drucker drucken (oder --pdf)"},
                {"copies", "N", "so viele Exemplare drucken (sonst eines)"},
                {"pages", "SEITEN", "nur diese Seiten drucken, etwa 2-3 oder 1,4"}},
            "  pedalo-cli [--data-folder DIR] print --db NAME \"LISTE\" --pdf DATEI.pdf\n"
            "  pedalo-cli [--data-folder DIR] print --db NAME \"LISTE\" --printer DRUCKER [--copies N] [--pages "
            "SEITEN]\n",
            [](CliCommands& commands, const QStringList& arguments) { return commands.print(arguments); }},
        {"export", "", "schreibt alle Teilnehmer mit Platz als CSV-Datei",
            {databaseOption, {"csv", "DATEI.csv", "die CSV-Datei", true}},
            "  pedalo-cli [--data-folder DIR] export --db NAME --csv DATEI.csv\n",
            [](CliCommands& commands, const QStringList& arguments) { return commands.exportCsv(arguments); }},
        {"statistics", "", "schreibt die Aufgabenauswertung (Fehler je Aufgabe und Altersgruppe) als CSV-Datei",
            {databaseOption, {"csv", "DATEI.csv", "die CSV-Datei", true}},
            "  pedalo-cli [--data-folder DIR] statistics --db NAME --csv DATEI.csv\n",
            [](CliCommands& commands, const QStringList& arguments) { return commands.statistics(arguments); }},
        {"certificates", "", "schreibt eine Urkunde je ausgewähltem Teilnehmer als PDF oder druckt sie",
            {databaseOption, {"template", "FORMULAR.fr3", "Urkundenvorlage (sonst \"Urkunde Pedalo.fr3\")"},
                {"group", "GRUPPE", "nur diese Altersgruppe"}, {"class", "KLASSE", "nur diese Klasse"},
                {"from", "NR", "ab dieser Startnummer"}, {"to", "NR", "bis zu dieser Startnummer"},
                {"also-without-result", nullptr, "auch Teilnehmer ohne Ergebnis (sonst nur, wer gefahren ist)"},
                {"pdf", "DATEI.pdf", "die PDF-Datei (oder --printer)"},
                {"printer", "DRUCKER", "auf diesem Drucker drucken, mit seiner eingestellten Druckposition (oder --pdf)"},
                {"copies", "N", "so viele Exemplare drucken (sonst eines)"},
                {"pages", "SEITEN", "nur diese Urkunden drucken, etwa 2-3 oder 1,4"}},
            "  pedalo-cli [--data-folder DIR] certificates --db NAME [--template FORMULAR.fr3] [--group GRUPPE]\n"
            "             [--class KLASSE] [--from NR] [--to NR] [--also-without-result]\n"
            "             --pdf DATEI.pdf | --printer DRUCKER [--copies N] [--pages SEITEN]\n",
            [](CliCommands& commands, const QStringList& arguments) { return commands.certificates(arguments); }},
        {"display", "", "zeigt die Ergebnislisten im Browser, bis es mit Strg+C beendet wird",
            {databaseOption, {"port", "N", "der Port des Webservers (Vorgabe 8080; 0: ein freier)"},
                {"groups", "GRUPPEN", "nur diese Altersgruppen, durch Kommas getrennt (sonst alle)"}},
            "  pedalo-cli [--data-folder DIR] display --db NAME [--port N] [--groups M1,W1,...]\n",
            [](CliCommands& commands, const QStringList& arguments) { return commands.display(arguments); }},
        {"backup", "", "sichert ein Turnier als Zip-Archiv",
            {databaseOption, {"to", "DATEI.zip", "das Archiv (sonst im Sicherungsordner)"}},
            "  pedalo-cli [--data-folder DIR] backup --db NAME [--to DATEI.zip]\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return BackupCommands::backup(commands, arguments);
            }},
        {"restore", "DATEI.zip|DATEI.kwz|DATEI.bkp", "holt ein gesichertes Turnier zurück", {},
            "  pedalo-cli [--data-folder DIR] restore DATEI.zip|DATEI.kwz|DATEI.bkp\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return BackupCommands::restore(commands, arguments);
            },
            true},
        {"push", "", "überträgt ein Turnier des Datenordners als neues Turnier auf einen Server",
            {databaseOption, {"server", "VERBINDUNG", "der Server: \"host=… dbname=… user=…\"", true},
                {"as", "NAME", "der Name auf dem Server (sonst der des Turniers)"}},
            "  pedalo-cli [--data-folder DIR] push --db NAME --server \"host=… dbname=… user=…\" [--as NAME]\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return TransferCommands::push(commands, arguments);
            },
            true},
        {"pull", "", "holt ein Turnier von einem Server in einen neuen Ordner des Datenordners",
            {{"server", "VERBINDUNG", "der Server: \"host=… dbname=… user=…\"", true},
                {"db", "NAME", "das Turnier auf dem Server", true},
                {"as", "NAME", "der Name des neuen Ordners (sonst der des Turniers)"}},
            "  pedalo-cli [--data-folder DIR] pull --server \"host=… dbname=… user=…\" --db NAME [--as NAME]\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return TransferCommands::pull(commands, arguments);
            },
            true},
        {"password", "", "setzt, ändert oder löscht das Kennwort eines Turniers",
            {databaseOption, {"clear", nullptr, "den Kennwortschutz entfernen"}},
            "  pedalo-cli [--data-folder DIR] password --db NAME [--clear]\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return MaintenanceCommands::password(commands, arguments);
            },
            true},
        {"repair", "", "führt die drei Reparaturschritte an einem Turnier aus", {databaseOption},
            "  pedalo-cli [--data-folder DIR] repair --db NAME\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return MaintenanceCommands::repair(commands, arguments);
            },
            true},
        {"expired", "",
            "listet die Turniere, deren Löschdatum für Schülerdaten überschritten ist (Rückgabewert 1, "
            "wenn es welche gibt)",
            {}, "  pedalo-cli [--data-folder DIR] expired\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return PrivacyCommands::expired(commands, arguments);
            }},
        {"anonymise", "", "ersetzt die Namen eines Turniers durch Startnummern und entfernt Jahrgang und Anschrift",
            {databaseOption, {"backup", nullptr, "vorher eine Sicherungsdatei im Sicherungsordner anlegen"}},
            "  pedalo-cli [--data-folder DIR] anonymise --db NAME [--backup]\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return PrivacyCommands::anonymise(commands, arguments);
            }},
        {"info", "", "schreibt alle gespeicherten Daten eines Teilnehmers als PDF (Auskunft für die Eltern)",
            {databaseOption, {"number", "NR", "die Startnummer", true}, {"pdf", "DATEI.pdf", "die PDF-Datei", true}},
            "  pedalo-cli [--data-folder DIR] info --db NAME --number NR --pdf DATEI.pdf\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return PrivacyCommands::info(commands, arguments);
            }},
        {"passwd", "admin|program", "setzt oder löscht ein Zugangskennwort",
            {{"clear", nullptr, "das Kennwort löschen"}}, "  pedalo-cli passwd admin|program [--clear]\n",
            [](CliCommands& commands, const QStringList& arguments) { return commands.passwd(arguments); }},
        {"server", "init",
            "richtet auf diesem Rechner den PostgreSQL-Server für mehrere Stationen ein (als root oder postgres)",
            {{"database", "NAME", "die Datenbank der Turniere (sonst pedalo)"},
                {"user", "NAME", "die Rolle, mit der sich die Stationen anmelden (sonst pedalo)"},
                {"network", "NETZ", "das Netz der Stationen, etwa 192.168.1.0/24 (sonst die Netze dieses Rechners)"},
                {"password-prompt", nullptr, "das Kennwort der Rolle abfragen (sonst wird eines erzeugt)"},
                {"config-dir", "DIR", "der Cluster mit den Einstellungen in diesem Ordner (von mehreren)"},
                {"data-dir", "DIR", "der laufende Server mit diesem Datenordner"},
                {"host", "HOST", "der Server an diesem Socket-Ordner oder Rechner"},
                {"port", "PORT", "der Server an diesem Port"},
                {"certificate", "DATEI", "das Zertifikat für TLS (sonst das des Pakets ssl-cert)"},
                {"key", "DATEI", "der Schlüssel zum Zertifikat"}},
            "  pedalo-cli server init [--database NAME] [--user NAME] [--network NETZ] [--password-prompt]\n"
            "             [--config-dir DIR | --data-dir DIR | --host HOST --port PORT]\n",
            [](CliCommands& commands, const QStringList& arguments) {
                return ServerCommands::server(commands, arguments);
            }},
        {"help", "[BEFEHL]", "zeigt die Hilfe zu einem Befehl", {}, "", nullptr},
    };
    return table;
}

const QStringList& CliArguments::valueOptions()
{
    // Collected once from the table. An option that several commands share, such as --date of new
    // and recalc, enters once. --data-folder and --wait are not among them: parse() moves them
    // into fields of their own, so they don't appear in a command's arguments.
    static const QStringList flags = [] {
        QStringList result;
        for (const Command& command : commands()) {
            for (const Option& option : command.options) {
                const QString flag = QStringLiteral("--") + QLatin1String(option.name);
                if (option.valueName && !result.contains(flag))
                    result << flag;
            }
        }
        return result;
    }();
    return flags;
}

// Compares exactly, with case: "Backup" finds nothing and gives null. The result points into the
// static table and is not to be deleted.
const CliArguments::Command* CliArguments::command(const QString& name)
{
    for (const Command& command : commands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

CliArguments::Parsed CliArguments::parse(const QStringList& arguments)
{
    Parsed parsed;
    // First the options before the command; everything from the command on is the command's.
    QCommandLineParser global;
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringLiteral("help"), QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    global.addOption(toParserOption(dataFolderOption));
    global.addOption(toParserOption(serverOption));
    global.addOption(toParserOption(waitOption));
    global.addOption(help);
    global.addOption(version);
    if (!global.parse(QStringList(QStringLiteral("pedalo-cli")) + arguments)) {
        parsed.error = refusal(global, arguments, {dataFolderOption, serverOption, waitOption});
        return parsed;
    }
    parsed.dataFolder = global.value(QLatin1String(dataFolderOption.name));
    if (global.isSet(QLatin1String(serverOption.name)))
        parsed.server = global.value(QLatin1String(serverOption.name));
    if (global.isSet(QLatin1String(waitOption.name)))
        parsed.wait = global.value(QLatin1String(waitOption.name));
    parsed.help = global.isSet(help);
    parsed.version = global.isSet(version);
    QStringList rest = global.positionalArguments();
    if (parsed.help || parsed.version || rest.isEmpty())
        return parsed;

    const QString name = rest.takeFirst();
    const Command* command = CliArguments::command(name);
    if (!command) {
        parsed.error = QStringLiteral("Unbekannter Befehl: ") + name;
        return parsed;
    }
    QCommandLineParser parser;
    // "--" ends the options, so that a file whose name begins with a dash can still be given.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QList<Option> options = command->options;
    options.append(dataFolderOption);
    // push and pull name the server they copy to or from themselves; it is not the run's.
    const bool ownServer = std::any_of(options.cbegin(), options.cend(),
        [](const Option& option) { return QLatin1String(option.name) == QLatin1String(serverOption.name); });
    if (!ownServer)
        options.append(serverOption);
    options.append(waitOption);
    for (const Option& option : std::as_const(options))
        parser.addOption(toParserOption(option));
    parser.addOption(help);
    if (!parser.parse(QStringList(QStringLiteral("pedalo-cli")) + rest)) {
        parsed.error = refusal(parser, rest, options);
        return parsed;
    }
    if (parser.isSet(help)) {
        parsed.help = true;
        parsed.command = QStringLiteral("help");
        parsed.arguments = {name};
        return parsed;
    }
    if (parser.isSet(QLatin1String(dataFolderOption.name)))
        parsed.dataFolder = parser.value(QLatin1String(dataFolderOption.name));
    if (!ownServer && parser.isSet(QLatin1String(serverOption.name)))
        parsed.server = parser.value(QLatin1String(serverOption.name));
    if (parser.isSet(QLatin1String(waitOption.name)))
        parsed.wait = parser.value(QLatin1String(waitOption.name));
    parsed.command = name;
    for (const Option& option : std::as_const(command->options)) {
        const QString optionName = QLatin1String(option.name);
        if (!parser.isSet(optionName))
            continue;
        parsed.arguments << QStringLiteral("--") + optionName;
        if (option.valueName)
            parsed.arguments << parser.value(optionName);
    }
    parsed.arguments << parser.positionalArguments();
    return parsed;
}

QString CliArguments::helpText(const Command& command)
{
    QString usage = QStringLiteral("pedalo-cli [--data-folder DIR | --server VERBINDUNG] [--wait SEKUNDEN] ")
        + QLatin1String(command.name);
    QString lines;
    for (const Option& option : command.options) {
        const QString flag = QStringLiteral("--") + QLatin1String(option.name)
            + (option.valueName ? QLatin1Char(' ') + QString::fromUtf8(option.valueName) : QString());
        usage += QLatin1Char(' ') + (option.required ? flag : QLatin1Char('[') + flag + QLatin1Char(']'));
        lines += QStringLiteral("  %1  %2\n").arg(flag, -28).arg(QString::fromUtf8(option.description));
    }
    if (*command.arguments)
        usage += QLatin1Char(' ') + QString::fromUtf8(command.arguments);
    if (command.folderOnly)
        usage.replace(QStringLiteral(" | --server VERBINDUNG"), QString());
    return QStringLiteral("Aufruf: ") + usage + QStringLiteral("\n\n") + QString::fromUtf8(command.description)
        + QStringLiteral(".\n") + (lines.isEmpty() ? QString() : QStringLiteral("\nOptionen:\n") + lines);
}

QStringList CliArguments::completionWords(const QString& name)
{
    QStringList words;
    if (name.isEmpty()) {
        for (const Command& command : commands())
            words << QLatin1String(command.name);
        return words << QStringLiteral("--data-folder") << QStringLiteral("--server") << QStringLiteral("--wait")
                     << QStringLiteral("--help") << QStringLiteral("--version");
    }
    if (const Command* command = CliArguments::command(name)) {
        for (const Option& option : command->options)
            words << QStringLiteral("--") + QLatin1String(option.name);
        words << QStringLiteral("--help");
    }
    return words;
}
