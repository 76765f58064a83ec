#include "data/ParticipantMerge.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "data/engine/Table.h"
#include "environment/ProgramEnvironment.h"
#include "print/ListCatalog.h"
#include "print/ListPrint.h"
#include "print/ResultExport.h"
#include "print/certificate/CertificatePrint.h"
#include "print/gui/designer/DesignerSample.h"
#include "status/LiveDisplayContent.h"
#include "status/ResultPrintMarks.h"
#include "status/StatusCounter.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"

#include <QTest>
#include <functional>

namespace {
const QString tournamentName = QStringLiteral("Radfahrturnier");
const QDate tournamentDay(2026, 6, 12);

// What a list, query or export gives, as lines to compare: every text and value in its order.
using Output = std::function<QStringList(TournamentData&)>;

struct Case
{
    QString name;
    Output output;
};

// Every value with its type, so that a count read as text or a time read as a whole number
// differs too. Column names match in any case, as the program reads them.
QStringList typedRows(const std::optional<ListRows>& rows, const QString& error)
{
    if (!rows)
        return {QStringLiteral("failed: ") + error};
    QStringList lines {rows->columns.join(QLatin1Char('|')).toLower()};
    for (const QVariantList& row : rows->rows) {
        QStringList cells;
        for (const QVariant& value : row) {
            cells << (value.isNull()
                    ? QStringLiteral("NULL")
                    : QString::fromLatin1(value.metaType().name()) + QLatin1Char(':') + value.toString());
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

QStringList query(TournamentData& data, const QString& sql, const QVariantList& params = {})
{
    QString error;
    const std::optional<ListRows> rows = data.lists().load(sql, params, &error);
    return typedRows(rows, error);
}

// Every text of a printed list, page after page, or what refused it.
QStringList printed(TournamentData& data, const QString& title, const QStringList& groups = {})
{
    CommandResult result;
    const std::unique_ptr<ReportGenerator> generator
        = ListPrint::prepare(data, *ListCatalog::find(title), groups, result);
    if (!generator)
        return {QStringLiteral("refused: ") + result.text()};
    generator->generateAll();
    QStringList texts;
    for (const ReportPage& page : generator->prepared().pages)
        texts << QStringLiteral("-- page") << page.texts();
    return texts;
}

QStringList certificates(TournamentData& data, const CertificateSelection& selection)
{
    QString error;
    const auto pages = CertificatePrint::prepare(
        data, data.environment().formsFolder() + TournamentData::defaultCertificateFile(), selection, &error);
    if (!pages)
        return {QStringLiteral("failed: ") + error};
    QStringList texts;
    for (const CertificatePage& page : *pages) {
        texts << QStringLiteral("-- page");
        for (const CertificateObject& object : page.objects)
            texts << object.name + QLatin1Char('=') + object.text;
    }
    return texts;
}

CertificateSelection selection(const QString& className, const QString& sex, bool withoutResult)
{
    CertificateSelection chosen;
    chosen.className = className;
    chosen.sex = sex;
    chosen.withoutResult = withoutResult;
    return chosen;
}

QStringList exported(TournamentData& data)
{
    const QString fileName = data.environment().dataFolder() + QStringLiteral("ergebnisse.csv");
    const CommandResult result = ResultExport::write(data, fileName, CsvFile::Existing::Replace);
    QFile file(fileName);
    if (!result.succeeded() || !file.open(QIODevice::ReadOnly))
        return {QStringLiteral("failed: ") + result.text()};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    file.close();
    file.remove();
    return lines;
}

QStringList statusLines(TournamentData& data)
{
    QString error;
    const std::optional<TournamentStatus> status = StatusCounter::count(data.lists(), &error);
    if (!status)
        return {QStringLiteral("failed: ") + error};
    QStringList lines {QStringLiteral("%1 of %2").arg(status->ridden).arg(status->riders)};
    for (const auto* grouping : {&status->groups, &status->classes}) {
        lines << QStringLiteral("--");
        for (const TournamentStatus::Line& line : *grouping)
            lines << QStringLiteral("%1: %2 of %3").arg(line.name).arg(line.ridden).arg(line.riders);
    }
    return lines;
}

QStringList waiting(TournamentData& data, StatusCounter::Grouping grouping, const QString& name)
{
    QString error;
    return typedRows(StatusCounter::waiting(data.lists(), grouping, name, &error), error);
}

QStringList display(TournamentData& data)
{
    QString error;
    const QStringList groups {
        QStringLiteral("M 3"), QStringLiteral("W 3"), QStringLiteral("W 2"), QStringLiteral("M 1"), QString()};
    const std::optional<LiveDisplayContent> content
        = LiveDisplayContent::generate(data.lists(), groups, PublicName::Names::Abbreviated, &error);
    if (!content)
        return {QStringLiteral("failed: ") + error};
    QStringList lines;
    for (const LiveDisplayContent::Group& group : content->groups) {
        lines << QStringLiteral("-- %1, %2 waiting").arg(group.heading).arg(group.waiting);
        for (const LiveDisplayContent::Row& row : group.rows)
            lines << QStringList {row.place, row.name, row.points, row.time}.join(QLatin1Char('|'));
    }
    return lines;
}

QStringList fingerprints(TournamentData& data)
{
    QString error;
    const std::optional<ResultPrintMarks::Fingerprints> marks = ResultPrintMarks::current(data.lists(), &error);
    if (!marks)
        return {QStringLiteral("failed: ") + error};
    QStringList lines;
    for (auto it = marks->cbegin(); it != marks->cend(); ++it)
        lines << it.key() + QLatin1Char('=') + it.value();
    lines.sort();
    return lines;
}

QStringList choices(TournamentData& data)
{
    TournamentLists& lists = data.lists();
    const CommandResult results[] {lists.loadClasses(), lists.loadSchools(), lists.loadGroups()};
    for (const CommandResult& result : results) {
        if (!result.succeeded())
            return {QStringLiteral("failed: ") + result.text()};
    }
    QStringList lines {QStringLiteral("-- classes")};
    lines << lists.classes() << QStringLiteral("-- schools") << lists.schools() << QStringLiteral("-- groups")
          << lists.groups() << QStringLiteral("ungrouped %1").arg(lists.ungrouped());
    return lines;
}

QStringList samples(TournamentData& data)
{
    QStringList labels;
    for (const DesignerSample& sample : DesignerSample::all(data.environment(), &data, 6))
        labels << sample.label;
    return labels;
}

QStringList storedNames(TournamentData& data)
{
    const std::optional<QSet<QString>> names = ParticipantMerge::storedNames(data);
    if (!names)
        return {QStringLiteral("failed")};
    QStringList lines(names->cbegin(), names->cend());
    lines.sort();
    return lines;
}

const QList<Case>& cases()
{
    static const QList<Case> list = [] {
        QList<Case> all;
        for (const ListEntry& entry : ListCatalog::entries()) {
            const QString title = entry.title;
            all.append({title, [title](TournamentData& data) { return printed(data, title); }});
            if (entry.kind != ListKind::TaskStatistics) {
                all.append({title + QStringLiteral(" (rows)"), [title](TournamentData& data) {
                                return query(data, ListCatalog::sql(*ListCatalog::find(title)));
                            }});
            }
        }
        all.append({QStringLiteral("Auswertung nach Altersgruppen, chosen groups"), [](TournamentData& data) {
                        return printed(data, QStringLiteral("Auswertung nach Altersgruppen"),
                            {QStringLiteral("W 2"), QStringLiteral("M 3"), QStringLiteral("W 1")});
                    }});
        all.append({QStringLiteral("certificates of riders"),
            [](TournamentData& data) { return certificates(data, selection({}, {}, false)); }});
        all.append({QStringLiteral("certificates of everybody"),
            [](TournamentData& data) { return certificates(data, selection({}, {}, true)); }});
        all.append({QStringLiteral("certificates of girls in 4b"),
            [](TournamentData& data) { return certificates(data, selection(QStringLiteral("4b"), "W", true)); }});
        all.append({QStringLiteral("certificate rows"), [](TournamentData& data) {
                        const CertificatePrint::Batch batch = CertificatePrint::batchQuery(selection({}, {}, true));
                        return query(data, batch.sql, batch.params);
                    }});
        all.append({QStringLiteral("result export"), exported});
        all.append({QStringLiteral("tournament status"), statusLines});
        all.append({QStringLiteral("waiting in group W 1"), [](TournamentData& data) {
                        return waiting(data, StatusCounter::Grouping::AgeGroup, QStringLiteral("W 1"));
                    }});
        all.append({QStringLiteral("waiting without group"),
            [](TournamentData& data) { return waiting(data, StatusCounter::Grouping::AgeGroup, QString()); }});
        all.append({QStringLiteral("waiting without class"),
            [](TournamentData& data) { return waiting(data, StatusCounter::Grouping::Class, QString()); }});
        all.append({QStringLiteral("live display"), display});
        all.append({QStringLiteral("printed-list fingerprints"), fingerprints});
        all.append({QStringLiteral("classes, schools and groups"), choices});
        all.append({QStringLiteral("designer samples"), samples});
        all.append({QStringLiteral("stored names"), storedNames});
        return all;
    }();
    return list;
}

// A rider of the fixture: umlauts and their spellings, equal names in any case, shared places,
// riders without time, without result, without class and without sex, both sexes and three
// birth years.
struct Rider
{
    const char* surname;
    const char* firstName;
    const char* className;
    const char* sex;
    int birthYear;
    QVariantHash results;
};

const QList<Rider>& riders()
{
    static const QList<Rider> list {
        {"Müller", "Jörg", "4a", "M", 2016, {{"A1", 2}, {"Zeit_S", 41.5}, {"Schule", "Süd"}}},
        {"Mueller", "Jan", "4a", "M", 2016, {{"A1", 2}, {"Zeit_S", 41.5}, {"Schule", "Nord"}}},
        {"Muller", "Ömer", "4b", "M", 2016, {{"A1", 0}}},
        {"Öztürk", "Ärzu", "4b", "W", 2015, {{"A1", 1}, {"Zeit_S", 39.0}, {"Schule", "Süd"}}},
        {"Özdemir", "Ayşe", "3a", "W", 2017, {{"A2", 3}, {"Zeit_S", 50.25}}},
        {"Schmidt", "Anna", "3a", "W", 2017, {}},
        {"Schmidt", "Anna", "3b", "W", 2017, {{"A2", 3}, {"Zeit_S", 50.25}}},
        {"schmidt", "anna", "3b", "W", 2017, {{"A2", 3}, {"Zeit_S", 50.25}}},
        {"Äbel", "Lena", "", "W", 2018, {{"A3", 1}, {"Zeit_S", 60}}},
        {"Abel", "Lara", "", "W", 2018, {{"A3", 1}, {"Zeit_S", 60}}},
        {"Zander", "Tom", "2c", "M", 2018, {{"Zeit_S", 45}}},
        {"Weiß", "Kai", "2c", "", 2018, {{"A1", 4}}},
        {"de Vries", "Luca", "2c", "M", 2018, {{"A8", 5}, {"Punkte_FKontrolle", 1}, {"Zeit_S", 45}}},
        {"Strauß", "Eva", "4a", "W", 2015, {{"A4", 10}, {"Zeit_S", 70.125}}},
        {"Strauss", "Emil", "4a", "M", 2015, {{"Zahl", 3}, {"Zeit_S", 70.125}}},
        {"Bauer", "Nele", "4b", "W", 2016, {{"A1", 0}, {"Zeit_S", 40}}},
        {"Baum", "Nils", "4b", "M", 2016, {{"A1", 0}, {"Zeit_S", 40}}},
        {"Ahrens", "Nina", "4b", "W", 2016, {{"A1", 0}, {"Zeit_S", 40}}},
        {"Ulrich", "Paul", "3a", "M", 2017, {}},
        {"Yılmaz", "Can", "", "", 2017, {}},
    };
    return list;
}
} // namespace

// Every printed list, export and count the program reads with its own SQL gives the same rows in
// the same order from a tournament in a data folder and from one on a server holding the same
// riders.
class TestListsOnBothEngines : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

    static ServerAddress address()
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), "pedalo_listen", server.superuser()};
    }

    static bool open(bool onServer)
    {
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = onServer;
        env.server = address();
        env.run.databaseName = tournamentName;
        return prompter().passes(tournamentData().openDatabase(false));
    }

    static bool fill()
    {
        TournamentData& data = tournamentData();
        data.settings().organizer = QStringLiteral("Grundschule Süd");
        data.settings().setDate(tournamentDay);
        if (!data.settings().save())
            return false;
        for (const Rider& rider : riders()) {
            QVariantHash values = rider.results;
            values.insert(QStringLiteral("Klasse"), QString::fromUtf8(rider.className));
            values.insert(QStringLiteral("Geschlecht"), QString::fromUtf8(rider.sex));
            values.insert(QStringLiteral("Jahrgang"), rider.birthYear);
            if (!Tournament::add(
                    data.table(), QString::fromUtf8(rider.surname), QString::fromUtf8(rider.firstName), values)) {
                return false;
            }
        }
        return true;
    }

    static QStringList outputOn(bool onServer, const Output& output)
    {
        if (!open(onServer))
            return {QStringLiteral("not opened")};
        const QStringList lines = output(tournamentData());
        tournamentData().closeDatabase();
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE pedalo_listen", &error), qPrintable(error));
        m_home = new TournamentHome;
        ScriptedPrompter prompter;
        Tournament::create(tournamentName, tournamentDay.toString("dd.MM.yyyy"));
        QVERIFY(open(false));
        QVERIFY(fill());
        tournamentData().closeDatabase();
        QVERIFY(prompter.passes(tournamentData().createServerDatabase(address(), tournamentName, tournamentDay)));
        QVERIFY(open(true));
        QVERIFY(fill());
        tournamentData().closeDatabase();
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        programEnvironment().run.onServer = false;
        delete m_home;
    }

    void sameOnBothEngines_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(qPrintable(cases()[i].name)) << i;
    }
    void sameOnBothEngines()
    {
        QFETCH(int, index);
        ScriptedPrompter prompter;
        const QStringList inFile = outputOn(false, cases()[index].output);
        const QStringList onServer = outputOn(true, cases()[index].output);
        // A list without a line to print would compare equal however the engines read it.
        QVERIFY2(inFile.size() > 1, qPrintable(inFile.join('\n')));
        QCOMPARE(onServer, inFile);
    }
};

QTEST_MAIN(TestListsOnBothEngines)
#include "TestListsOnBothEngines.moc"
