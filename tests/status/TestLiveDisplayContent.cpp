#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "status/LiveDisplayContent.h"
#include "status/LiveDisplaySettings.h"
#include "support/TournamentHome.h"

#include <QLocale>
#include <QTest>

namespace {
// A row as "place|name|points|time".
QStringList rows(const LiveDisplayContent::Group& group)
{
    QStringList result;
    for (const LiveDisplayContent::Row& row : group.rows)
        result << QStringList({row.place, row.name, row.points, row.time}).join(QLatin1Char('|'));
    return result;
}

LiveDisplayContent generated(const QStringList& groups, PublicName::Names names = PublicName::Names::Abbreviated)
{
    QString error;
    const std::optional<LiveDisplayContent> content
        = LiveDisplayContent::generate(tournamentData().lists(), groups, names, &error);
    if (!content)
        qWarning("%s", qPrintable(error));
    return content.value_or(LiveDisplayContent());
}
} // namespace

// What the live display shows: the places of the result list, names as the public may see them,
// and the pages it turns through.
class TestLiveDisplayContent : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

    static void rider(const QString& surname, const QString& firstName, const QString& className, const QString& sex,
        const QVariantHash& results = {})
    {
        QVariantHash values = results;
        values.insert(QStringLiteral("Geschlecht"), sex);
        values.insert(QStringLiteral("Jahrgang"), 2002);
        values.insert(QStringLiteral("Klasse"), className);
        QVERIFY(Tournament::add(tournamentData().table(), surname, firstName, values));
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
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

    // The places are those of the printed list: equal points and time share a place and the next
    // gets the next number; the shorter time decides; no time ranks after every time; a faultless
    // run has 0 points; who has not ridden gets no row and is counted as waiting.
    void placesAsTheResultList_data()
    {
        QTest::addColumn<QVariantHash>("anna");
        QTest::addColumn<QVariantHash>("berta");
        QTest::addColumn<QVariantHash>("clara");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("waiting");
        QTest::newRow("shared place") << QVariantHash {{"A1", 3}, {"Zeit_S", 17.5}}
                                      << QVariantHash {{"A1", 3}, {"Zeit_S", 17.5}}
                                      << QVariantHash {{"A1", 5}, {"Zeit_S", 16.0}}
                                      << QStringList({"1.|Anna W., 4b|3|17,5", "1.|Berta S., 4a|3|17,5",
                                             "2.|Clara M., 4c|5|16"})
                                      << 0;
        QTest::newRow("time decides") << QVariantHash {{"A1", 3}, {"Zeit_S", 18.0}}
                                      << QVariantHash {{"A1", 3}, {"Zeit_S", 17.25}} << QVariantHash()
                                      << QStringList({"1.|Berta S., 4a|3|17,25", "2.|Anna W., 4b|3|18"}) << 1;
        QTest::newRow("faultless run") << QVariantHash {{"A1", 0}, {"Zeit_S", 20.0}}
                                       << QVariantHash {{"A1", 1}, {"Zeit_S", 15.0}}
                                       << QVariantHash {{"Punkte_FKontrolle", 1}, {"Zeit_S", 14.0}}
                                       << QStringList(
                                              {"1.|Anna W., 4b|0|20", "2.|Clara M., 4c|1|14", "3.|Berta S., 4a|1|15"})
                                       << 0;
        QTest::newRow("no time last") << QVariantHash {{"A1", 2}} << QVariantHash {{"A1", 2}, {"Zeit_S", 30.0}}
                                      << QVariantHash() << QStringList({"1.|Berta S., 4a|2|30", "2.|Anna W., 4b|2|"})
                                      << 1;
    }
    void placesAsTheResultList()
    {
        QFETCH(QVariantHash, anna);
        QFETCH(QVariantHash, berta);
        QFETCH(QVariantHash, clara);
        QFETCH(QStringList, expected);
        QFETCH(int, waiting);
        rider(QStringLiteral("Weber"), QStringLiteral("Anna"), QStringLiteral("4b"), QStringLiteral("W"), anna);
        rider(QStringLiteral("Schulz"), QStringLiteral("Berta"), QStringLiteral("4a"), QStringLiteral("W"), berta);
        rider(QStringLiteral("Maier"), QStringLiteral("Clara"), QStringLiteral("4c"), QStringLiteral("W"), clara);
        // Another group ranks on its own.
        rider(QStringLiteral("Huber"), QStringLiteral("Dieter"), QStringLiteral("4a"), QStringLiteral("M"),
            {{"A1", 0}, {"Zeit_S", 10.0}});
        const LiveDisplayContent content = generated({QStringLiteral("W 1"), QStringLiteral("M 1")});
        QCOMPARE(content.groups.size(), 2);
        QCOMPARE(content.groups[0].heading, QStringLiteral("Gruppe W 1"));
        // Riders sharing a place stand in the order the query returns them.
        QStringList shown = rows(content.groups[0]);
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(content.groups[0].waiting, waiting);
        QCOMPARE(rows(content.groups[1]), QStringList({"1.|Dieter H., 4a|0|10"}));
    }

    // Only the chosen groups, in the order chosen; a chosen group without a result still has its
    // place, a group no rider has gives an empty one.
    void onlyTheChosenGroups()
    {
        rider(QStringLiteral("Weber"), QStringLiteral("Anna"), QStringLiteral("4b"), QStringLiteral("W"), {{"A1", 1}});
        rider(QStringLiteral("Huber"), QStringLiteral("Dieter"), QStringLiteral("4a"), QStringLiteral("M"));
        const LiveDisplayContent content
            = generated({QStringLiteral("M 1"), QStringLiteral("M 3"), QStringLiteral("W 1")});
        QStringList headings;
        for (const LiveDisplayContent::Group& group : content.groups)
            headings << group.heading + QStringLiteral(": %1/%2").arg(group.rows.size()).arg(group.waiting);
        QCOMPARE(headings, QStringList({"Gruppe M 1: 0/1", "Gruppe M 3: 0/0", "Gruppe W 1: 1/0"}));
        QVERIFY(generated({}).groups.isEmpty());
    }

    // The public sees the first name, the surname's initial and the class; the full name only where
    // the school has consent; never the year of birth or the school.
    void publicNames_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<QString>("expected");
        QTest::newRow("abbreviated") << int(PublicName::Names::Abbreviated) << QStringLiteral("Anna W., 4b");
        QTest::newRow("full with consent") << int(PublicName::Names::Full) << QStringLiteral("Anna Weber, 4b");
    }
    void publicNames()
    {
        QFETCH(int, names);
        QFETCH(QString, expected);
        QVERIFY(Tournament::add(tournamentData().table(), QStringLiteral("Weber"), QStringLiteral("Anna"),
            {{"Geschlecht", "W"}, {"Jahrgang", 2002}, {"Klasse", "4b"}, {"Schule", "Lindenschule"}, {"A1", 2},
                {"Zeit_S", 19.0}}));
        const LiveDisplayContent content = generated({QStringLiteral("W 1")}, PublicName::Names(names));
        QCOMPARE(rows(content.groups.value(0)), QStringList({"1.|" + expected + "|2|19"}));
        for (const LiveDisplayContent::Row& row : content.groups[0].rows) {
            for (const QString& text : {row.place, row.name, row.points, row.time}) {
                QVERIFY2(!text.contains(QStringLiteral("2002")) && !text.contains(QStringLiteral("Lindenschule")),
                    qPrintable(text));
                if (PublicName::Names(names) == PublicName::Names::Abbreviated)
                    QVERIFY2(!text.contains(QStringLiteral("Weber")), qPrintable(text));
            }
        }
    }

    // Group after group, each on as many pages as its rows need, at least one.
    void pagesGroupAfterGroup_data()
    {
        QTest::addColumn<QList<int>>("rowCounts");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<QStringList>("expected"); // "group:first+count page"
        QTest::newRow("one page each") << QList<int>({3, 15}) << 15
                                       << QStringList({"0:0+3 Seite 1 von 1", "1:0+15 Seite 1 von 1"});
        QTest::newRow("a page more") << QList<int>(
            {16, 2}) << 15 << QStringList({"0:0+15 Seite 1 von 2", "0:15+1 Seite 2 von 2", "1:0+2 Seite 1 von 1"});
        QTest::newRow("no results yet") << QList<int>({0, 31}) << 15
                                        << QStringList({"0:0+0 Seite 1 von 1", "1:0+15 Seite 1 von 3",
                                               "1:15+15 Seite 2 von 3", "1:30+1 Seite 3 von 3"});
        QTest::newRow("no room") << QList<int>({2}) << 0 << QStringList({"0:0+1 Seite 1 von 2", "0:1+1 Seite 2 von 2"});
    }
    void pagesGroupAfterGroup()
    {
        QFETCH(QList<int>, rowCounts);
        QFETCH(int, rowsPerPage);
        QFETCH(QStringList, expected);
        LiveDisplayContent content;
        for (int count : rowCounts) {
            LiveDisplayContent::Group group;
            for (int row = 0; row < count; ++row)
                group.rows.append({QStringLiteral("%1.").arg(row + 1), QStringLiteral("Kim"), {}, {}});
            content.groups.append(group);
        }
        QStringList pages;
        for (const LiveDisplayContent::Page& page : content.pages(rowsPerPage))
            pages << QStringLiteral("%1:%2+%3 ").arg(page.group).arg(page.first).arg(page.count) + page.pageText();
        QCOMPARE(pages, expected);
    }

    // Each station keeps its own choice; nothing stored means eight seconds, and a value edited
    // by hand outside the range reads as the nearest one allowed.
    void settingsAreRemembered()
    {
        ProgramEnvironment& environment = tournamentData().environment();
        LiveDisplaySettings fresh = LiveDisplaySettings::load(environment);
        QCOMPARE(fresh.seconds, 8);
        QVERIFY(fresh.groups.isEmpty());
        QVERIFY(fresh.screen.isEmpty());

        LiveDisplaySettings chosen;
        chosen.screen = QStringLiteral("HDMI-1");
        chosen.screenNumber = 2;
        chosen.groups = {QStringLiteral("W 1"), QStringLiteral("M 2")};
        chosen.seconds = 12;
        chosen.save(environment);
        const LiveDisplaySettings loaded = LiveDisplaySettings::load(environment);
        QCOMPARE(loaded.screen, chosen.screen);
        QCOMPARE(loaded.screenNumber, 2);
        QCOMPARE(loaded.groups, chosen.groups);
        QCOMPARE(loaded.seconds, 12);

        chosen.seconds = 1000;
        chosen.save(environment);
        QCOMPARE(LiveDisplaySettings::load(environment).seconds, LiveDisplaySettings::maximumSeconds);
    }

    // The remembered screen is found again by its name, and by its number among screens of the
    // same name; a screen no longer connected is none.
    void rememberedScreenIsFoundAgain_data()
    {
        QTest::addColumn<QStringList>("screens");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("expected");
        QTest::newRow("same names") << QStringList({"screen", "screen"}) << "screen" << 2 << 1;
        QTest::newRow("by name where it moved") << QStringList({"HDMI-2", "eDP-1"}) << "HDMI-2" << 2 << 0;
        QTest::newRow("number gone") << QStringList({"screen"}) << "screen" << 2 << 0;
        QTest::newRow("unplugged") << QStringList({"eDP-1"}) << "HDMI-1" << 2 << -1;
        QTest::newRow("none remembered") << QStringList({"eDP-1", "HDMI-1"}) << QString() << 0 << -1;
    }
    void rememberedScreenIsFoundAgain()
    {
        QFETCH(QStringList, screens);
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(int, expected);
        LiveDisplaySettings settings;
        settings.screen = name;
        settings.screenNumber = number;
        QCOMPARE(settings.screenIndex(screens), expected);
    }
};

QTEST_GUILESS_MAIN(TestLiveDisplayContent)
#include "TestLiveDisplayContent.moc"
