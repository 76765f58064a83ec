#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "dbadmin/DataProtection.h"
#include "dbadmin/gui/MaintenanceWindow.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "support/EnvironmentFixture.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

// The page "Reparieren": the databases it offers, the three repair steps, and deleting a database.
class TestRepairPage : public QObject
{
    Q_OBJECT

    MaintenanceHome* m_home = nullptr;

    static QString dataFolder() { return programEnvironment().dataFolder(); }

    // The window on its repair page, with its widgets looked up by object name; the three pointers
    // belong to the window. Folders and a ScriptedPrompter are created before it, as
    // currentScriptedPrompter() is evaluated while the first member is built.
    struct Window
    {
        MaintenanceWindow window {tournamentData(), currentScriptedPrompter()};
        QTreeWidget* tree = nullptr;
        QPushButton* repair = nullptr;
        QPushButton* remove = nullptr;

        Window()
        {
            window.show();
            window.findChild<QTabWidget*>("pages")->setCurrentWidget(window.findChild<QWidget*>("repairPage"));
            tree = window.findChild<QTreeWidget*>("repairDatabaseTree");
            repair = window.findChild<QPushButton*>("repairButton");
            remove = window.findChild<QPushButton*>("deleteDatabaseButton");
        }
        QStringList names() const
        {
            QStringList result;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                result << tree->topLevelItem(i)->text(0);
            return result;
        }
        // A QVERIFY failing here marks the test as failed but returns only from this helper; the
        // caller goes on without the selection.
        void select(const QString& name)
        {
            const QList<QTreeWidgetItem*> items = tree->findItems(name, Qt::MatchExactly);
            QVERIFY(!items.isEmpty());
            tree->setCurrentItem(items.first());
        }
    };

    // A tournament of many participants with one page of the table's rows overwritten (the street
    // is in no index, so that page holds the only copy of its rows).
    static QByteArray damagedTournament(const QString& name)
    {
        Tournament::create(name);
        const QString file = Tournament::folder(name) + "/turnierdaten.dat";
        {
            // This scope destroys the connection and the session before the file is read and
            // overwritten as raw bytes below.
            Session session;
            auto connection = Connection::open(file, session, {});
            connection->transaction([&] {
                // Row 7 becomes Teilnehmer7 with the street Weg00007MARK. The five padded digits
                // keep the streets distinct as byte patterns, so the search below finds row 1000
                // and no other.
                for (int i = 0; i < 2000; ++i)
                    connection->exec("INSERT INTO turnierdaten (Name, Vorname, Strasse) VALUES (?, 'Vorname', ?)",
                        {QString("Teilnehmer%1").arg(i), QString("Weg%1MARK").arg(i, 5, 10, QChar('0'))});
            });
        }
        QFile table(file);
        if (!table.open(QIODevice::ReadWrite))
            return {};
        QByteArray bytes = table.readAll();
        const qsizetype pageSize = 4096;
        // The division drops the remainder: a match at byte 50000 gives page 12, and bytes 49152
        // to 53247 are overwritten. Replacing 4096 bytes by 4096 keeps the length, so the write
        // below covers the old file exactly.
        const qsizetype page = bytes.indexOf("Weg01000MARK") / pageSize;
        bytes.replace(page * pageSize, pageSize, QByteArray(pageSize, '\xA5'));
        // Reading left the position at the end, where a write would append.
        table.seek(0);
        table.write(bytes);
        return bytes;
    }

private slots:
    void initTestCase() { m_home = new MaintenanceHome; }
    void cleanupTestCase() { delete m_home; }
    void init()
    {
        programEnvironment().run.databaseName.clear();
        programEnvironment().run.readOnly = false;
    }
    // Runs after a failed test too. The database is closed before its folder goes, since Windows
    // normally refuses to delete a file that is held open.
    void cleanup()
    {
        tournamentData().closeDatabase();
        programEnvironment().setWriteProbe({});
        QDir(dataFolder()).removeRecursively();
    }

