#include "data/TournamentData.h"
#include "platform/CommandResult.h"
#include "print/ListPrint.h"
#include "print/TaskStatistics.h"
#include "support/ScriptedPrompter.h"
#include "support/TournamentHome.h"

#include <QFile>
#include <QTest>

namespace {
// A rider as a case gives it: "group|field=value,...", the group without its blank ("M1"), "-"
// for a rider without a group; no fields for one who has not ridden.
void insert(const QStringList& riders)
{
    for (const QString& rider : riders) {
        const QString groupText = rider.section(QLatin1Char('|'), 0, 0);
        const QVariant group = groupText == QLatin1String("-")
            ? QVariant()
            : QVariant(groupText.left(1) + QLatin1Char(' ') + groupText.mid(1));
        QStringList columns {QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Gruppe")};
        QVariantList values {QStringLiteral("Rad"), QStringLiteral("Kim"), group};
        const QString fields = rider.section(QLatin1Char('|'), 1);
        for (const QString& field : fields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            columns << field.section(QLatin1Char('='), 0, 0);
            const QString value = field.section(QLatin1Char('='), 1);
            values << (value.contains(QLatin1Char('.')) ? QVariant(value.toDouble()) : QVariant(value.toInt()));
        }
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        QVERIFY(
            tournamentData().query().exec(QStringLiteral("INSERT INTO turnierdaten (") + columns.join(QLatin1Char(','))
                    + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                values));
    }
}

const TaskStatistics::Group* findGroup(const TaskStatistics& statistics, const QString& heading)
{
    for (const TaskStatistics::Group& group : statistics.groups) {
        if (TaskStatistics::heading(group) == heading)
            return &group;
    }
    return nullptr;
}

const TaskStatistics::Line* findLine(const TaskStatistics::Group& group, const QString& field)
{
    for (const TaskStatistics::Line& line : group.lines) {
        if (line.field == field)
            return &line;
    }
    return nullptr;
}

QStringList csvLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {QStringLiteral("no byte order mark")};
    return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
} // namespace

class TestTaskStatistics : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

private slots:
    void init()
    {
        m_home = new TournamentHome;
        QVERIFY(Tournament::createAndOpen(QStringLiteral("Turnier")));
    }
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
    }

    // Riders, average, riders with faults and the most frequent fault of one task in one group,
    // from riders whose sums are known; only who has ridden counts.
    void figuresOfATask_data()
    {
        QTest::addColumn<QStringList>("riders");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("average");
        QTest::addColumn<int>("withFaults");
        QTest::addColumn<int>("mostFrequent");

        QTest::newRow("average and share") << QStringList {"M1|A1=2", "M1|A1=0", "M1|A1=4"} << "Gruppe  M 1"
                                           << "A1" << 3 << 2.0 << 2 << 4;
        QTest::newRow("most frequent") << QStringList {"M1|A4=2", "M1|A4=2", "M1|A4=10", "M1|A4=0"} << "Gruppe  M 1"
                                       << "A4" << 4 << 3.5 << 3 << 2;
        QTest::newRow("as frequent: the higher") << QStringList {"M1|A8=1", "M1|A8=3"} << "Gruppe  M 1"
                                                 << "A8" << 2 << 2.0 << 2 << 3;
        QTest::newRow("nobody with a fault") << QStringList {"M1|A2=0", "M1|A2=0"} << "Gruppe  M 1"
                                             << "A2" << 2 << 0.0 << 0 << 0;
        QTest::newRow("empty task counts as none") << QStringList {"M1|A2=1", "M1|A1=3"} << "Gruppe  M 1"
                                                   << "A1" << 2 << 1.5 << 1 << 3;
        QTest::newRow("not ridden left out") << QStringList {"M1|", "M1|A1=6"} << "Gruppe  M 1"
                                             << "A1" << 1 << 6.0 << 1 << 6;
        QTest::newRow("ridden with a time only") << QStringList {"M1|Zeit_S=12.5", "M1|A1=2"} << "Gruppe  M 1"
                                                 << "A1" << 2 << 1.0 << 1 << 2;
        QTest::newRow("per group") << QStringList {"M1|A3=2", "W1|A3=4", "W1|A3=4", "W1|A3=1"} << "Gruppe  W 1"
                                   << "A3" << 3 << 3.0 << 3 << 4;
        QTest::newRow("all groups together")
            << QStringList {"M1|A3=2", "W1|A3=4", "W2|A3=0", "M2|A3=2"} << "Alle Altersgruppen"
            << "A3" << 4 << 2.0 << 3 << 2;
        QTest::newRow("without a group") << QStringList {"-|A5=5", "M1|A5=1"} << "ohne Gruppe"
                                         << "A5" << 1 << 5.0 << 1 << 5;
        QTest::newRow("Zahl") << QStringList {"M1|Zahl=3", "M1|Zahl=1", "M1|Zahl=3", "M1|Zahl=0"} << "Gruppe  M 1"
                              << "Zahl" << 4 << 1.75 << 3 << 3;
        QTest::newRow("bicycle check") << QStringList {"M1|Punkte_FKontrolle=1", "M1|A1=2"} << "Gruppe  M 1"
                                       << "Punkte_FKontrolle" << 2 << 0.5 << 1 << 1;
    }
    void figuresOfATask()
    {
        QFETCH(QStringList, riders);
        QFETCH(QString, heading);
        QFETCH(QString, field);
        insert(riders);
        QString error;
        const std::optional<TaskStatistics> statistics = TaskStatistics::count(tournamentData().lists(), &error);
        QVERIFY2(statistics, qPrintable(error));
        const TaskStatistics::Group* group = findGroup(*statistics, heading);
        QVERIFY(group);
        QCOMPARE(group->lines.size(), 11);
        const TaskStatistics::Line* line = findLine(*group, field);
        QVERIFY(line);
        QTEST(line->riders, "count");
        QTEST(line->average, "average");
        QTEST(line->withFaults, "withFaults");
        QTEST(line->mostFrequentFault, "mostFrequent");
    }

    // The time: who has a time among those who have ridden, their average and the best.
    void figuresOfTheTime()
    {
        insert({"M1|A1=1,Zeit_S=10.5", "M1|Zeit_S=12.25", "M1|A1=2", "M1|", "W1|Zeit_S=9.0"});
        const std::optional<TaskStatistics> statistics = TaskStatistics::count(tournamentData().lists());
        QVERIFY(statistics);
        const TaskStatistics::Line* time = findLine(*findGroup(*statistics, "Gruppe  M 1"), "Zeit_S");
        QCOMPARE(findGroup(*statistics, "Gruppe  M 1")->riders, 3);
        QCOMPARE(time->label, QStringLiteral("Fahrzeit"));
        QCOMPARE(time->riders, 2);
        QCOMPARE(time->average, 11.375);
        QCOMPARE(time->bestTime, std::optional<double>(10.5));
        const TaskStatistics::Line* all = findLine(*findGroup(*statistics, "Alle Altersgruppen"), "Zeit_S");
        QCOMPARE(all->riders, 3);
        QCOMPARE(all->bestTime, std::optional<double>(9.0));
    }

    void groupsInReadingOrder()
    {
        insert({"W1|A1=1", "-|A1=1", "M2|A1=1", "M1|A1=1", "W2|"});
        const std::optional<TaskStatistics> statistics = TaskStatistics::count(tournamentData().lists());
        QVERIFY(statistics);
        QStringList headings;
        for (const TaskStatistics::Group& group : statistics->groups)
            headings << TaskStatistics::heading(group);
        QCOMPARE(
            headings, QStringList({"Gruppe  M 1", "Gruppe  M 2", "Gruppe  W 1", "ohne Gruppe", "Alle Altersgruppen"}));
        QCOMPARE(statistics->groups.first().lines.first().label, QStringLiteral("1.  Anfahren"));
        QCOMPARE(statistics->groups.first().lines.last().label, QStringLiteral("Fahrzeit"));
    }

    // Until someone has ridden there is nothing to evaluate: the page and the file say so, and no
    // file is written.
    void nobodyRiddenGivesTheMessage_data()
    {
        QTest::addColumn<QStringList>("riders");
        QTest::newRow("empty tournament") << QStringList {};
        QTest::newRow("nobody ridden") << QStringList {"M1|", "W1|"};
    }
    void nobodyRiddenGivesTheMessage()
    {
        QFETCH(QStringList, riders);
        insert(riders);
        CommandResult result;
        QVERIFY(!ListPrint::prepare(tournamentData(), *ListCatalog::find("Aufgabenauswertung"), result));
        ScriptedPrompter prompter;
        prompter.show(result);
        QCOMPARE(prompter.texts(), QStringList({"Es sind keine Ergebnisse vorhanden."}));
        const QString file = m_home->path() + "/auswertung.csv";
        const CommandResult written = TaskStatistics::writeCsv(tournamentData(), file, CsvFile::Existing::Replace);
        QCOMPARE(written.outcome, CommandResult::Outcome::Refused);
        QVERIFY(!QFile::exists(file));
    }

    // The page: one block per group, a line per task with its figures and a bar as long as the
    // share of riders with faults.
    void pageShowsFiguresAndBars()
    {
        insert({"M1|A1=2,Zeit_S=10.5", "M1|A1=0,Zeit_S=12", "M1|A1=4"});
        CommandResult result;
        const auto generator = ListPrint::prepare(tournamentData(), *ListCatalog::find("Aufgabenauswertung"), result);
        QVERIFY(generator);
        generator->generateAll();
        QCOMPARE(generator->pageCount(), 1);
        const ReportPage& page = generator->prepared().pages.first();
        const QStringList texts = page.texts();
        QVERIFY2(texts.contains("Aufgabenauswertung  –  Fehler je Aufgabe"), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("Gruppe  M 1  –  3 Fahrer"));
        // With one group there is no sum of all groups.
        QVERIFY(!texts.join('|').contains("Alle Altersgruppen"));
        const qsizetype first = texts.indexOf("1.  Anfahren");
        QCOMPARE(texts.mid(first, 5), QStringList({"1.  Anfahren", "3", "2,0", "67 %", "4 FP"}));
        const qsizetype second = texts.indexOf("2.  Spurbrett");
        QCOMPARE(texts.mid(second, 5), QStringList({"2.  Spurbrett", "3", "0,0", "0 %", "–"}));
        const qsizetype time = texts.indexOf("Fahrzeit");
        QCOMPARE(texts.mid(time, 5), QStringList({"Fahrzeit", "2", "11,25 s", "", "beste 10,5 s"}));

        // The bars: a pale track for each task, a dark bar of 2/3 of it for the first.
        QList<QRectF> bars;
        QList<QRectF> tracks;
        for (const ReportItem& item : page.items) {
            if (item.kind != ReportItem::Kind::Fill)
                continue;
            (item.color == QColor(225, 225, 225) ? tracks : bars) << item.rect;
        }
        QCOMPARE(tracks.size(), 10);
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first().width(), tracks.first().width() * 2.0 / 3.0);
        QCOMPARE(bars.first().topLeft(), tracks.first().topLeft());
    }

    // The file: a line per task and group with the figures in the spreadsheet's own number form;
    // cells escaped as in every export.
    void csvHoldsTheFigures()
    {
        insert({"M1|A1=2,Zeit_S=10.5", "M1|A1=0,Zeit_S=12.25", "M1|A1=4", "W1|A1=1"});
        // A group stored by hand that a spreadsheet would run as a formula.
        QVERIFY(tournamentData().query().exec(
            QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Gruppe, A1) VALUES ('Rad', 'Kim', '=1+1', 1)"),
            {}));
        const QString file = m_home->path() + "/auswertung.csv";
        const CommandResult result = TaskStatistics::writeCsv(tournamentData(), file, CsvFile::Existing::Replace);
        QCOMPARE(result.outcome, CommandResult::Outcome::Done);
        const QStringList lines = csvLines(file);
        QCOMPARE(lines.size(), 1 + 4 * 11);
        QCOMPARE(lines.first(),
            QStringLiteral("Altersgruppe;Aufgabe;Fahrer;Ø Fehlerpunkte;Fahrer mit Fehlern;Anteil mit Fehlern (%);"
                           "Häufigster Fehler (FP);Ø Zeit (s);Beste Zeit (s)"));
        const qsizetype group = lines.indexOf(QStringLiteral("M 1;1.  Anfahren;3;2;2;66,7;4;;"));
        QVERIFY2(group > 0, qPrintable(lines.join('\n')));
        QCOMPARE(lines.at(group + 1), QStringLiteral("M 1;2.  Spurbrett;3;0;0;0;–;;"));
        QCOMPARE(lines.at(group + 10), QStringLiteral("M 1;Fahrzeit;2;;;;;11,38;10,5"));
        QVERIFY(lines.contains(QStringLiteral("'=1+1;1.  Anfahren;1;1;1;100;1;;")));
        QVERIFY(lines.contains(QStringLiteral("W 1;Fahrzeit;0;;;;;;")));
        QCOMPARE(lines.at(34), QStringLiteral("Alle Altersgruppen;1.  Anfahren;5;1,6;4;80;1;;"));
        QCOMPARE(lines.at(44), QStringLiteral("Alle Altersgruppen;Fahrzeit;2;;;;;11,38;10,5"));
    }

    void csvKeepsAnExistingFileWhenAsked()
    {
        insert({"M1|A1=2"});
        const QString file = m_home->path() + "/auswertung.csv";
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("alt");
        existing.close();
        const CommandResult result = TaskStatistics::writeCsv(tournamentData(), file, CsvFile::Existing::Keep);
        QCOMPARE(result.outcome, CommandResult::Outcome::Failed);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("alt"));
    }
};

QTEST_MAIN(TestTaskStatistics)
#include "TestTaskStatistics.moc"
