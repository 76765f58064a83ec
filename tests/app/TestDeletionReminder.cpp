#include "app/MainWindow.h"
#include "data/TournamentData.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "dbadmin/DataProtection.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "platform/Clock.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Tournaments past their deletion date are named at start and when one is opened; the notice offers
// to anonymise, to delete or to set a new date, and "Später" (the default) changes nothing.
class TestDeletionReminder : public QObject
{
    Q_OBJECT

    IsolatedHome* m_home = nullptr;

    static QString dataFolder() { return programEnvironment().dataFolder(); }
    static QString tableFile(const QString& database) { return Tournament::folder(database) + "/turnierdaten.dat"; }

    static QList<QVariantList> rows(const QString& database)
    {
        Session session;
        auto db = Connection::open(tableFile(database), session, {});
        return db->select("SELECT Name, Vorname, Jahrgang, Gruppe, A1 FROM turnierdaten ORDER BY Startnummer");
    }

    static QList<ScriptedPrompter::Shown> reminders(const ScriptedPrompter& prompter)
    {
        QList<ScriptedPrompter::Shown> result;
        for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
            if (shown.kind == "task" && shown.instruction == DataProtection::overdueInstruction())
                result << shown;
        }
        return result;
    }

    // "Sommerfest" (tournament 12.05.2026, due 12.08.2026) is past its date on 1 September 2026,
    // "Herbstfest" (1 September 2026) is not; the program last used "Herbstfest".
    static void prepareDataFolder()
    {
        Tournament::create("Sommerfest", "12.05.2026");
        Tournament::create("Herbstfest", "01.09.2026");
        for (const QString& database : {QString("Sommerfest"), QString("Herbstfest")}) {
            Session session;
            auto db = Connection::open(tableFile(database), session, {});
            db->exec("INSERT INTO turnierdaten (Name, Vorname, Geschlecht, Jahrgang, Gruppe, A1) VALUES "
                     "('Kowalski', 'Jana', 'W', 2016, 'W 1', 3)");
        }
        programEnvironment().run.databaseName = "Herbstfest";
        QVERIFY(ProgramSettings(programEnvironment()).save());
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
        Clock::setFixed(QDateTime(QDate(2026, 9, 1), QTime(8, 0)));
    }
    void cleanupTestCase()
    {
        Clock::setFixed({});
        tournamentData().closeDatabase();
        delete m_home;
    }
    void cleanup()
    {
        tournamentData().closeDatabase();
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
    }

    void startNamesTheOverdueTournamentsAndLaterChangesNothing()
    {
        prepareDataFolder();
        ScriptedPrompter prompter;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        const QList<ScriptedPrompter::Shown> shown = reminders(prompter);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QString("Pedalo"));
        QCOMPARE(shown.first().icon, Prompter::Icon::Warning);
        QVERIFY2(shown.first().text.startsWith("Für dieses Turnier ist das Löschdatum der Schülerdaten "
                                               "überschritten:<br><br>• <b>Sommerfest</b> (Löschdatum 12.08.2026)<br>"),
            qPrintable(shown.first().text));
        QVERIFY(!shown.first().text.contains("Herbstfest"));
        QCOMPARE(shown.first().buttons,
            QStringList({"Anonymisieren", "Turnier löschen", "Neues Löschdatum festlegen", "Später"}));
        // Nothing was answered: the default is "Später".
        QCOMPARE(rows("Sommerfest").first().first(), QVariant("Kowalski"));
        QVERIFY(tournamentData().isOpen());
        QCOMPARE(programEnvironment().run.databaseName, QString("Herbstfest"));
    }

    void eachChoiceDoesWhatItSays_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QDate>("deletionDate");
        QTest::addColumn<bool>("remindedAgain");
        // The notice, then: the backup question ("Ohne Sicherung anonymisieren").
        QTest::newRow("anonymise") << QVariantList {100, 101} << "Teilnehmer" << true << QDate(2026, 8, 12) << false;
        // The backup question cancelled: nothing is taken out.
        QTest::newRow("anonymise, cancelled")
            << QVariantList {100, 102} << "Kowalski" << true << QDate(2026, 8, 12) << true;
        // The question before deleting, answered "Datenbank löschen".
        QTest::newRow("delete") << QVariantList {101, 100} << QString() << false << QDate() << false;
        QTest::newRow("delete, cancelled")
            << QVariantList {101, 101} << "Kowalski" << true << QDate(2026, 8, 12) << true;
        // A date that is none, one not after today, then one accepted.
        QTest::newRow("new date") << QVariantList {102, "bald", "01.09.2026", "31.12.2026"} << "Kowalski" << true
                                  << QDate(2026, 12, 31) << false;
        QTest::newRow("later") << QVariantList {103} << "Kowalski" << true << QDate(2026, 8, 12) << true;
    }

    void eachChoiceDoesWhatItSays()
    {
        QFETCH(QVariantList, answers);
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(QDate, deletionDate);
        QFETCH(bool, remindedAgain);
        prepareDataFolder();
        {
            ScriptedPrompter prompter;
            for (const QVariant& answer : answers)
                prompter.answer(answer);
            MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
            QVERIFY(window.start());
            QCOMPARE(prompter.pendingAnswers(), 0);
            QCOMPARE(QFileInfo::exists(tableFile("Sommerfest")), exists);
            if (exists) {
                const QList<QVariantList> now = rows("Sommerfest");
                QCOMPARE(now.first().first().toString(), name);
                // Group and result stay whatever was chosen.
                QCOMPARE(now.first().mid(3), QVariantList({"W 1", 3}));
                QCOMPARE(
                    DataProtection::settingsOf(Tournament::folder("Sommerfest")).effectiveDeletionDate(), deletionDate);
            }
            // The tournament in use stays open.
            QVERIFY(tournamentData().isOpen());
            QCOMPARE(programEnvironment().run.databaseName, QString("Herbstfest"));
            window.close();
        }
        ScriptedPrompter prompter;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        QCOMPARE(reminders(prompter).size(), remindedAgain ? 1 : 0);
    }

    void theNewDateIsAskedWithAProposal()
    {
        prepareDataFolder();
        ScriptedPrompter prompter;
        prompter.answer(102);
        prompter.cancelNext();
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        const ScriptedPrompter::Shown input = prompter.shown().at(prompter.shown().size() - 1);
        QCOMPARE(input.kind, QString("input"));
        QCOMPARE(input.text, QString("Neues Löschdatum für das Turnier \"Sommerfest\" (TT.MM.JJJJ):"));
        QCOMPARE(DataProtection::settingsOf(Tournament::folder("Sommerfest")).deletionDate, QDate());
    }

    // Opening an overdue tournament reminds of it alone.
    void openingAnOverdueTournamentRemindsOfIt()
    {
        prepareDataFolder();
        ScriptedPrompter prompter;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        prompter.clear();
        answerNextModal([](QWidget* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("databaseList");
            tree->setCurrentItem(tree->findItems("Sommerfest", Qt::MatchExactly).first());
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        window.selectDatabase();
        QCOMPARE(programEnvironment().run.databaseName, QString("Sommerfest"));
        QCOMPARE(reminders(prompter).size(), 1);
        QVERIFY(reminders(prompter).first().text.contains("<b>Sommerfest</b>"));

        // Anonymising the open tournament opens it again afterwards, without its names.
        prompter.clear();
        prompter.answer(100);
        prompter.answer(101);
        answerNextModal([](QWidget* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("databaseList");
            tree->setCurrentItem(tree->findItems("Sommerfest", Qt::MatchExactly).first());
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        window.selectDatabase();
        QVERIFY(tournamentData().isOpen());
        QCOMPARE(tournamentData().participants().value("Name").toString(), QString("Teilnehmer"));
        QCOMPARE(tournamentData().settings().anonymisedOn, QDate(2026, 9, 1));

        prompter.clear();
        answerNextModal([](QWidget* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("databaseList");
            tree->setCurrentItem(tree->findItems("Herbstfest", Qt::MatchExactly).first());
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        window.selectDatabase();
        QCOMPARE(reminders(prompter).size(), 0);
    }
};

QTEST_MAIN(TestDeletionReminder)
#include "TestDeletionReminder.moc"