    // Each tournament's deletion date beside its name; one past it is marked, an anonymised one says so.
    void theTreeShowsTheDeletionDates()
    {
        Clock::setFixed(QDateTime(QDate(2026, 9, 1), QTime(8, 0)));
        Tournament::create("Frühjahr", "12.03.2026");
        Tournament::create("Herbst", "01.09.2026");
        Tournament::create("Sommer", "12.03.2026");
        TournamentSettings anonymised = DataProtection::settingsOf(Tournament::folder("Sommer"));
        anonymised.anonymisedOn = QDate(2026, 6, 13);
        QVERIFY(anonymised.save());
        QDir().mkpath(dataFolder() + "Leer");
        Window page;
        QCOMPARE(page.names(), QStringList({"Frühjahr", "Herbst", "Leer", "Sommer"}));
        QStringList dates;
        for (int i = 0; i < page.tree->topLevelItemCount(); ++i)
            dates << page.tree->topLevelItem(i)->text(1);
        QCOMPARE(dates, QStringList({"12.06.2026 (überfällig)", "01.12.2026", "", "anonymisiert"}));
        QCOMPARE(page.tree->headerItem()->text(1), QString("Löschdatum"));
        Clock::setFixed({});
    }

    void theTreeLeavesOutTheProgramsOwnFolders()
    {
        // Near misses are among the names: PDF2 is offered although pdf is left out, and
        // Turnier_Alt_... is offered although _Alt is not. Four of the ten folders remain, in
        // sorted order.
        for (const char* name : {"Turnier", "zeltlager", "_Alt", "Turnier_Alt_20260101_1200", "pdf", "PDF2",
                 ".versteckt", "Backup", "_Backup", "Formulare"})
            QDir().mkpath(dataFolder() + name);
        Window w;
        QCOMPARE(w.names(), QStringList({"PDF2", "Turnier", "Turnier_Alt_20260101_1200", "zeltlager"}));
        QVERIFY(!w.repair->isEnabled());
        QVERIFY(!w.remove->isEnabled());
        w.select("Turnier");
        QVERIFY(w.repair->isEnabled());
        QVERIFY(w.remove->isEnabled());
    }

    void afterAReadOnlyOpenNothingIsDeleted()
    {
        Tournament::create("Turnier");
        programEnvironment().run.databaseName = "Turnier";
        programEnvironment().run.readOnly = true;
        Window w;
        w.select("Turnier");
        QVERIFY(w.repair->isEnabled());
        QVERIFY(!w.remove->isEnabled());
    }

