#include "data/ParticipantCommands.h"
#include "data/TournamentData.h"
#include "status/ResultPrintMarks.h"
#include "status/StatusCounter.h"
#include "support/ScriptedPrompter.h"
#include "support/TournamentHome.h"

#include <QTest>

namespace {
// A line as "name riders/ridden", with "fertig" when complete.
QStringList lines(const QList<TournamentStatus::Line>& status)
{
    QStringList result;
    for (const TournamentStatus::Line& line : status)
        result << QStringLiteral("%1 %2/%3%4")
                      .arg(line.name)
                      .arg(line.riders)
                      .arg(line.ridden)
                      .arg(line.isComplete() ? QStringLiteral(" fertig") : QString());
    return result;
}

TournamentStatus counted()
{
    QString error;
    const std::optional<TournamentStatus> status = StatusCounter::count(tournamentData().lists(), &error);
    if (!status)
        qWarning("%s", qPrintable(error));
    return status.value_or(TournamentStatus());
}
} // namespace

class TestStatusCounter : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

    // Saved through the table, as the data sheet and the results window save: group and sums derived.
    static void rider(
        const QString& name, const QString& sex, int born, const QString& className, const QVariantHash& results = {})
    {
        QVariantHash values = results;
        values.insert(QStringLiteral("Geschlecht"), sex);
        values.insert(QStringLiteral("Jahrgang"), born);
        values.insert(QStringLiteral("Klasse"), className);
        QVERIFY(Tournament::add(tournamentData().table(), name, QStringLiteral("Kim"), values));
    }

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

    // What counts as ridden is what gives a place on the result list: any result at all, a
    // faultless run (every task 0, the sums stored empty) too.
    void riddenAsTheListsRankIt_data()
    {
        QTest::addColumn<QVariantHash>("results");
        QTest::addColumn<int>("ridden");
        QTest::newRow("nothing") << QVariantHash() << 0;
        QTest::newRow("points") << QVariantHash {{"A1", 2}} << 1;
        QTest::newRow("faultless") << QVariantHash {{"A1", 0}, {"A2", 0}} << 1;
        QTest::newRow("time only") << QVariantHash {{"Zeit_S", 17.5}} << 1;
        QTest::newRow("bicycle check only") << QVariantHash {{"Punkte_FKontrolle", 1}} << 1;
    }
    void riddenAsTheListsRankIt()
    {
        QFETCH(QVariantHash, results);
        QFETCH(int, ridden);
        rider(QStringLiteral("Weber"), QStringLiteral("W"), 2002, QStringLiteral("4b"), results);
        const TournamentStatus status = counted();
        QCOMPARE(status.riders, 1);
        QCOMPARE(status.ridden, ridden);
        QCOMPARE(status.groups.value(0).isComplete(), ridden == 1);
    }

    // Per age group and per class from the same riders; a group is complete once all of it has
    // ridden, an empty one never is.
    void countsPerGroupAndClass()
    {
        rider(QStringLiteral("A"), QStringLiteral("W"), 2002, QStringLiteral("4b"), {{"A1", 1}});
        rider(QStringLiteral("B"), QStringLiteral("W"), 2002, QStringLiteral("4a"), {{"Zeit_S", 20.0}});
        rider(QStringLiteral("C"), QStringLiteral("M"), 2002, QStringLiteral("4a"), {{"A3", 2}});
        rider(QStringLiteral("D"), QStringLiteral("M"), 2002, QStringLiteral("10a"));
        rider(QStringLiteral("E"), QStringLiteral("M"), 2000, QStringLiteral("4a"));
        rider(QStringLiteral("F"), QString(), 2000, QString(), {{"A1", 0}});
        const TournamentStatus status = counted();
        // Classes in the order a teacher reads them, those without one last.
        QCOMPARE(lines(status.groups), QStringList({"M 1 2/1", "M 2 1/0", "W 1 2/2 fertig", " 1/1 fertig"}));
        QCOMPARE(lines(status.classes), QStringList({"4a 3/2", "4b 1/1 fertig", "10a 1/0", " 1/1 fertig"}));
        QCOMPARE(status.riders, 6);
        QCOMPARE(status.ridden, 4);
        QCOMPARE(status.completeGroups(), QStringList({"W 1", ""}));
    }

    // Every change the data layer makes is seen at the next count: a save, clearing all results,
    // deleting a class.
    void followsSavesAndClearing()
    {
        rider(QStringLiteral("A"), QStringLiteral("W"), 2002, QStringLiteral("4b"));
        rider(QStringLiteral("B"), QStringLiteral("W"), 2002, QStringLiteral("4a"), {{"A1", 3}});
        QCOMPARE(lines(counted().groups), QStringList({"W 1 2/1"}));

        Table& table = tournamentData().table();
        table.first();
        QVERIFY(table.edit());
        QVERIFY(table.setValue(QStringLiteral("A2"), 1));
        QVERIFY(table.post());
        QCOMPARE(lines(counted().groups), QStringList({"W 1 2/2 fertig"}));

        QString error;
        QVERIFY2(ParticipantCommands(tournamentData()).clearAllResults(&error), qPrintable(error));
        QCOMPARE(lines(counted().groups), QStringList({"W 1 2/0"}));
        QVERIFY2(ParticipantCommands(tournamentData()).clearClass(QStringLiteral("4a"), &error), qPrintable(error));
        QCOMPARE(lines(counted().classes), QStringList({"4b 1/0"}));
        QVERIFY2(ParticipantCommands(tournamentData()).clearClass(QStringLiteral("4b"), &error), qPrintable(error));
        QVERIFY(counted().groups.isEmpty());
    }

    // The names of who still has to ride, of one group or class only, by name; a value with a
    // quote is bound, not pasted into the statement.
    void waitingNames()
    {
        rider(QStringLiteral("Zorn"), QStringLiteral("W"), 2002, QStringLiteral("4'b"));
        rider(QStringLiteral("Abel"), QStringLiteral("W"), 2002, QStringLiteral("4'b"));
        rider(QStringLiteral("Mai"), QStringLiteral("W"), 2002, QStringLiteral("4'b"), {{"A1", 1}});
        rider(QStringLiteral("Kurz"), QStringLiteral("M"), 2002, QStringLiteral("4a"));
        const auto names = [](StatusCounter::Grouping grouping, const QString& name) {
            QStringList result;
            const std::optional<ListRows> rows = StatusCounter::waiting(tournamentData().lists(), grouping, name);
            for (int row = 0; rows && row < rows->rows.size(); ++row)
                result << rows->value(row, QStringLiteral("Name")).toString();
            return result;
        };
        QCOMPARE(names(StatusCounter::Grouping::AgeGroup, QStringLiteral("W 1")), QStringList({"Abel", "Zorn"}));
        QCOMPARE(names(StatusCounter::Grouping::Class, QStringLiteral("4'b")), QStringList({"Abel", "Zorn"}));
        QCOMPARE(names(StatusCounter::Grouping::Class, QStringLiteral("4a")), QStringList({"Kurz"}));
    }

    // A group's mark changes with what its result list prints, and only with that; the marks of
    // other groups stay when one is noted as printed.
    void printMarksTellChangedGroups()
    {
        rider(QStringLiteral("A"), QStringLiteral("W"), 2002, QStringLiteral("4b"), {{"A1", 1}});
        rider(QStringLiteral("B"), QStringLiteral("M"), 2002, QStringLiteral("4a"), {{"A1", 2}});
        const QString ini = tournamentData().settings().iniFileName;
        const QStringList order {"M 1", "W 1"};
        const auto now = [] { return ResultPrintMarks::current(tournamentData().lists()).value(); };
        QCOMPARE(ResultPrintMarks::changed(now(), ResultPrintMarks::stored(ini), order), order);
        QVERIFY(ResultPrintMarks::store(ini, {"W 1"}, now()));
        QCOMPARE(ResultPrintMarks::changed(now(), ResultPrintMarks::stored(ini), order), QStringList({"M 1"}));
        QVERIFY(ResultPrintMarks::store(ini, {"M 1"}, now()));
        QCOMPARE(ResultPrintMarks::changed(now(), ResultPrintMarks::stored(ini), order), QStringList());

        // A result cleared (null) is a change, as is a new time.
        Table& table = tournamentData().table();
        table.first();
        QVERIFY(table.edit());
        QVERIFY(table.setValue(QStringLiteral("Zeit_S"), 18.25));
        QVERIFY(table.post());
        QCOMPARE(ResultPrintMarks::changed(now(), ResultPrintMarks::stored(ini), order), QStringList({"W 1"}));
        // The tournament settings keep the marks when they are saved.
        QVERIFY(tournamentData().settings().save());
        QCOMPARE(ResultPrintMarks::stored(ini).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestStatusCounter)
#include "TestStatusCounter.moc"
