/*
 * Sends key presses and triggered commands to a running MainWindow and checks which widget holds
 * the focus afterwards. The home folder, program environment and prompter last for the whole run,
 * while init() and cleanup() give each test its own database, three participants and window. Tests
 * look up widgets by object name, so renaming one in the window breaks them here.
 */
#include "app/MainWindow.h"
#include "data/TournamentData.h"
#include "entry/gui/DataSheetWindow.h"
#include "entry/gui/ResultsWindow.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

// The main window from the keyboard: leaving the grid, the group filter, the mnemonics and where
// the focus goes after a command.
class TestMainWindowKeys : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainWindow> m_window;

    QComboBox* filterBox() { return m_window->findChild<QComboBox*>("groupFilter"); }
    // Asks the window instead of QApplication: this is the child that last received setFocus(), so
    // the answer does not depend on the test window being the active one on the desktop.
    QWidget* focus() { return m_window->focusWidget(); }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildProgramEnvironment(*m_home);
        m_prompter = std::make_unique<ScriptedPrompter>();
    }

    void init()
    {
        QVERIFY(Tournament::createAndOpen("Sportfest"));
        Table& participants = tournamentData().table();
        // The arrow-key test needs at least two different entries below "<alle>", so these three
        // differ in class, gender and year.
        QVERIFY(Tournament::add(participants, "Müller", "Anna", {{"Klasse", "4b"}, {"Geschlecht", "W"}, {"Jahrgang", 2002}}));
        QVERIFY(Tournament::add(participants, "Meier", "Ben", {{"Klasse", "4b"}, {"Geschlecht", "M"}, {"Jahrgang", 2001}}));
        QVERIFY(Tournament::add(participants, "Albers", "Tom", {{"Klasse", "5a"}, {"Geschlecht", "M"}, {"Jahrgang", 1999}}));
        startMainWindow(m_window);
        m_prompter->clear();
    }

    void cleanup()
    {
        // The arrow-key test ends with a filter still set. The check covers an init() that failed
        // before the table was open.
        if (tournamentData().table().isOpen())
            tournamentData().table().clearFilter();
        // The window shows the table's rows, so it goes first, then the database is closed, and
        // only then is its folder deleted. The next init() creates "Sportfest" again and needs the
        // place empty.
        m_window.reset();
        tournamentData().closeDatabase();
        QDir(Tournament::folder("Sportfest")).removeRecursively();
    }

    void cleanupTestCase()
    {
        m_prompter.reset();
        delete m_home;
    }

    void tabLeavesTheGrid()
    {
        QTableView* grid = m_window->grid();
        grid->setFocus();
        // Starting at a known cell makes an unwanted move visible: a Tab handled as cell
        // navigation would go from (0, 0) to (0, 1), and the last comparison would fail.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(focus() != grid);
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));
    }

    void arrowKeysStepThroughTheGroupsInTheFilter()
    {
        QComboBox* box = filterBox();
        box->setFocus();
        QCOMPARE(box->currentText(), QStringLiteral("<alle>"));
        QTest::keyClick(box, Qt::Key_Down);
        const QString first = box->currentText();
        QVERIFY(first != QStringLiteral("<alle>"));
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(box->currentText() != first);
        // Choosing a group filters at once but must leave the focus in the box, or the next arrow
        // key would move through the grid instead.
        QCOMPARE(focus(), box);
        QCOMPARE(m_window->statusPanel(3)->text(), QStringLiteral("Filter EIN"));
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->currentText(), first);
        QCOMPARE(focus(), box);
        // Return is the step that hands the focus over to the grid.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(focus(), m_window->grid());
    }

    void everyMenuAndToolButtonHasItsOwnMnemonic()
    {
        QStringList captions;
        QList<QKeySequence> mnemonics;
        // Keeps the caption without its ampersand for the comparison and for failure messages, but
        // derives the key from the raw text: "&Datei" gives "Datei" and Alt+D. Text without an
        // ampersand gives an empty sequence.
        const auto collect = [&](const QString& text) {
            captions.append(QString(text).remove(QLatin1Char('&')));
            mnemonics.append(QKeySequence::mnemonic(text));
        };
        for (QAction* menu : m_window->menuBar()->actions())
            collect(menu->text());
        for (QToolButton* button : m_window->findChild<QWidget*>("toolBar")->findChildren<QToolButton*>())
            collect(button->text());
        auto* groupLabel = m_window->findChild<QLabel*>("groupLabel");
        collect(groupLabel->text());
        // A label cannot act on its own mnemonic; the key reaches the filter through the buddy.
        QCOMPARE(groupLabel->buddy(), filterBox());
        QCOMPARE(captions, QStringList({"Datei", "Bearbeiten", "Extras", "Hilfe", "Teilnehmer", "Leistungen", "Suchen",
                                        "Drucken...", "Gruppe"}));
        for (int i = 0; i < mnemonics.size(); ++i) {
            QVERIFY2(!mnemonics.at(i).isEmpty(), qPrintable(captions.at(i)));
            // indexOf() finds the first occurrence, so a duplicate fails at its second place. If
            // entries 0 and 4 shared Alt+D, i = 4 would find 0 and the message would name
            // "Teilnehmer".
            QVERIFY2(mnemonics.indexOf(mnemonics.at(i)) == i, qPrintable(captions.at(i)));
        }
    }

    void focusReturnsToTheGridAfterACommand_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("modal");
        QTest::newRow("Turnierdaten") << "tournamentDataAction" << true;
        QTest::newRow("Suchen") << "searchAction" << true;
        QTest::newRow("Drucken") << "printAction" << true;
        QTest::newRow("Datenbank auswählen") << "selectDatabaseAction" << true;
        QTest::newRow("Info") << "aboutAction" << true;
        QTest::newRow("Teilnehmerdaten") << "dataSheetAction" << false;
        QTest::newRow("Leistungen") << "resultsAction" << false;
    }
    void focusReturnsToTheGridAfterACommand()
    {
        QFETCH(QString, action);
        QFETCH(bool, modal);
        // Starting outside the grid proves that the command moved the focus, not that it had been
        // there all along.
        filterBox()->setFocus();
        QCOMPARE(focus(), filterBox());
        // Has to be arranged before trigger(), which does not return while a modal dialog is open.
        if (modal)
            answerNextModal([](QWidget* dialog) { dialog->close(); });
        qDebug() << "before" << focus() << QApplication::focusWidget() << QApplication::activeWindow();
        m_window->findChild<QAction*>(action)->trigger();
        qDebug() << "after" << focus() << QApplication::focusWidget() << QApplication::activeWindow();
        // The two non-modal rows share this step, so both windows are closed whichever one the
        // command opened.
        if (!modal) {
            m_window->dataSheetWindow()->close();
            m_window->resultsWindow()->close();
        }
        QCOMPARE(focus(), m_window->grid());
    }
};

QTEST_MAIN(TestMainWindowKeys)
#include "TestMainWindowKeys.moc"
