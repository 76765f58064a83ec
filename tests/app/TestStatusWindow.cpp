#include "app/DataCommands.h"
#include "app/MainWindow.h"
#include "app/StatusPrinting.h"
#include "data/TournamentData.h"
#include "entry/gui/ResultsWindow.h"
#include "environment/ProgramEnvironment.h"
#include "print/gui/CertificatePreviewWindow.h"
#include "print/gui/PrintCommands.h"
#include "status/gui/LiveDisplayDialog.h"
#include "status/gui/LiveDisplayWindow.h"
#include "status/gui/StatusWindow.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// The tournament status as a user reaches it from the main window: it follows saves, imports and
// clearing, names who still has to ride, and asks for the lists of chosen, complete or changed
// groups.
class TestStatusWindow : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainWindow> m_window;
    QList<StatusWindow::PrintRequest> m_requests;
    bool m_printed = true;

    static void add(const QString& name, const QString& klasse, const QString& sex, const QVariant& a1 = {})
    {
        QVERIFY(Tournament::add(tournamentData().table(), name, QStringLiteral("Kim"),
            {{"Klasse", klasse}, {"Geschlecht", sex}, {"Jahrgang", 2002}, {"A1", a1}}));
    }

    StatusWindow* status() { return m_window->statusWindow(); }
    // The age group table as "group riders ridden waiting state".
    QStringList groupRows()
    {
        QStringList rows;
        QTreeWidget* table = status()->groupTable();
        for (int row = 0; row < table->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = table->topLevelItem(row);
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << item->text(column);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QPushButton* button(const char* name) { return status()->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Types Bauer's first result in the results window and saves it on closing.
    void rideBauer()
    {
        m_window->showResults();
        ResultsWindow* results = m_window->resultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(results));
        QVERIFY(tournamentData().table().locate("Name", {"Bauer"}));
        const QString number = tournamentData().table().value("Startnummer").toString();
        auto* search = results->findChild<QLineEdit*>("searchEdit");
        search->setFocus();
        QTest::keyClicks(search, number);
        QTest::keyClick(search, Qt::Key_Return);
        auto* a1 = results->findChild<QLineEdit*>("a1Edit");
        QVERIFY(a1->hasFocus());
        QTest::keyClicks(a1, "2");
        QTest::keyClick(a1, Qt::Key_Return);
        m_prompter->answer(true);
        QTest::mouseClick(results->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QCOMPARE(m_prompter->texts(), QStringList({"Möchten Sie die geänderten Daten speichern?"}));
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildProgramEnvironment(*m_home);
        m_prompter = std::make_unique<ScriptedPrompter>();
    }
    void cleanupTestCase() { delete m_home; }

    void init()
    {
        QVERIFY(Tournament::createAndOpen("Sportfest"));
        add("Adler", "4a", "W", 3);
        add("Bauer", "4a", "W");
        add("Christ", "4b", "M", 1);
        startMainWindow(m_window);
        m_prompter->clear();
        m_requests.clear();
        m_printed = true;
        // Printing is another part's work; here it is only asked for.
        status()->setPrintHandler([this](const StatusWindow::PrintRequest& request) {
            m_requests << request;
            return m_printed;
        });
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window->grid(), Qt::Key_F8);
        QVERIFY(QTest::qWaitForWindowExposed(status()));
    }
    void cleanup()
    {
        m_window.reset();
        tournamentData().closeDatabase();
        QDir(Tournament::folder("Sportfest")).removeRecursively();
    }

    void showsCountsWithNamedControls()
    {
        QCOMPARE(status()->windowTitle(), QStringLiteral("Turnierstand"));
        QCOMPARE(groupRows(), QStringList({"M 1|1|1|0|fertig", "W 1|2|1|1|"}));
        QCOMPARE(status()->findChild<QLabel*>("summary")->text(),
            QStringLiteral("3 Teilnehmer, 2 gefahren, 1 noch nicht gefahren"));
        QCOMPARE(unnamedControls({status()}), QString());
    }

    // A result typed in the results window counts as soon as it is saved.
    void followsTheResultsWindow()
    {
        rideBauer();
        QCOMPARE(groupRows(), QStringList({"M 1|1|1|0|fertig", "W 1|2|2|0|fertig"}));
    }

    // Clearing all results and deleting a class, and pupils imported from a class list.
    void followsClearingAndImport()
    {
        m_prompter->answer(true);
        m_window->dataCommands()->clearAllResults();
        QCOMPARE(groupRows(), QStringList({"M 1|1|0|1|", "W 1|2|0|2|"}));

        const QString list = m_home->path() + "/Klasse 4c.csv";
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name;Vorname;Klasse;Geschlecht;Geburtsdatum\nDorn;Lea;4c;W;2002\nEck;Max;4c;M;2002\n");
        file.close();
        programEnvironment().run.importFile = list;
        answerNextModal(
            [](QWidget* import) { QTest::mouseClick(import->findChild<QPushButton*>("readButton"), Qt::LeftButton); });
        m_window->findChild<QAction*>("importSheetAction")->trigger();
        QCOMPARE(groupRows(), QStringList({"M 1|2|0|2|", "W 1|3|0|3|"}));

        m_prompter->answer(QStringLiteral("4b"));
        m_prompter->answer(true);
        m_window->dataCommands()->clearClass();
        QCOMPARE(groupRows(), QStringList({"M 1|1|0|1|", "W 1|3|0|3|"}));
    }

    // Who still has to ride is shown for the chosen line only, when asked for.
    void namesOnDemand()
    {
        QVERIFY(status()->waitingList()->count() == 0);
        QTreeWidget* groups = status()->groupTable();
        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Down);
        QTest::keyClick(groups, Qt::Key_Down);
        QCOMPARE(groups->currentItem()->text(0), QStringLiteral("W 1"));
        QTest::mouseClick(button("namesButton"), Qt::LeftButton);
        QCOMPARE(status()->waitingList()->count(), 1);
        QCOMPARE(status()->waitingList()->item(0)->text().section("  ", 1), QStringLiteral("Bauer, Kim  (4a)"));
    }

    // The names shown follow a save like the counts, for the line they were asked for even when
    // another line is current by then.
    void namesFollowSaves()
    {
        QTreeWidget* groups = status()->groupTable();
        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Down);
        QTest::keyClick(groups, Qt::Key_Down);
        QTest::mouseClick(button("namesButton"), Qt::LeftButton);
        QCOMPARE(status()->waitingList()->count(), 1);
        QTest::keyClick(groups, Qt::Key_Up);
        QCOMPARE(groups->currentItem()->text(0), QStringLiteral("M 1"));
        rideBauer();
        QCOMPARE(status()->findChild<QLabel*>("waitingLabel")->text(), QStringLiteral("Noch nicht gefahren in W 1:"));
        QCOMPARE(status()->waitingList()->count(), 1);
        QCOMPARE(status()->waitingList()->item(0)->text(), QStringLiteral("Alle sind gefahren."));
        // Opened again, the window waits to be asked.
        status()->close();
        m_window->findChild<QAction*>("statusAction")->trigger();
        QVERIFY(status()->isVisible());
        QCOMPARE(status()->waitingList()->count(), 0);
        QCOMPARE(status()->findChild<QLabel*>("waitingLabel")->text(), QStringLiteral("Noch nicht gefahren:"));
    }

    // The complete groups' list, the chosen ones', and the changed ones': a group printed is not
    // changed until its rows change, and a preview alone marks nothing.
    void printsChosenCompleteAndChangedGroups()
    {
        QTest::mouseClick(button("completeButton"), Qt::LeftButton);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.last().groups, QStringList({"M 1"}));
        QVERIFY(!m_requests.last().preview);

        QTest::mouseClick(button("changedButton"), Qt::LeftButton);
        QCOMPARE(m_requests.last().groups, QStringList({"W 1"}));
        QTest::mouseClick(button("changedButton"), Qt::LeftButton);
        QCOMPARE(m_requests.size(), 2);
        QCOMPARE(m_prompter->last().text,
            QStringLiteral("Seit dem letzten Druck hat sich in keiner Altersgruppe etwas geändert."));

        Table& table = tournamentData().table();
        QVERIFY(table.locate("Name", {"Christ"}));
        QVERIFY(table.edit());
        QVERIFY(table.setValue("Zeit_S", 19.5));
        QVERIFY(table.post());
        m_printed = false;
        status()->findChild<QCheckBox*>("previewBox")->setChecked(true);
        QTest::mouseClick(button("changedButton"), Qt::LeftButton);
        QCOMPARE(m_requests.last().groups, QStringList({"M 1"}));
        QVERIFY(m_requests.last().preview);
        QTest::mouseClick(button("changedButton"), Qt::LeftButton);
        QCOMPARE(m_requests.last().groups, QStringList({"M 1"}));
        QCOMPARE(m_requests.size(), 4);

        QTreeWidget* groups = status()->groupTable();
        QVERIFY(!button("chosenButton")->isEnabled());
        groups->topLevelItem(1)->setSelected(true);
        QTest::mouseClick(button("chosenButton"), Qt::LeftButton);
        QCOMPARE(m_requests.last().groups, QStringList({"W 1"}));
    }

    // The winners sheet with the places and mode chosen here, kept in the tournament's settings.
    void winnersSheetWithItsChoices()
    {
        status()->findChild<QSpinBox*>("placesBox")->setValue(5);
        auto* fullNames = status()->findChild<QCheckBox*>("fullNamesBox");
        QVERIFY(!fullNames->isEnabled());
        status()->findChild<QCheckBox*>("publicBox")->setChecked(true);
        QVERIFY(fullNames->isEnabled());
        fullNames->setChecked(true);
        QTest::mouseClick(button("winnersButton"), Qt::LeftButton);
        QCOMPARE(m_requests.size(), 1);
        QVERIFY(m_requests.last().list == StatusWindow::PrintRequest::List::Winners);
        TournamentSettings reread;
        reread.iniFileName = tournamentData().settings().iniFileName;
        reread.load();
        QCOMPARE(reread.winnerPlaces, 5);
        QVERIFY(reread.winnersPublic);
        QVERIFY(reread.publicFullNames);
    }

    // Certificates only for a complete group: the button follows the current line.
    void certificatesOfACompleteGroup()
    {
        QTreeWidget* groups = status()->groupTable();
        groups->setFocus();
        QCOMPARE(groups->currentItem()->text(0), QStringLiteral("M 1"));
        QVERIFY(button("certificatesButton")->isEnabled());
        QTest::keyClick(groups, Qt::Key_Down);
        QCOMPARE(groups->currentItem()->text(0), QStringLiteral("W 1"));
        QVERIFY(!button("certificatesButton")->isEnabled());
        QTest::keyClick(groups, Qt::Key_Up);
        QTest::mouseClick(button("certificatesButton"), Qt::LeftButton);
        QCOMPARE(m_requests.size(), 1);
        QVERIFY(m_requests.last().list == StatusWindow::PrintRequest::List::Certificates);
        QCOMPARE(m_requests.last().groups, QStringList({"M 1"}));
    }

    // The certificates of every complete group at once: the button asks for all of them, and is
    // there only while some group is complete.
    void certificatesOfAllCompleteGroups()
    {
        QVERIFY(button("allCertificatesButton")->isEnabled());
        QTest::keyClick(status()->groupTable(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(m_requests.size(), 1);
        QVERIFY(m_requests.last().list == StatusWindow::PrintRequest::List::Certificates);
        QCOMPARE(m_requests.last().groups, status()->status().completeGroups());
        QCOMPARE(m_requests.last().groups, QStringList({"M 1"}));
        // M 1 gets a rider still to ride: no group is complete.
        add("Eck", "4b", "M");
        QTRY_VERIFY(!button("allCertificatesButton")->isEnabled());
        QTest::mouseClick(button("allCertificatesButton"), Qt::LeftButton);
        QCOMPARE(m_requests.size(), 1);
    }

    // Several groups' certificates come in one preview, group after group, each with those of
    // its riders who have ridden.
    void certificatesOfSeveralGroupsInOnePreview()
    {
        add("Dorn", "4b", "M", 2);
        PrintCommands commands(tournamentData(), currentScriptedPrompter(), m_window.get());
        int previews = 0;
        int pages = -1;
        answerModalOf(CertificatePreviewWindow::staticMetaObject, [&](QWidget* window) {
            ++previews;
            pages = int(static_cast<CertificatePreviewWindow*>(window)->pages().size());
            window->close();
        });
        StatusPrinting::print({StatusWindow::PrintRequest::List::Certificates, {"M 1", "W 1"}, true}, tournamentData(),
            currentScriptedPrompter(), commands, m_window.get());
        QCOMPARE(previews, 1);
        // Christ and Dorn of M 1, Adler of W 1; Bauer has not ridden.
        QCOMPARE(pages, 3);
        QVERIFY(m_prompter->shown().isEmpty());
    }

    // Asked for through the print commands, they show the group's riders and no one else, with
    // the template the program brings along.
    void certificatesShowTheGroup()
    {
        add("Dorn", "4b", "M", 2);
        PrintCommands commands(tournamentData(), currentScriptedPrompter(), m_window.get());
        int pages = -1;
        answerModalOf(CertificatePreviewWindow::staticMetaObject, [&pages](QWidget* window) {
            pages = int(static_cast<CertificatePreviewWindow*>(window)->pages().size());
            window->close();
        });
        StatusPrinting::print({StatusWindow::PrintRequest::List::Certificates, {"M 1"}, true}, tournamentData(),
            currentScriptedPrompter(), commands, m_window.get());
        QCOMPARE(pages, 2);
        QVERIFY(m_prompter->shown().isEmpty());
    }

    // The live display is opened from here and from the menu, and goes with the tournament.
    void liveDisplayFromHereAndFromTheMenu()
    {
        answerNextModal([](QWidget* modal) {
            QVERIFY(qobject_cast<LiveDisplayDialog*>(modal));
            QTest::mouseClick(modal->findChild<QPushButton*>("showButton"), Qt::LeftButton);
        });
        QTest::mouseClick(button("displayButton"), Qt::LeftButton);
        LiveDisplayWindow* display = m_window->liveDisplayWindow();
        QVERIFY(display->isVisible());
        QCOMPARE(display->content().groups.size(), 2);
        QCOMPARE(display->content().groups[0].rows.value(0).name, QStringLiteral("Kim C., 4b"));

        // Consent given in the display's dialog is what this window shows and keeps.
        answerNextModal([](QWidget* modal) {
            modal->findChild<QCheckBox*>("fullNamesBox")->setChecked(true);
            QTest::mouseClick(modal->findChild<QPushButton*>("showButton"), Qt::LeftButton);
        });
        QTest::mouseClick(button("displayButton"), Qt::LeftButton);
        QCOMPARE(display->content().groups[0].rows.value(0).name, QStringLiteral("Kim Christ, 4b"));
        QVERIFY(status()->findChild<QCheckBox*>("fullNamesBox")->isChecked());
        status()->findChild<QSpinBox*>("placesBox")->setValue(2);
        QVERIFY(tournamentData().settings().publicFullNames);

        answerNextModal([](QWidget* modal) {
            QVERIFY(qobject_cast<LiveDisplayDialog*>(modal));
            QTest::mouseClick(modal->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        m_window->findChild<QAction*>("displayAction")->trigger();
        QVERIFY(display->isVisible());

        tournamentData().closeDatabase();
        m_window->updateDisplay();
        QVERIFY(!display->isVisible());
        QVERIFY(!m_window->findChild<QAction*>("displayAction")->isEnabled());
    }

    // Closing the tournament takes its status away.
    void hiddenWhenTheTournamentCloses()
    {
        tournamentData().closeDatabase();
        m_window->updateDisplay();
        QVERIFY(!status()->isVisible());
        QVERIFY(!m_window->findChild<QAction*>("statusAction")->isEnabled());
    }
};

QTEST_MAIN(TestStatusWindow)
#include "TestStatusWindow.moc"
