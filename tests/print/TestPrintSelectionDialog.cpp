#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "print/gui/CertificateSelectionDialog.h"
#include "print/gui/PrintCommands.h"
#include "print/gui/PrintSelectionDialog.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/TreeNode.h"
#include "support/Tournament.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

class TestPrintSelectionDialog : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;

    static QTreeWidgetItem* node(PrintSelectionDialog& dialog, const QString& text) { return treeNode(dialog.tree(), text); }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        Tournament::create(QStringLiteral("Leer"));
        programEnvironment().databaseName = QStringLiteral("Leer");
        QVERIFY(tournamentData().openDatabase(false));
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        delete m_home;
    }

    void treeHoldsTheListsUnderTheirHeadings()
    {
        PrintSelectionDialog dialog;
        QCOMPARE(dialog.windowTitle(), "Drucken");
        QTreeWidget* tree = dialog.tree();
        QCOMPARE(tree->topLevelItemCount(), 3);
        QStringList shown;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            shown.append(QString((*it)->parent() ? "  " : "") + (*it)->text(0));
        QCOMPARE(shown,
            QStringList({"Turniervorbereitung", "  Teilnehmerliste nach Gruppen", "  Teilnehmerliste nach Namen",
                "  Teilnehmerliste nach Startnummern", "  Teilnehmerliste nach Klassen", "Turnierauswertung",
                "  Auswertung nach Altersgruppen", "  Auswertung nach Klassen", "Urkunden", "  Urkunde Pedalo"}));
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            QVERIFY(tree->topLevelItem(i)->isExpanded());
        QVERIFY(!tree->itemsExpandable());
    }

    void selectionRule_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("selection");
        QTest::newRow("first heading") << "Turniervorbereitung"
                                       << "";
        QTest::newRow("heading with children") << "Turnierauswertung"
                                               << "";
        QTest::newRow("start list") << "Teilnehmerliste nach Klassen"
                                    << "Teilnehmerliste nach Klassen";
        QTest::newRow("result list") << "Auswertung nach Altersgruppen"
                                     << "Auswertung nach Altersgruppen";
        QTest::newRow("templates heading") << "Urkunden"
                                           << "";
        QTest::newRow("template") << "Urkunde Pedalo"
                                  << "Urkunde Pedalo.fr3";
    }
    void selectionRule()
    {
        QFETCH(QString, current);
        QFETCH(QString, selection);
        PrintSelectionDialog dialog;
        dialog.tree()->setCurrentItem(node(dialog, current));
        QCOMPARE(dialog.selection(), selection);
        QCOMPARE(dialog.findChild<QToolButton*>("previewButton")->isEnabled(), !selection.isEmpty());
        QCOMPARE(dialog.findChild<QToolButton*>("printButton")->isEnabled(), !selection.isEmpty());
    }

    void templatesOfTheFormsFolderByTheirFirstDot()
    {
        const QString forms = programEnvironment().formsFolder();
        const QStringList added = {"zeugnis.fr3", "Abzeichen.2019.fr3", "Liste.txt"};
        for (const QString& name : added) {
            QFile file(forms + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        PrintSelectionDialog dialog;
        for (const QString& name : added)
            QFile::remove(forms + name);
        QTreeWidgetItem* certificates = node(dialog, "Urkunden");
        QStringList children;
        for (int i = 0; i < certificates->childCount(); ++i)
            children << certificates->child(i)->text(0);
        QCOMPARE(children, QStringList({"Abzeichen", "Urkunde Pedalo", "zeugnis"}));
        dialog.tree()->setCurrentItem(node(dialog, "Abzeichen"));
        QCOMPARE(dialog.selection(), "Abzeichen.fr3");
    }

    void emptyTemplatesHeadingIsChosenButLeadsNowhere()
    {
        const QString forms = programEnvironment().formsFolder();
        QTemporaryDir empty;
        programEnvironment().setFormsFolder(empty.path());
        PrintSelectionDialog dialog;
        programEnvironment().setFormsFolder(forms);
        QTreeWidgetItem* certificates = node(dialog, "Urkunden");
        QCOMPARE(certificates->childCount(), 0);
        dialog.tree()->setCurrentItem(certificates);
        QCOMPARE(dialog.selection(), "Urkunden");
        QVERIFY(dialog.findChild<QToolButton*>("previewButton")->isEnabled());
        ScriptedPrompter prompter;
        PrintCommands::printList(tournamentData(), dialog.selection(), PrintCommands::Output::Preview);
        QCOMPARE(prompter.texts(), QStringList());
    }

    void emptyTournamentOffersNoStartNumber()
    {
        CertificateSelectionDialog dialog(tournamentData());
        answerNextModal([&](QWidget*) { QTest::mouseClick(dialog.findChild<QLineEdit*>("fromEdit"), Qt::LeftButton); });
        QVERIFY(!dialog.run());
        QCOMPARE(dialog.findChild<QLineEdit*>("fromEdit")->text(), QString());
        QCOMPARE(dialog.findChild<QLineEdit*>("toEdit")->text(), QString());
    }

    void closingButtons_data()
    {
        QTest::addColumn<QString>("button"); // previewButton, printButton, closeButton, "double click" or a key
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("preview");
        QTest::newRow("Vorschau") << "previewButton" << true << true;
        QTest::newRow("Drucken") << "printButton" << true << false;
        QTest::newRow("double click") << "double click" << true << true;
        QTest::newRow("Return") << "Return" << true << true;
        QTest::newRow("Enter") << "Enter" << true << true;
        QTest::newRow("Schließen") << "closeButton" << false << false;
    }
    void closingButtons()
    {
        QFETCH(QString, button);
        QFETCH(bool, result);
        QFETCH(bool, preview);
        PrintSelectionDialog dialog;
        answerNextModal([&](QWidget*) {
            QTreeWidgetItem* item = node(dialog, "Auswertung nach Klassen");
            dialog.tree()->setCurrentItem(item);
            if (button == "double click")
                emit dialog.tree()->itemDoubleClicked(item, 0);
            else if (button == "Return")
                QTest::keyClick(dialog.tree(), Qt::Key_Return);
            else if (button == "Enter")
                QTest::keyClick(dialog.tree(), Qt::Key_Enter, Qt::KeypadModifier);
            else
                dialog.findChild<QAbstractButton*>(button)->click();
        });
        QCOMPARE(dialog.run(), result);
        QCOMPARE(dialog.previewWanted(), preview);
        QCOMPARE(dialog.selection(), "Auswertung nach Klassen");
    }

    void enterOnAHeadingKeepsTheDialogOpen()
    {
        PrintSelectionDialog dialog;
        bool stillOpen = false;
        answerNextModal([&](QWidget*) {
            dialog.tree()->setCurrentItem(node(dialog, "Turnierauswertung"));
            QTest::keyClick(dialog.tree(), Qt::Key_Return);
            stillOpen = dialog.isVisible();
        });
        QVERIFY(!dialog.run());
        QVERIFY(stillOpen);
    }

    void centredOnItsParent()
    {
        QWidget parent;
        parent.setGeometry(30, 20, 600, 500);
        parent.show();
        PrintSelectionDialog dialog(&parent);
        QPoint centre;
        answerNextModal([&](QWidget*) { centre = dialog.frameGeometry().center(); });
        dialog.run();
        QCOMPARE(centre, parent.frameGeometry().center());
    }

    void nothingChosenCancels()
    {
        PrintSelectionDialog dialog;
        answerNextModal([&](QWidget*) { dialog.accept(); });
        QVERIFY(!dialog.run());
    }

    void printListRunsTheTitledList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("start list") << "Teilnehmerliste nach Namen"
                                    << QStringList({"Es sind keine Teilnehmer vorhanden."});
        QTest::newRow("result list") << "Auswertung nach Klassen"
                                     << QStringList({"Es sind keine Ergebnisse vorhanden."});
        QTest::newRow("case differs") << "auswertung nach Klassen" << QStringList();
        QTest::newRow("heading") << "Turnierauswertung" << QStringList();
    }
    void printListRunsTheTitledList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        ScriptedPrompter prompter;
        PrintCommands::printList(tournamentData(), text, PrintCommands::Output::Preview);
        QCOMPARE(prompter.texts(), messages);
        QCOMPARE(PrintCommands::lastOutput(), PrintCommands::Output::Preview);
        PrintCommands::printList(tournamentData(), text, PrintCommands::Output::Printer);
        QCOMPARE(PrintCommands::lastOutput(), PrintCommands::Output::Printer);
    }
};

QTEST_MAIN(TestPrintSelectionDialog)
#include "TestPrintSelectionDialog.moc"
