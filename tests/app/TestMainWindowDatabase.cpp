#include "app/AboutWindow.h"
#include "app/DataCommands.h"
#include "app/MainWindow.h"
#include "app/ParticipantGridModel.h"
#include "app/SplashWindow.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "dbadmin/gui/NewDatabaseDialog.h"
#include "dbadmin/gui/SelectDatabaseDialog.h"
#include "entry/gui/DataSheetWindow.h"
#include "entry/gui/ResultsWindow.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "import/DBaseImport.h"
#include "platform/gui/DateEdit.h"
#include "platform/IniFile.h"
#include "support/AccessibilityCheck.h"
#include "support/DBaseFixture.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The main window on a prepared tournament: display states, filter, sort, search, clearing,
// recalculation, and choosing or creating databases.
class TestMainWindowDatabase : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // The prompter is declared before the window and so outlives it: members are destroyed in
    // reverse order. A test may have emptied this pointer itself, and cleanup() then has no window
    // left to remove.
    std::unique_ptr<MainWindow> m_window;

    static QString folderOf(const QString& name) { return Tournament::folder(name); }
    static void createDatabase(const QString& name) { Tournament::create(name); }

    // Goes through the shared table, not through the window. Without a1 the QVariant is invalid
    // and the participant has no result, which deleteAllResults relies on: three of the five have
    // one. A failing QVERIFY here ends only this helper; the calling test is marked as failed but
    // runs on.
    static void add(const QString& name, const QString& vorname, const QString& klasse, const QString& sex, int year,
                    const QVariant& a1 = {})
    {
        QVERIFY(Tournament::add(tournamentData().table(), name, vorname,
                                {{"Klasse", klasse}, {"Geschlecht", sex}, {"Jahrgang", year}, {"A1", a1}}));
    }

    // The window works on this same table, so moving the record here moves the grid, and the other
    // way round, as gridModelIsConsistent checks.
    Table& table() { return tournamentData().table(); }
    QComboBox* filterBox() { return m_window->findChild<QComboBox*>("groupFilter"); }
    QString panel(int i) { return m_window->statusPanel(i)->text(); }

    // The keys arrive one at a time, so the filter also sees the beginnings: "W 1" passes through
    // "W". Clearing first keeps the old text out.
    void typeIntoFilter(const QString& text)
    {
        QLineEdit* edit = filterBox()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    QStringList filterItems()
    {
        QStringList items;
        for (int i = 0; i < filterBox()->count(); ++i)
            items.append(filterBox()->itemText(i));
        return items;
    }

    // The old content is selected so that the typed text replaces it; Return finishes the field as
    // a user would.
    static void typeIntoSheet(DataSheetWindow* sheet, const QString& field, const QString& text)
    {
        auto* edit = sheet->findChild<QLineEdit*>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Types into the search dialog and returns the message the search led to, or an empty string
    // when none came. The number of prompts is compared before and after because the list may
    // still hold older ones.
    QString searchFor(const QString& text)
    {
        answerNextModal([text](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("searchEdit"), text);
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        const int before = int(m_prompter->shown().size());
        m_window->searchParticipant();
        return m_prompter->shown().size() > before ? m_prompter->last().text : QString();
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildProgramEnvironment(*m_home);
        m_prompter = std::make_unique<ScriptedPrompter>();
    }

    void init()
    {
        m_prompter->clear();
        // The birth years decide the groups against the tournament year 2011: Müller and Zander,
        // both born 2002, fall into W 1, and Albers, born 1999, into M 3. The last participant has
        // an empty class, which puts him first when sorted by class.
        QVERIFY(Tournament::createAndOpen("Sportfest"));
        add("Müller", "Anna", "4b", "W", 2002, 3);
        add("Meier", "Ben", "4b", "M", 2001);
        add("Zander", "Zoe", "5a", "W", 2002, 1);
        add("Albers", "Tom", "5a", "M", 1999, 2);
        add("Ohne", "Klasse", "", "M", 2003);
        startMainWindow(m_window);
        // Starting may have shown something; tests count prompts from here.
        m_prompter->clear();
    }

    void cleanup()
    {
        // clearingAsksToRetryWhileAnotherStationWrites sets a hook that captures its local
        // variables by reference; it must not be called once that test has returned.
        m_prompter->beforeQuestion = nullptr;
        // Filter and index belong to the shared table, which outlives the window; left set, they
        // could narrow or reorder the next test.
        if (table().isOpen()) {
            table().clearFilter();
            table().setIndexName(QString());
        }
        // The window goes before the database it shows is closed, and the files go last.
        m_window.reset();
        tournamentData().closeDatabase();
        QDir(folderOf("Sportfest")).removeRecursively();
    }

    void cleanupTestCase()
    {
        m_prompter.reset();
        delete m_home;
    }

    void showsTheOpenTournament()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Pedalo - [Sportfest]"));
        QCOMPARE(panel(1), QStringLiteral(" 5 Teilnehmer"));
        QCOMPARE(panel(3), QString());
        QCOMPARE(m_window->findChild<QLabel*>("tournamentDateLabel")->text(), QStringLiteral("12.5.2011"));
        QVERIFY(m_window->grid()->isVisible());
        QVERIFY(filterBox()->isVisible());
        QStringList menus;
        for (QAction* action : m_window->menuBar()->actions())
            if (action->isEnabled())
                menus << action->text();
        QCOMPARE(menus, QStringList({"&Datei", "&Bearbeiten", "&Extras", "&Hilfe"}));
        QVERIFY(m_window->findChild<QAction*>("printAction")->isEnabled());
        QVERIFY(m_window->findChild<QAction*>("importDBaseAction")->isEnabled());
        QAction* sheetImport = m_window->findChild<QAction*>("importSheetAction");
        QVERIFY(sheetImport->isEnabled());
        QCOMPARE(sheetImport->text(), QStringLiteral("Teilnehmer aus Tabelle (CSV, Excel)..."));
        QCOMPARE(m_window->grid()->model()->rowCount(), 5);
        // Column 1 of the grid holds surname and first name joined, and without a chosen order the
        // rows stand as they were added, so Müller comes first.
        QCOMPARE(m_window->grid()->model()->index(0, 1).data().toString(), QStringLiteral("Müller, Anna"));
        // One entry for everybody plus one for each group in use: the two girls share W 1 and the
        // three boys differ, which makes five.
        QCOMPARE(filterBox()->itemText(0), QStringLiteral("<alle>"));
        QCOMPARE(filterBox()->count(), 5); // <alle>, M , M 2, M 3, W 1
    }

    void gridModelIsConsistent()
    {
        // The tester watches the model while filter and order change and reports a broken model
        // rule as a test failure.
        QAbstractItemModelTester tester(m_window->grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        typeIntoFilter("W 1");
        table().setIndexName("ixName");
        QVERIFY(table().locate("Name", {"Zander"}));
        // Of the two in W 1, sorted by name, Müller is row 0 and Zander row 1: locating a record
        // moves the grid's current row, and below, setting the current row moves the record.
        QCOMPARE(m_window->grid()->currentIndex().row(), 1);
        m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(0, 0));
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Müller"));
    }

    // The middle row pins down that a group must match in full: W is the beginning of a group but
    // no group itself, so nobody is shown, and the panel still reports an active filter.
    void groupFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("filterPanel");
        QTest::newRow("group") << "W 1" << " 2 Teilnehmer" << "Filter EIN";
        QTest::newRow("partial text") << "W" << " 0 Teilnehmer" << "Filter EIN";
        QTest::newRow("all") << "<alle>" << " 5 Teilnehmer" << "";
    }

    void groupFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, count);
        QFETCH(QString, filterPanel);
        typeIntoFilter(typed);
        QCOMPARE(panel(1), count);
        QCOMPARE(panel(3), filterPanel);
    }

    // A click on the label has to undo all three traces of the filter: the reduced count, the
    // panel text and the text in the box.
    void groupLabelRemovesTheFilter()
    {
        typeIntoFilter("M 2");
        QCOMPARE(panel(1), QStringLiteral(" 1 Teilnehmer"));
        QTest::mouseClick(m_window->findChild<QLabel*>("groupLabel"), Qt::LeftButton);
        QCOMPARE(panel(1), QStringLiteral(" 5 Teilnehmer"));
        QCOMPARE(panel(3), QString());
        QCOMPARE(filterBox()->currentText(), QStringLiteral("<alle>"));
    }

    void quoteInAGroupNameFilters()
    {
        // The group is changed past the table, hence the refresh. The apostrophe goes in as a
        // bound value here; the filter, which gets it as typed text, must treat it as part of the
        // name, not as the end of a string.
        tournamentData().query().exec("UPDATE turnierdaten SET Gruppe = ? WHERE Name = ?", {"W'1", "Zander"});
        table().refresh();
        typeIntoFilter("W'1");
        QCOMPARE(panel(1), QStringLiteral(" 1 Teilnehmer"));
    }

    // Each order has a telling first row: Ohne has an empty class, which sorts before 4b, and
    // stands in M 1, the lowest group; by start number the first one added leads.
    void sortOrders_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("first");
        QTest::newRow("Name") << "sortByNameAction" << "Albers, Tom";
        QTest::newRow("Klasse") << "sortByClassAction" << "Ohne, Klasse";
        QTest::newRow("Gruppe") << "sortByGroupAction" << "Ohne, Klasse";
        QTest::newRow("Startnummer") << "sortByStartNumberAction" << "Müller, Anna";
    }

    void sortOrders()
    {
        QFETCH(QString, entry);
        QFETCH(QString, first);
        QAction* action = m_window->findChild<QAction*>(entry);
        action->trigger();
        QVERIFY(action->isChecked());
        QCOMPARE(m_window->grid()->model()->index(0, 1).data().toString(), first);
        // The table's current record must follow to the top of the new order, not just the grid.
        QCOMPARE(table().value("NameVorname").toString(), first);
        // Counts the ticks over the whole menu, so that an earlier order left ticked is found.
        int ticked = 0;
        for (QAction* other : m_window->findChild<QMenu*>("sortMenu")->actions())
            ticked += other->isChecked();
        QCOMPARE(ticked, 1);
    }

    // Another station holds the database exclusively: the sort command says so in German, and
    // the window keeps its order, its filter text and its rows.
    void sortWhileAnotherStationHoldsTheDatabase()
    {
        typeIntoFilter("M 3");
        Session session;
        auto station = Connection::open(tournamentData().database().connection().path(), session, {});
        station->exec("BEGIN EXCLUSIVE");
        m_window->findChild<QAction*>("sortByNameAction")->trigger();
        // Released before the checks, since those read from the same database, and so that the
        // second attempt further down can succeed.
        station->exec("ROLLBACK");
        QCOMPARE(m_prompter->texts(),
                 QStringList{"Die Reihenfolge konnte nicht geändert werden.\rDie Datenbank ist zur Zeit von einem "
                             "anderen Arbeitsplatz gesperrt.\rBitte warten Sie einen Moment und versuchen Sie es "
                             "dann erneut."});
        QCOMPARE(m_prompter->last().kind, QStringLiteral("error"));
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->findChild<QAction*>("sortByStartNumberAction")->isChecked());
        QVERIFY(!m_window->findChild<QAction*>("sortByNameAction")->isChecked());
        // An empty index name goes with the order by start number, whose tick must still be set.
        QCOMPARE(table().indexName(), QString());
        QCOMPARE(filterBox()->currentText(), QStringLiteral("M 3"));
        QCOMPARE(m_window->grid()->model()->rowCount(), 1);
        QCOMPARE(m_window->grid()->model()->index(0, 1).data().toString(), QStringLiteral("Albers, Tom"));

        // The same command works once the lock is gone, so the refusal has left nothing behind
        // that blocks it.
        m_window->findChild<QAction*>("sortByNameAction")->trigger();
        QVERIFY(m_window->findChild<QAction*>("sortByNameAction")->isChecked());
        QCOMPARE(table().indexName(), QStringLiteral("ixName"));
    }

    // Closing the program while results are typed: the open results window asks about them first.
    void closingTheProgramSettlesTypedResults()
    {
        m_window->showResults();
        ResultsWindow* results = m_window->resultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(results));
        auto* a1 = results->findChild<QLineEdit*>("a1Edit");
        a1->setFocus();
        QTest::keyClicks(a1, "3");
        // Remembered now, because the record has to be found again after the database was closed
        // and opened.
        const QString name = table().value("Name").toString();
        m_prompter->answer(true);
        // Only the typed results are asked about here; the backup reminder has its own test.
        programEnvironment().run.autoBackup = false;
        QVERIFY(m_window->close());
        programEnvironment().run.autoBackup = true;
        QCOMPARE(m_prompter->last().text, QStringLiteral("Möchten Sie die geänderten Daten speichern?"));
        // The window is removed and the database opened anew, so A1 is read from what was stored
        // and not from what the window still held.
        m_window.reset();
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        QVERIFY(table().locate("Name", {name}));
        QCOMPARE(table().value("A1").toInt(), 3);
    }

    void search()
    {
        QSignalSpy results(m_window.get(), &MainWindow::resultsRequested);
        // Lower case and the first letters of a name are enough; an empty result means that no
        // message came up. The hit opens the results window, which the signal spy counts once.
        QCOMPARE(searchFor("zan"), QString());
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Zander"));
        QCOMPARE(results.size(), 1);
        QVERIFY(m_window->resultsWindow()->isVisible());
        m_window->resultsWindow()->close();
        // add() sets no start number, so it is read from the database instead of being assumed.
        // Digits are taken as a start number.
        const int meier = tournamentData().query().select("SELECT Startnummer FROM turnierdaten WHERE Name = ?", {"Meier"})
                              .rows.first().first().toInt();
        QCOMPARE(searchFor(QString::number(meier)), QString());
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Meier"));
        // Two kinds of failure: a number that nobody has, and a text that no name begins with,
        // which is called an invalid search value.
        QCOMPARE(searchFor("999"), QStringLiteral("Schüler 999 nicht gefunden"));
        QCOMPARE(searchFor("xyz"), QStringLiteral("ungültiger Suchwert"));
    }

    void f7InTheDataSheetSearches()
    {
        m_window->findChild<QAction*>("dataSheetAction")->trigger();
        DataSheetWindow* sheet = m_window->dataSheetWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        auto* classBox = sheet->findChild<QComboBox*>("classBox");
        // The focus is in the class box to show that F7 reaches the search from inside a field as
        // well. Unlike the search from the main window, the hit is shown in the sheet: the box
        // changes to Zander's 5a and the results window stays closed.
        classBox->setFocus();
        answerNextModal([](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("searchEdit"), "zan");
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        QTest::keyClick(classBox, Qt::Key_F7);
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Zander"));
        QCOMPARE(classBox->currentText(), QStringLiteral("5a"));
        QVERIFY(sheet->isVisible());
        QVERIFY(!m_window->resultsWindow()->isVisible());
    }

    // Participants saved in the data sheet reach the count, the grid and, with groups new to the
    // tournament, the group filter while the sheet is still open.
    void dataSheetEntriesAreShownAtOnce()
    {
        const QStringList groups = {"<alle>", "M 1", "M 2", "M 3", "W 1"};
        QCOMPARE(filterItems(), groups);
        m_window->findChild<QAction*>("dataSheetAction")->trigger();
        DataSheetWindow* sheet = m_window->dataSheetWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        // F4 starts an empty record, and pressed again it stores the typed one and starts the
        // next, which is why the count is 6 after the second press.
        QTest::keyClick(sheet, Qt::Key_F4);
        typeIntoSheet(sheet, "nameEdit", "Neu");
        typeIntoSheet(sheet, "vornameEdit", "Nina");
        typeIntoSheet(sheet, "jahrgangEdit", "2000");
        // One step down selects W, as the new group shows: born 2000 in a tournament of 2011 gives
        // W 2.
        QTest::keyClick(sheet->findChild<QComboBox*>("geschlechtBox"), Qt::Key_Down);
        QTest::keyClick(sheet, Qt::Key_F4);
        QCOMPARE(panel(1), QStringLiteral(" 6 Teilnehmer"));
        QCOMPARE(filterItems(), groups + QStringList({"W 2"}));

        // No year of birth is typed this time, so the group is "M " with nothing after the blank,
        // and it sorts before M 1.
        typeIntoSheet(sheet, "nameEdit", "Noch");
        typeIntoSheet(sheet, "vornameEdit", "Nils");
        QTest::keyClick(sheet, Qt::Key_F4);
        QCOMPARE(panel(1), QStringLiteral(" 7 Teilnehmer"));
        QCOMPARE(filterItems(), QStringList({"<alle>", "M ", "M 1", "M 2", "M 3", "W 1", "W 2"}));
        QCOMPARE(m_window->grid()->model()->rowCount(), 7);
        QCOMPARE(filterBox()->currentText(), QStringLiteral("<alle>"));
    }

    // While results are typed in, the main window keeps what it showed; closing the results
    // window brings it up to date.
    void closingTheResultsWindowShowsWhatChanged()
    {
        QTest::keyClick(m_window->grid(), Qt::Key_Return);
        ResultsWindow* results = m_window->resultsWindow();
        QVERIFY(results->isVisible());
        // Added through the table while the results window is open: the panel stays at 5 until the
        // window closes, then shows 6, and the filter gains W 2 for a girl born 2000.
        add("Neu", "Nina", "4b", "W", 2000);
        QCOMPARE(panel(1), QStringLiteral(" 5 Teilnehmer"));
        QTest::mouseClick(results->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QVERIFY(!results->isVisible());
        QCOMPARE(panel(1), QStringLiteral(" 6 Teilnehmer"));
        QVERIFY(filterItems().contains("W 2"));
    }

    // Pupils read through the import window reach the count and the group filter at once.
    void importedPupilsAreShownAtOnce()
    {
        programEnvironment().run.importFile = m_home->path() + "/Klasse 4.dbf";
        // Eva, born 2000, brings the new group W 2; Tom has no date of birth and ends up in "M ".
        // Both groups appear in the filter, and the count goes from 5 to 7.
        QVERIFY(DBaseFixture::writeTexts(programEnvironment().run.importFile,
            {"Name", "Vorname", "Klasse", "Geschlecht", "Geburtsdatum"},
            {{"Kraus", "Eva", "4a", "W", "01.05.2000"}, {"Lenz", "Tom", "4b", "M", ""}}));
        // Two dialogs are nested: reading opens the character set question on top of the import
        // window, so its answer is arranged inside the first callback, before the click that opens
        // it.
        answerNextModal([](QWidget* import) {
            answerNextModal([](QWidget* characterSet) { QTest::keyClick(characterSet, Qt::Key_Return); });
            QTest::mouseClick(import->findChild<QPushButton*>("readButton"), Qt::LeftButton);
        });
        m_window->findChild<QAction*>("importDBaseAction")->trigger();
        QCOMPARE(panel(1), QStringLiteral(" 7 Teilnehmer"));
        QCOMPARE(filterItems(), QStringList({"<alle>", "M ", "M 1", "M 2", "M 3", "W 1", "W 2"}));
        QCOMPARE(m_window->grid()->model()->rowCount(), 7);
    }

    // A pupil whose class list gives no sex is counted in the status bar until one is entered,
    // and is in no group of the filter.
    void pupilsWithoutSexAreCounted()
    {
        const QString list = m_home->path() + "/Klasse 4d.csv";
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name;Vorname;Klasse;m/w/d;Geburtsdatum\nAbel;Kim;4d;d;2017\nBode;Sam;4d;;2017\n");
        file.close();
        programEnvironment().run.importFile = list;
        answerNextModal(
            [](QWidget* import) { QTest::mouseClick(import->findChild<QPushButton*>("readButton"), Qt::LeftButton); });
        m_window->findChild<QAction*>("importSheetAction")->trigger();
        QCOMPARE(panel(1), QStringLiteral(" 7 Teilnehmer"));
        QCOMPARE(panel(2), QStringLiteral(" 2 ohne Geschlecht"));
        QVERIFY(!filterItems().contains(QString()));

        Table& t = table();
        QVERIFY(t.locate("Name", {"Abel"}));
        t.edit();
        t.setValue("Geschlecht", "W");
        QVERIFY(t.post());
        QCOMPARE(panel(2), QStringLiteral(" 1 ohne Geschlecht"));
        QVERIFY(t.locate("Name", {"Bode"}));
        t.edit();
        t.setValue("Geschlecht", "M");
        QVERIFY(t.post());
        QCOMPARE(panel(2), QString());
    }

    // The entry for the maker's other programs imports nothing: a message says how to go about it.
    void otherProgramsEntryExplainsTheWay()
    {
        m_prompter->clear();
        m_window->findChild<QAction*>("importOtherProgramsAction")->trigger();
        QCOMPARE(m_prompter->texts(), QStringList({DBaseImport::otherProgramsNotice()}));
        QCOMPARE(m_prompter->last().kind, QStringLiteral("message"));
    }

    void deleteClassReachesRecordsOutsideTheFilter()
    {
        // The filter shows Müller and Zander only. Class 5a also holds Albers of M 3, who is
        // hidden by it, and he must be deleted too: 5 become 3, and M 3 vanishes from the lists.
        typeIntoFilter("W 1");
        QVERIFY(table().locate("Name", {"Zander"}));
        // Cancelling the choice deletes nothing and asks nothing more.
        m_prompter->answer(QVariant());
        m_window->dataCommands()->clearClass();
        QCOMPARE(m_prompter->shown().size(), 1);
        QCOMPARE(m_prompter->last().kind, QStringLiteral("choice"));
        QCOMPARE(m_prompter->last().text, QStringLiteral("Welche Klasse möchten Sie löschen?"));
        // The class of the current record is offered as the preset, here that of Zander.
        QCOMPARE(m_prompter->last().instruction, QStringLiteral("5a"));
        QCOMPARE(tournamentData().query().select("SELECT count(*) FROM turnierdaten").rows.first().first().toInt(), 5);
        m_prompter->clear();
        // Answers in the order asked: the class, then the confirmation.
        m_prompter->answer(QStringLiteral("5a"));
        m_prompter->answer(true);
        m_window->dataCommands()->clearClass();
        QCOMPARE(m_prompter->last().text,
                 QStringLiteral("Möchten Sie alle Schüler der Klasse \"5a\" wirklich aus der Datenbank löschen?\r\n\r\n"
                                "(Klicken Sie auf NEIN, wenn Sie abbrechen möchten)"));
        QCOMPARE(m_prompter->last().title, QStringLiteral("Pedalo"));
        QCOMPARE(m_prompter->last().defaultAnswer, std::optional(Prompter::Answer::No));
        QCOMPARE(tournamentData().query().select("SELECT count(*) FROM turnierdaten").rows.first().first().toInt(), 3);
        QVERIFY(!tournamentData().lists().groups().contains("M 3"));
        QCOMPARE(filterBox()->findText("M 3"), -1);
    }

    // Delete in the grid deletes the highlighted pupil, once the question naming him is answered Ja.
    void deleteKeyInTheGridAsksByName()
    {
        QVERIFY(table().locate("Name", {"Zander"}));
        // First No, then Yes: the first press must leave all 5 rows, the second must remove just
        // this one.
        m_prompter->answer(false);
        QTest::keyClick(m_window->grid(), Qt::Key_Delete);
        QCOMPARE(m_prompter->last().text, QStringLiteral("Datensatz \"Zander, Zoe\" löschen?"));
        QCOMPARE(m_prompter->last().defaultAnswer, std::optional(Prompter::Answer::No));
        QCOMPARE(tournamentData().query().select("SELECT count(*) FROM turnierdaten").rows.first().first().toInt(), 5);
        m_prompter->answer(true);
        QTest::keyClick(m_window->grid(), Qt::Key_Delete);
        QCOMPARE(tournamentData()
                     .query()
                     .select("SELECT count(*) FROM turnierdaten WHERE Name = 'Zander'")
                     .rows.first()
                     .first()
                     .toInt(),
            0);
        QCOMPARE(m_window->grid()->model()->rowCount(), 4);
    }

    void deleteAllResults()
    {
        typeIntoFilter("W 1");
        m_prompter->answer(false);
        m_window->dataCommands()->clearAllResults();
        QCOMPARE(m_prompter->last().defaultAnswer, std::optional(Prompter::Answer::No));
        QCOMPARE(tournamentData().query().select("SELECT count(*) FROM turnierdaten WHERE A1 IS NOT NULL").rows.first().first().toInt(),
                 3);
        m_prompter->answer(true);
        m_window->dataCommands()->clearAllResults();
        // count(column) skips nulls: all 5 participants, groups and names remain, while results
        // and points are gone, also for Albers, whom the filter W 1 hides.
        const auto rows = tournamentData().query().select("SELECT count(*), count(A1), count(Punkte_Summe), count(Gruppe), "
                                             "count(Name) FROM turnierdaten").rows.first();
        QCOMPARE(rows, QVariantList({5, 0, 0, 5, 5}));
    }

    // Another station holds the write lock: the clearing commands ask to try again as a save does,
    // and only a retry after the station let go changes anything.
    void clearingAsksToRetryWhileAnotherStationWrites_data()
    {
        // Meier's class 4b holds Müller with a result and Meier without, so its deletion leaves 3
        // participants and 2 results. Clearing all results keeps the 5 participants, and giving up
        // keeps all 5 with their 3 results.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QVariantList>("participantsAndResults");
        QTest::newRow("class, retried") << "clearClass" << true << QVariantList{3, 2};
        QTest::newRow("class, given up") << "clearClass" << false << QVariantList{5, 3};
        QTest::newRow("all results, retried") << "clearAllResults" << true << QVariantList{5, 0};
        QTest::newRow("all results, given up") << "clearAllResults" << false << QVariantList{5, 3};
    }

    void clearingAsksToRetryWhileAnotherStationWrites()
    {
        QFETCH(QString, command);
        QFETCH(bool, retry);
        QFETCH(QVariantList, participantsAndResults);
        const QString lockQuestion
            = QStringLiteral("Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.");
        QVERIFY(table().locate("Name", {"Meier"}));
        Session session;
        auto station = Connection::open(tournamentData().database().connection().path(), session, {});
        // Takes the write lock at once, without waiting for the station's first write.
        station->exec("BEGIN IMMEDIATE");
        // Lets go of the lock at the very moment the retry question appears; a retry then
        // succeeds, while giving up must change nothing although writing would be possible by
        // then.
        m_prompter->beforeQuestion = [&] {
            if (m_prompter->last().text == lockQuestion)
                station->exec("ROLLBACK");
        };
        // The class question exists only for clearClass. Its answer goes first, then the
        // confirmation, then the reply to the lock question, which makes 3 prompts against 2 for
        // the other command.
        if (command == "clearClass")
            m_prompter->answer(table().value("Klasse"));
        m_prompter->answer(true);
        m_prompter->answer(retry);
        if (command == "clearClass")
            m_window->dataCommands()->clearClass();
        else
            m_window->dataCommands()->clearAllResults();
        QCOMPARE(m_prompter->shown().size(), command == "clearClass" ? 3 : 2);
        QCOMPARE(m_prompter->last().text, lockQuestion);
        QCOMPARE(m_prompter->last().icon, Prompter::Icon::Warning);
        QCOMPARE(tournamentData().query().select("SELECT count(*), count(A1) FROM turnierdaten").rows.first(),
                 participantsAndResults);
    }

    void resultsOnAnEmptyTableSaysWhy()
    {
        QSignalSpy results(m_window.get(), &MainWindow::resultsRequested);
        // The prompter is shared by all tests, so the beeps are compared with the number at this
        // point rather than with zero.
        const int beeps = m_prompter->beeps();
        QTest::keyClick(m_window->grid(), Qt::Key_Space);
        QCOMPARE(results.size(), 1);
        // With participants Space has opened the results. After the rows are deleted past the
        // table and it is refreshed, Return must bring the explanation and one beep, but no second
        // request.
        tournamentData().query().exec("DELETE FROM turnierdaten");
        table().refresh();
        QTest::keyClick(m_window->grid(), Qt::Key_Return);
        QCOMPARE(results.size(), 1);
        QVERIFY(m_prompter->last().text.startsWith("Eingabe: Leistungen\r\n\r\nEs sind keine Schüler vorhanden"));
        QCOMPARE(m_prompter->beeps(), beeps + 1);
    }

    void templateEditingIsReachedFromTheExtrasMenuAndTheTournamentData()
    {
        QAction* menuEntry = m_window->findChild<QAction*>("editTemplatesAction");
        QVERIFY(menuEntry);
        QCOMPARE(menuEntry->text(), QStringLiteral("Formulare anpassen..."));
        QVERIFY(m_window->findChild<QMenu*>("extrasMenu")->actions().contains(menuEntry));
        QStringList opened;
        answerNextModal([&](QWidget* chooser) { opened << chooser->windowTitle(); });
        menuEntry->trigger();
        // Three layers: the menu entry opens the tournament data, its button opens the chooser,
        // and the chooser's handler is arranged before the click. Both ways must lead to the same
        // dialog, hence two equal titles.
        answerNextModal([&](QWidget* dialog) {
            auto* button = dialog->findChild<QPushButton*>("editTemplatesButton");
            QVERIFY(button);
            answerNextModal([&](QWidget* chooser) { opened << chooser->windowTitle(); });
            button->click();
        });
        m_window->findChild<QAction*>("tournamentDataAction")->trigger();
        QCOMPARE(opened, QStringList({"Formular auswählen", "Formular auswählen"}));
    }

    void recalculationCommand()
    {
        // 101 stands for the second button, Abbrechen, and 100 for the first; after 101 the
        // confirmation is the last thing shown.
        m_prompter->answer(101);
        m_window->dataCommands()->recalculate();
        QCOMPARE(m_prompter->last().instruction, QStringLiteral("Neuberechnung Punkte?"));
        QCOMPARE(m_prompter->last().buttons, QStringList({"Neuberechnung ausführen", "Abbrechen"}));

        m_prompter->answer(100);
        // A year alone means 1 January of it. Müller, born 2002, then counts as 10 and moves from
        // W 1 to W 2; Meier, born 2001, is in M 2.
        m_prompter->answer("2012");
        m_window->dataCommands()->recalculate();
        QCOMPARE(m_prompter->last().text, QStringLiteral("Neuberechnung wurde durchgeführt."));
        QCOMPARE(tournamentData().settings().date, QDate(2012, 1, 1));
        QCOMPARE(tournamentData().settings().year, 2012);
        QVERIFY(table().locate("Name", {"Meier"}));
        QCOMPARE(table().value("Gruppe").toString(), QStringLiteral("M 2"));
        QVERIFY(table().locate("Name", {"Müller"}));
        QCOMPARE(table().value("Gruppe").toString(), QStringLiteral("W 2"));
        QVERIFY(!m_prompter->waitVisible());

        // Another station holds the write lock and the user does not wait: nothing is reported done.
        Session session;
        auto station = Connection::open(tournamentData().database().connection().path(), session, {});
        station->exec("BEGIN IMMEDIATE");
        m_prompter->answer(100);
        m_prompter->answer("2012");
        // Declines to wait for the lock, so the last prompt has to be the lock question and not
        // the notice of success.
        m_prompter->answer(false);
        m_window->dataCommands()->recalculate();
        station->exec("ROLLBACK");
        QCOMPARE(m_prompter->last().text,
                 QStringLiteral("Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen."));
        QVERIFY(!m_prompter->waitVisible());
    }

    // Settings without a tournament date: the date question comes as every time, and the typed
    // year decides the groups.
    void recalculationWithoutStoredDateAsksForIt()
    {
        // The settings are held in memory while the tournament is open, so deleting the file takes
        // effect only after closing and opening; year 0 shows that no date was found.
        QVERIFY(QFile::remove(folderOf("Sportfest") + "/pedalo.ini"));
        tournamentData().closeDatabase();
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        QCOMPARE(tournamentData().settings().year, 0);
        m_prompter->clear();
        m_prompter->answer(100);
        m_prompter->answer("2013");
        m_window->dataCommands()->recalculate();
        // Confirmation, date question, notice of success.
        QCOMPARE(m_prompter->shown().size(), 3);
        QCOMPARE(m_prompter->shown().at(1).kind, QStringLiteral("input"));
        QCOMPARE(m_prompter->shown().at(1).title, QStringLiteral("Turnierdaten"));
        QCOMPARE(m_prompter->last().text, QStringLiteral("Neuberechnung wurde durchgeführt."));
        QCOMPARE(tournamentData().settings().year, 2013);
        QVERIFY(table().locate("Name", {"Müller"}));
        QCOMPARE(table().value("Gruppe").toString(), QStringLiteral("W 2"));
        IniFile saved(folderOf("Sportfest") + "/pedalo.ini");
        QVERIFY(saved.load());
        QCOMPARE(saved.readString("Pedalo", "Wettkampfdatum"), QStringLiteral("01.01.2013"));
    }

    void recalculationDate_data()
    {
        // Accepted are day, month and year with or without leading zeros, a two-digit year, taken
        // as 20xx, the ISO form and a bare year, which becomes 1 January. Refused are words, a day
        // the calendar lacks and an empty text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // invalid: the text is refused
        QTest::newRow("short date") << "12.5.13" << QDate(2013, 5, 12);
        QTest::newRow("two-digit year") << "01.06.13" << QDate(2013, 6, 1);
        QTest::newRow("short date, four-digit year") << "1.6.2013" << QDate(2013, 6, 1);
        QTest::newRow("iso") << "2013-06-01" << QDate(2013, 6, 1);
        QTest::newRow("year") << "2013" << QDate(2013, 1, 1);
        QTest::newRow("words") << "kein Datum" << QDate();
        QTest::newRow("no such day") << "31.02.2013" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    // The typed date decides every age group: a text that is no date changes nothing.
    void recalculationDate()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        m_prompter->answer(100);
        m_prompter->answer(typed);
        m_window->dataCommands()->recalculate();
        const bool refused = !date.isValid();
        QCOMPARE(m_prompter->last().kind, refused ? QStringLiteral("error") : QStringLiteral("message"));
        QCOMPARE(m_prompter->last().text,
                 refused ? "Ungültiges Datum: " + typed : QStringLiteral("Neuberechnung wurde durchgeführt."));
        // After a refusal the date of 12 May 2011 must hold in memory, in the ini file and in the
        // groups: Müller remains in W 1, whereas in 2013 she is 11 and belongs in W 2.
        const QDate stored = refused ? QDate(2011, 5, 12) : date;
        QCOMPARE(tournamentData().settings().date, stored);
        QCOMPARE(tournamentData().settings().year, stored.year());
        IniFile saved(folderOf("Sportfest") + "/pedalo.ini");
        QVERIFY(saved.load());
        QCOMPARE(saved.readString("Pedalo", "Wettkampfdatum"), stored.toString("dd.MM.yyyy"));
        QVERIFY(table().locate("Name", {"Müller"}));
        QCOMPARE(table().value("Gruppe").toString(), refused ? QStringLiteral("W 1") : QStringLiteral("W 2"));
    }

    // Cancelling the date question cancels the recalculation.
    void recalculationDateCancelledChangesNothing()
    {
        m_prompter->answer(100);
        m_prompter->answer(QVariant());
        m_window->dataCommands()->recalculate();
        // The input is still the last prompt, so neither an error nor a notice of success followed
        // it.
        QCOMPARE(m_prompter->last().kind, QStringLiteral("input"));
        QCOMPARE(tournamentData().settings().date, QDate(2011, 5, 12));
        QVERIFY(table().locate("Name", {"Müller"}));
        QCOMPARE(table().value("Gruppe").toString(), QStringLiteral("W 1"));
    }

    // A new tournament year leaves every age group out of date: the recalculation is offered at
    // once, with the date just stored.
    void newTournamentYearOffersRecalculation_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("group");
        QTest::newRow("recalculated") << true << "W 2";
        QTest::newRow("declined") << false << "W 1";
    }

    void newTournamentYearOffersRecalculation()
    {
        QFETCH(bool, accepted);
        QFETCH(QString, group);
        answerNextModal([](QWidget* dialog) {
            dialog->findChild<DateEdit*>("dateEdit")->setDate(QDate(2013, 5, 12));
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        m_prompter->answer(accepted);
        m_window->editTournamentData();
        QCOMPARE(m_prompter->shown().first().kind, QStringLiteral("question"));
        QCOMPARE(m_prompter->shown().first().text,
            QStringLiteral(
                "Das Turnierjahr ist jetzt 2013 (bisher 2011). Die Altersgruppen richten sich nach dem "
                "Turnierjahr.\r\rMöchten Sie Punkte und Altersgruppen aller Teilnehmer jetzt neu berechnen?"));
        QCOMPARE(m_prompter->shown().first().defaultAnswer, std::optional(Prompter::Answer::Yes));
        QCOMPARE(tournamentData().settings().year, 2013);
        QVERIFY(table().locate("Name", {"Müller"}));
        QCOMPARE(table().value("Gruppe").toString(), group);

        // The same year again asks nothing.
        m_prompter->clear();
        answerNextModal(
            [](QWidget* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton); });
        m_window->editTournamentData();
        QCOMPARE(m_prompter->shown().size(), 0);
    }

    // The date that cannot be stored would be gone at the next start while the groups followed it:
    // nothing is recalculated and the old date stays.
    void recalculationDateThatCannotBeStored()
    {
        const QString iniPath = folderOf("Sportfest") + "/pedalo.ini";
        QVERIFY(QFile::remove(iniPath));
        QVERIFY(QDir().mkdir(iniPath)); // a folder in the file's place takes no settings
        m_prompter->answer(100);
        m_prompter->answer("2013");
        m_window->dataCommands()->recalculate();
        // Confirmation, date question, error. Memory must not run ahead of the file that could not
        // be written, so date, year and group all stay at 2011.
        QCOMPARE(m_prompter->shown().size(), 3);
        QCOMPARE(m_prompter->last().kind, QStringLiteral("error"));
        const QString text = m_prompter->last().text;
        QVERIFY2(text.startsWith("Das Turnierdatum kann nicht gespeichert werden; die Neuberechnung wird nicht "
                                 "ausgeführt.\rDie Datei \"" + QDir::toNativeSeparators(iniPath)
                                 + "\" konnte nicht geschrieben werden."),
                 qPrintable(text));
        QCOMPARE(tournamentData().settings().date, QDate(2011, 5, 12));
        QCOMPARE(tournamentData().settings().year, 2011);
        QVERIFY(table().locate("Name", {"Müller"}));
        QCOMPARE(table().value("Gruppe").toString(), QStringLiteral("W 1"));
        // Removes the folder again; rmdir() succeeds only on an empty one, so nothing was written
        // inside it either.
        QVERIFY(QDir().rmdir(iniPath));
    }

    void unfinishedRecalculationIsOfferedOnOpening_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("finished") << true;
        QTest::newRow("declined") << false;
    }

    // A recalculation that ended early left the old date and its mark: the next start says so and
    // offers to finish it with the date it was begun for; "No" is the default and changes nothing.
    void unfinishedRecalculationIsOfferedOnOpening()
    {
        QFETCH(bool, accepted);
        m_window.reset();
        const QString iniPath = folderOf("Sportfest") + "/pedalo.ini";
        {
            IniFile ini(iniPath);
            QVERIFY(ini.load());
            ini.writeString("Pedalo", "NeuberechnungBegonnen", "12.05.2013");
            // Not yet due for deletion, so that the reminder of that does not come first.
            ini.writeString("Pedalo", "Loeschdatum", "31.12.2099");
            QVERIFY(ini.save());
        }
        m_prompter->clear();
        m_prompter->answer(accepted);
        startMainWindow(m_window);
        QVERIFY(m_prompter->shown().size() >= 1);
        const auto question = m_prompter->shown().first();
        QCOMPARE(question.kind, QStringLiteral("question"));
        QCOMPARE(question.text,
            QStringLiteral(
                "Die letzte Neuberechnung der Punkte wurde nicht abgeschlossen. Altersgruppen und Punkte "
                "sind zum Teil noch nach dem bisherigen Turnierdatum berechnet; das neue Turnierdatum "
                "12.05.2013 ist noch nicht gespeichert.\r\rMöchten Sie die Neuberechnung jetzt abschließen?"));
        QCOMPARE(question.defaultAnswer, std::optional(Prompter::Answer::No));
        QCOMPARE(
            m_prompter->last().text, accepted ? QStringLiteral("Neuberechnung wurde durchgeführt.") : question.text);
        IniFile saved(iniPath);
        QVERIFY(saved.load());
        QCOMPARE(saved.readString("Pedalo", "Wettkampfdatum"), accepted ? "12.05.2013" : "12.05.2011");
        QCOMPARE(saved.hasKey("Pedalo", "NeuberechnungBegonnen"), !accepted);
        QCOMPARE(tournamentData().settings().year, accepted ? 2013 : 2011);
        QVERIFY(table().locate("Name", {"Müller"}));
        QCOMPARE(table().value("Gruppe").toString(), accepted ? QStringLiteral("W 2") : QStringLiteral("W 1"));
    }

    void typedDateNamesTheNewDatabase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dots") << "20.06.2026" << QDate(2026, 6, 20);
        QTest::newRow("one-digit day and month") << "1.2.2027" << QDate(2027, 2, 1);
        // The date field moves on by itself when a section is full, so eight digits without dots
        // suffice.
        QTest::newRow("without dots") << "20062026" << QDate(2026, 6, 20);
    }

    // Key by key into the field that has the focus when the dialog opens.
    void typedDateNamesTheNewDatabase()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        NewDatabaseDialog dialog(currentScriptedPrompter(), QDate(2024, 5, 10));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* dateEdit = dialog.findChild<DateEdit*>("dateEdit");
        QCOMPARE(QApplication::focusWidget(), dateEdit);
        QTest::keyClicks(dateEdit, typed);
        QCOMPARE(dialog.date(), date);
        QCOMPARE(dialog.findChild<QLineEdit*>("nameEdit")->text(), date.toString("'Pedalo 'yyyy_MM_dd"));
    }

    void newDatabaseNameFollowsTheDate()
    {
        QCOMPARE(NewDatabaseDialog::presetName(QDate(2024, 5, 10)), QStringLiteral("Pedalo 2024_05_10"));
        NewDatabaseDialog dialog(currentScriptedPrompter(), QDate(2024, 5, 10));
        auto* name = dialog.findChild<QLineEdit*>("nameEdit");
        QCOMPARE(name->maxLength(), 25);
        dialog.findChild<DateEdit*>("dateEdit")->setDate(QDate(2025, 1, 2));
        QCOMPARE(name->text(), QStringLiteral("Pedalo 2025_01_02"));
    }

    void unsafeNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "Sportfest 2026" << false;
        QTest::newRow("umlaut") << "Jugendverkehrsschule Süd" << false;
        QTest::newRow("separator") << "../Daten" << true;
        QTest::newRow("backslash") << "a\\b" << true;
        QTest::newRow("dot dot") << ".." << true;
        QTest::newRow("leading blank") << " Turnier" << true;
        QTest::newRow("trailing dot") << "Turnier." << true;
        QTest::newRow("colon") << "C:Turnier" << true;
        QTest::newRow("forms folder") << "Formulare" << true;
        QTest::newRow("backup folder") << "backup" << true;
        QTest::newRow("pdf folder") << "Pdf" << true;
        QTest::newRow("longer than a program folder") << "PDF-Listen" << false;
        QTest::newRow("leading underscore") << "_Turnier" << true;
        QTest::newRow("underscore inside") << "Turnier_2026" << false;
    }

    void unsafeNamesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        // The rule is checked twice, directly and through the dialog's accept(), which must show
        // one message and stay unaccepted for a refused name.
        QCOMPARE(!ProgramEnvironment::databaseNameProblem(name).isEmpty(), refused);
        NewDatabaseDialog dialog(currentScriptedPrompter(), QDate(2024, 5, 10));
        dialog.findChild<QLineEdit*>("nameEdit")->setText(name);
        m_prompter->clear();
        dialog.accept();
        QCOMPARE(dialog.result() == QDialog::Accepted, !refused);
        QCOMPARE(m_prompter->shown().size(), refused ? 1 : 0);
    }

    void createDatabaseOverwritesOnlyTheTournamentFiles()
    {
        // A folder with a foreign file and an unreadable old table stands where the new tournament
        // goes. The notes must survive with their content, the old table must not: the new one
        // opens with 0 records.
        QDir().mkpath(folderOf("Alt"));
        QFile other(folderOf("Alt") + "/notizen.txt");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("bleibt");
        other.close();
        QFile oldTable(folderOf("Alt") + "/turnierdaten.dat");
        QVERIFY(oldTable.open(QIODevice::WriteOnly));
        oldTable.write("alte Daten");
        oldTable.close();
        // Set on the tournament now open; the new one has to take over the organizer but use its
        // own date.
        tournamentData().settings().organizer = "Verkehrswacht";

        QVERIFY(prompter().passes(tournamentData().createDatabase("Alt", QDate(2026, 6, 1))));
        // Creating leaves no tournament open: the name has to be set and openDatabase() called.
        QVERIFY(!tournamentData().isOpen());
        programEnvironment().run.databaseName = "Alt";
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        QCOMPARE(table().recordCount(), 0);
        QCOMPARE(tournamentData().settings().date, QDate(2026, 6, 1));
        QCOMPARE(tournamentData().settings().organizer, QStringLiteral("Verkehrswacht"));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("bleibt"));
    }

    void selectionDialog()
    {
        createDatabase("Zweites");
        // A program folder beside the tournaments, to prove that the list leaves it out.
        QDir().mkpath(programEnvironment().dataFolder() + "Backup");
        // Cancel keeps the open database.
        answerNextModal([](QWidget* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("databaseList");
            QStringList names;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                names << tree->topLevelItem(i)->text(0);
            QVERIFY(names.contains("Sportfest"));
            QVERIFY(!names.contains("Backup", Qt::CaseInsensitive));
            QVERIFY(!names.contains("Formulare", Qt::CaseInsensitive));
            // The open tournament is chosen, so Enter would open it again.
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Sportfest"));
            QVERIFY(tree->currentItem()->isSelected());
            QVERIFY(dialog->findChild<QPushButton*>("okButton")->isEnabled());
            QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        m_window->selectDatabase();
        QVERIFY(tournamentData().isOpen());
        QCOMPARE(programEnvironment().run.databaseName, QStringLiteral("Sportfest"));

        // Without an open tournament the first one is chosen, and Enter opens it.
        tournamentData().closeDatabase();
        // Nothing is open and no name is known, so the dialog has no tournament to preselect and
        // falls back on the first entry.
        programEnvironment().run.databaseName.clear();
        answerNextModal([](QWidget* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("databaseList");
            QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
            QVERIFY(tree->currentItem()->isSelected());
            QTest::keyClick(tree, Qt::Key_Return);
        });
        m_window->selectDatabase();
        QVERIFY(tournamentData().isOpen());
        // Asked from the program instead of written out, since folders left by other tests may
        // come first.
        QCOMPARE(programEnvironment().run.databaseName,
            ProgramEnvironment::databaseFolders(programEnvironment().dataFolder()).first());
        // Back to Sportfest, so that the next change is from one known tournament to another.
        answerNextModal([](QWidget* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("databaseList");
            tree->setCurrentItem(tree->findItems("Sportfest", Qt::MatchExactly).first());
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        m_window->selectDatabase();
        QCOMPARE(programEnvironment().run.databaseName, QStringLiteral("Sportfest"));

        // Choosing another one opens it.
        answerNextModal([](QWidget* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("databaseList");
            tree->setCurrentItem(tree->findItems("Zweites", Qt::MatchExactly).first());
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        m_window->selectDatabase();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Pedalo - [Zweites]"));

        // An existing name is refused; a creation answered No leaves no database open after Cancel.
        answerNextModal([this](QWidget* dialog) {
            // Each click on the new button opens a dialog on top of this one, so its handler is
            // arranged just before the click.
            answerNextModal([](QWidget* fresh) {
                auto* name = fresh->findChild<QLineEdit*>("nameEdit");
                // The folder is called Sportfest; the name counts as taken in lower case too.
                name->setText("sportfest");
                QTest::mouseClick(fresh->findChild<QPushButton*>("okButton"), Qt::LeftButton);
            });
            QTest::mouseClick(dialog->findChild<QPushButton*>("newButton"), Qt::LeftButton);
            QCOMPARE(m_prompter->last().text, QStringLiteral("Datenbank \"sportfest\" existiert bereits.\r\nKlicken "
                                                              "Sie auf OK um sie zu öffnen"));
            QVERIFY(tournamentData().isOpen());
            answerNextModal([](QWidget* fresh) {
                fresh->findChild<QLineEdit*>("nameEdit")->setText("Neu 1");
                QTest::mouseClick(fresh->findChild<QPushButton*>("okButton"), Qt::LeftButton);
            });
            // Refuses the creation; the question is asked after the name dialog has been accepted.
            m_prompter->answer(false);
            QTest::mouseClick(dialog->findChild<QPushButton*>("newButton"), Qt::LeftButton);
            QCOMPARE(m_prompter->last().text,
                "Möchten Sie die Datenbank \"Neu 1: Pedalo\" neu anlegen?\r(evtl. vorhandene Daten werden "
                "überschrieben)\r\rDatenordner:\r"
                    + QDir::toNativeSeparators(programEnvironment().dataFolder()));
            QCOMPARE(m_prompter->last().defaultAnswer, std::optional(Prompter::Answer::No));
            // Answering no leaves the open tournament as it was.
            QVERIFY(tournamentData().isOpen());
            QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        m_window->selectDatabase();
        QVERIFY(tournamentData().isOpen());
        QVERIFY(!m_window->windowTitle().contains(QStringLiteral("Datenbank auswählen")));
        // No folder may appear for the creation that was refused.
        QVERIFY(!QFileInfo::exists(folderOf("Neu 1")));
    }

    // A screen reader names every control of the program's own windows and of its database
    // dialogs, the group filter by what it filters rather than by the group it shows.
    void everyControlHasAName()
    {
        // Only the main window is shown; the other four are built but not opened, and the check
        // looks through their controls all the same.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto* groupFilter = m_window->findChild<QComboBox*>("groupFilter");
        QVERIFY(groupFilter->isVisible());
        QCOMPARE(accessibleName(groupFilter), QStringLiteral("Gruppe"));
        QCOMPARE(accessibleName(m_window->findChild<QTableView*>("grid")), QStringLiteral("Teilnehmerliste"));
        SelectDatabaseDialog select(tournamentData(), currentScriptedPrompter(), programEnvironment().dataFolder());
        NewDatabaseDialog newDatabase(currentScriptedPrompter(), QDate(2024, 5, 10));
        SplashWindow splash(QStringLiteral("Pedalo"));
        AboutWindow about(QStringLiteral("Pedalo"), AboutWindow::versionLine("1.0.0", false),
                          QStringLiteral("https://www.larkwell-software.de/pedalo"),
                          QStringLiteral("Copyright © 2026 Larkwell Software"));
        // unnamedControls() returns the controls it found without a name as text, so empty means
        // that all have one.
        QCOMPARE(unnamedControls({m_window.get(), &select, &newDatabase, &splash, &about}), QString());
    }
};

QTEST_MAIN(TestMainWindowDatabase)
#include "TestMainWindowDatabase.moc"