    void repairSalvagesADamagedTable()
    {
        const QByteArray damaged = damagedTournament("Kaputt");
        QVERIFY(!damaged.isEmpty());
        ScriptedPrompter prompter;
        // Queued before the click, because the question is asked and answered within it. The
        // delete test uses the same number for confirming and 101 for Abbrechen.
        prompter.answer(100);
        Window w;
        w.select("Kaputt");
        QTest::mouseClick(w.repair, Qt::LeftButton);

        const ScriptedPrompter::Shown question = prompter.shown().first();
        QCOMPARE(question.title, QString(" Pedalo"));
        QCOMPARE(question.instruction, QString("Datenbank reparieren?"));
        QVERIFY(question.text.startsWith("<b>Datenbank: Kaputt</b><br><br>Die Reparaturfunktion kann Fehler"));
        QCOMPARE(question.buttons, QStringList({"Reparaturfunktion starten", "Abbrechen"}));
        // The list is compared as a whole, so a missing, repeated or swapped step fails. The empty
        // first message comes before step 1.
        QCOMPARE(prompter.waitMessages(),
            QStringList({"", "Datenbankreparatur: Schritt 1 von 3", "Datenbankreparatur: Schritt 2 von 3",
                "Datenbankreparatur: Schritt 3 von 3"}));
        QVERIFY(!prompter.waitVisible());
        QCOMPARE(prompter.last().instruction, QString("Datenbankreparatur durchgeführt"));
        QCOMPARE(prompter.last().text,
            QString("Soweit möglich, wurde die Datenbank <i>Kaputt</i> repariert und neu geordnet.<br><br>"
                    "Beenden Sie jetzt das Programm und starten Sie es anschließend neu."));
        QCOMPARE(prompter.last().icon, Prompter::Icon::Information);
        QVERIFY(w.remove->isEnabled());
        QVERIFY(w.window.findChild<QPushButton*>("closeButton")->isEnabled());

        // The damaged file is kept beside the salvaged table, byte for byte.
        const QStringList kept = QDir(Tournament::folder("Kaputt")).entryList({"turnierdaten_beschaedigt_*.dat"});
        QCOMPARE(kept.size(), 1);
        QFile copy(Tournament::folder("Kaputt") + "/" + kept.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), damaged);
        const int salvaged = Tournament::countRows(Tournament::folder("Kaputt"));
        // Rows on the overwritten page are lost, hence fewer than 2000; the exact number depends
        // on how many share a page. 1000 rows were inserted before Weg01000MARK, so a count above
        // 1000 shows that rows inserted after it were salvaged too.
        QVERIFY2(salvaged > 1000 && salvaged < 2000, qPrintable(QString::number(salvaged)));
        // init() cleared the name, so it is set for openDatabase(). The count seen through the
        // program's own table must equal the one taken from the file.
        programEnvironment().run.databaseName = "Kaputt";
        QVERIFY(prompter.passes(tournamentData().openDatabase(false)));
        QCOMPARE(tournamentData().table().recordCount(), salvaged);
    }

    // Nothing to repair is said once, and never reported as a repair done.
    void aFolderWithoutTableIsToldOnceAndNotReportedAsRepaired()
    {
        QDir().mkpath(dataFolder() + "Leer");
        ScriptedPrompter prompter;
        prompter.answer(100);
        Window w;
        w.select("Leer");
        QTest::mouseClick(w.repair, Qt::LeftButton);
        const QString missing("Die ausgewählte Datenbank existiert nicht und kann daher nicht repariert werden");
        QCOMPARE(prompter.texts().count(missing), 1);
        QCOMPARE(prompter.last().text, missing);
        QVERIFY(!QFileInfo::exists(dataFolder() + "Leer/turnierdaten.dat"));
    }

    void repairNotConfirmedChangesNothing()
    {
        const QByteArray damaged = damagedTournament("Kaputt");
        // No answer is queued, which counts as not confirming, as in the row "Enter (default)" of
        // the delete test. The folder then holds exactly its two files and no
        // turnierdaten_beschaedigt copy.
        ScriptedPrompter prompter;
        Window w;
        w.select("Kaputt");
        QTest::mouseClick(w.repair, Qt::LeftButton);
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(QDir(Tournament::folder("Kaputt")).entryList(QDir::Files), QStringList({"pedalo.ini", "turnierdaten.dat"}));
    }

    void deleteGoesToTheTrashOnlyWithPermission_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("deleted");
        // The last instruction shown. In the first three rows this is still the question, so
        // nothing is said after it; without permission the confirmed question is followed by a
        // failure message.
        QTest::addColumn<QString>("told");
        QTest::newRow("confirmed") << QVariant(100) << true << true << "Datenbank löschen?";
        QTest::newRow("Abbrechen") << QVariant(101) << true << false << "Datenbank löschen?";
        QTest::newRow("Enter (default)") << QVariant() << true << false << "Datenbank löschen?";
        QTest::newRow("no permission") << QVariant(100) << false << false << "Datenbank konnte nicht gelöscht werden";
    }
    void deleteGoesToTheTrashOnlyWithPermission()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, writable);
        QFETCH(bool, deleted);
        QFETCH(QString, told);
        Tournament::create("Alt");
        Tournament::create("Bleibt");
        // The lambda holds its own copy of writable, so it stays usable until cleanup() removes
        // the probe after this function has returned.
        programEnvironment().setWriteProbe([writable](const QString&) { return writable; });
        ScriptedPrompter prompter;
        RecordingShell shell;
        if (answer.isValid())
            prompter.answer(answer);
        Window w;
        w.select("Alt");
        QTest::mouseClick(w.remove, Qt::LeftButton);
        const ScriptedPrompter::Shown question = prompter.shown().first();
        QCOMPARE(question.instruction, QString("Datenbank löschen?"));
        QCOMPARE(question.text, QString("Die Datenbank <b>Alt</b> wird komplett gelöscht.<br><br>"
                                        "(Dieser Vorgang kann nicht rückgängig gemacht werden.)"));
        QCOMPARE(question.buttons, QStringList({"Datenbank löschen", "Abbrechen"}));
        QCOMPARE(prompter.last().instruction, told);
        QCOMPARE(QFileInfo(Tournament::folder("Alt")).isDir(), !deleted);
        QVERIFY(QFileInfo(Tournament::folder("Bleibt") + "/turnierdaten.dat").isFile());
        QCOMPARE(w.names().contains("Alt"), !deleted);
        if (!writable) {
            QCOMPARE(prompter.last().text,
                QString("Die Datenbank <b>Alt</b> konnte nicht vollständig gelöscht werden,da sie gerade verwendet "
                        "wird oder keine Berechtigung zum Löschen von Dateien vorhanden sind.<br><br>Beenden Sie das "
                        "Programm und löschen Sie den Datenordner im Windows-Explorer."));
            // The user is led to the data folder itself, the parent of the database folder, and
            // exactly once.
            QCOMPARE(shell.urls, QList<QUrl>{QUrl::fromLocalFile(dataFolder())});
        } else {
            QVERIFY(shell.urls.isEmpty());
        }
    }
};

QTEST_MAIN(TestRepairPage)
#include "TestRepairPage.moc"
