#include "data/ParticipantMerge.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QTest>

class TestParticipantMerge : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    // Makes the names unique: the length test runs init() seven times under one function name.
    int m_tournaments = 0;

    // Name, Vorname, Klasse, Geschlecht, Jahrgang of every participant in start-number order.
    static QStringList stored()
    {
        QStringList rows;
        // Plain SQL instead of the Table, so that the view's index and filter cannot hide or
        // reorder participants.
        const std::optional<ListRows> result = tournamentData().lists().load(
            "SELECT Name, Vorname, Klasse, Geschlecht, Jahrgang FROM turnierdaten ORDER BY Startnummer");
        for (const QVariantList& row : result->rows) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        Tournament::answerThroughPrompter();
    }
    void cleanupTestCase() { delete m_home; }
    void init()
    {
        // A fresh tournament for each test and each row of its table.
        const QString name = QString::fromLatin1(QTest::currentTestFunction()) + QString::number(++m_tournaments);
        Tournament::create(name);
        // openDatabase() is not given a name, so the tournament has to be chosen here first.
        programEnvironment().run.databaseName = name;
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        Table& t = tournamentData().table();
        QVERIFY(Tournament::add(t, "Kraus", "Eva", {{"Klasse", "3a"}, {"Jahrgang", 2001}, {"Geschlecht", "W"}}));
        // Geschlecht is left out here; the stored row later shows the default M.
        QVERIFY(Tournament::add(t, "Lenz", "Tom", {{"Klasse", "3b"}, {"Jahrgang", 2002}}));
    }
    void cleanup() { tournamentData().closeDatabase(); }

    // A participant of the same name in any case is updated, anyone else appended; the view's
    // order and filter come back.
    void updatesByNameAndAppendsTheRest()
    {
        ScriptedPrompter prompter;
        Table& t = tournamentData().table();
        t.setIndexName("ixName");
        // This filter hides Kraus, who is in class 3a, so the merge has to find that record
        // despite it.
        t.setFilter("Klasse", "3b");
        {
            ParticipantMerge merge(tournamentData());
            QVERIFY(merge.start(2));
            // The empty year leaves the stored 2001 alone, while name, first name and class take
            // the new values, spelling included.
            QVERIFY(merge.save({"KRAUS", "eva", "4a", "W", {}}));
            QVERIFY(merge.save({"Mai", "Ina", "4a", "W", 2003}));
            QVERIFY(merge.save({"mai", "INA", "4b", "W", 2004})); // appended before: found by name
            QVERIFY(merge.finish());
            // Counts saves, not people: Mai is inserted once, then the Kraus save and the second
            // Mai save are the two updates.
            QCOMPARE(merge.inserted(), 1);
            QCOMPARE(merge.updated(), 2);
        }
        QCOMPARE(t.indexName(), QStringLiteral("ixName"));
        QCOMPARE(t.filterField(), QStringLiteral("Klasse"));
        t.clearFilter();
        QCOMPARE(stored(), QStringList({"KRAUS|eva|4a|W|2001", "Lenz|Tom|3b|M|2002", "mai|INA|4b|W|2004"}));
        QVERIFY(prompter.shown().isEmpty());
    }

    // A text longer than its field is cut to it, as the data sheet's field would, and the cut is
    // named; a character outside the basic plane is never cut in half.
    void shortenCutsTextsToTheirFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("stored"); // name|firstName|className after the cut
        QTest::addColumn<QStringList>("cut");
        QTest::newRow("fits") << "Kraus" << "Eva" << "4a" << "Kraus|Eva|4a" << QStringList();
        QTest::newRow("longest texts") << QString(40, 'K') << QString(40, 'E') << "4a-bio"
                                       << QString(40, 'K') + "|" + QString(40, 'E') + "|4a-bio" << QStringList();
        QTest::newRow("name") << QString(41, 'K') << "Eva" << "4a" << QString(40, 'K') + "|Eva|4a"
                              << QStringList {"Name auf 40 Zeichen gekürzt"};
        QTest::newRow("name far too long") << QString(200, 'K') << "Eva" << "4a" << QString(40, 'K') + "|Eva|4a"
                                           << QStringList {"Name auf 40 Zeichen gekürzt"};
        QTest::newRow("blank at the cut") << QString(39, 'K') + " Lenz" << "Eva" << "4a"
                                          << QString(39, 'K') + "|Eva|4a" << QStringList {"Name auf 40 Zeichen gekürzt"};
        QTest::newRow("emoji at the cut") << QString(39, 'K') + QString::fromUtf8("\U0001F6B2x") << "Eva" << "4a"
                                          << QString(39, 'K') + "|Eva|4a" << QStringList {"Name auf 40 Zeichen gekürzt"};
        QTest::newRow("first name and class") << "Kraus" << QString(41, 'E') << "4a-bio1"
                                              << "Kraus|" + QString(40, 'E') + "|4a-bio"
                                              << QStringList {"Vorname auf 40 Zeichen gekürzt", "Klasse auf 6 Zeichen gekürzt"};
    }

    void shortenCutsTextsToTheirFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, firstName);
        QFETCH(QString, className);
        QFETCH(QString, stored);
        QFETCH(QStringList, cut);
        ParticipantMerge merge(tournamentData());
        ParticipantMerge::Participant participant {name, firstName, className, "W", {}};
        QCOMPARE(merge.limits().shorten(participant), cut);
        QCOMPARE(QStringList({participant.name, participant.firstName, participant.className}).join('|'), stored);
    }

    // A batch that cannot be committed (a full disk; here another station still reading) is
    // undone: the counts say what is on the disk, and why it failed is said.
    void countsOnlyWhatWasCommitted()
    {
        ScriptedPrompter prompter;
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(false)));
        {
            ParticipantMerge merge(tournamentData());
            QVERIFY(merge.start(2));
            QVERIFY(merge.save({"Mai", "Ina", "4a", "W", {}}));
            QVERIFY(merge.save({"KRAUS", "eva", "4a", "W", {}}));
            // The other station is in the middle of reading the table when the batch is committed.
            bool finished = true;
            other.query().forEach("SELECT Name FROM turnierdaten", {}, [&](const QVariantList&) {
                prompter.answer(false);
                finished = merge.finish();
                return false;
            });
            QVERIFY(!finished);
            QCOMPARE(merge.inserted(), 0);
            QCOMPARE(merge.updated(), 0);
            QVERIFY(!merge.failure().isEmpty());
        }
        other.closeDatabase();
        QCOMPARE(stored(), QStringList({"Kraus|Eva|3a|W|2001", "Lenz|Tom|3b|M|2002"}));
    }

    // Another station holds the write lock and the user gives up: the save fails, nothing is lost.
    void saveFailsWhenTheLockIsNotWaitedFor()
    {
        ScriptedPrompter prompter;
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(false)));
        other.database().startTransaction();
        {
            ParticipantMerge merge(tournamentData());
            QVERIFY(merge.start(1));
            // Has to be queued before save(), which asks whether to try again; false gives up.
            prompter.answer(false);
            QVERIFY(!merge.save({"Mai", "Ina", "4a", "W", {}}));
            QCOMPARE(merge.inserted(), 0);
            QVERIFY(merge.finish());
        }
        QCOMPARE(prompter.last().text,
            QStringLiteral("Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen."));
        // Ends the transaction that blocked the save; afterwards only the two participants from
        // init() are there.
        other.database().commit();
        other.closeDatabase();
        QCOMPARE(stored().size(), 2);
    }

    void startFailsOnAClosedDatabase()
    {
        tournamentData().closeDatabase();
        ParticipantMerge merge(tournamentData());
        QVERIFY(!merge.start(0));
        // finish() also succeeds after a failed start(), so it can be called either way.
        QVERIFY(merge.finish());
    }
};

QTEST_GUILESS_MAIN(TestParticipantMerge)
#include "TestParticipantMerge.moc"
