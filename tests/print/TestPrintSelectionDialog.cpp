#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "print/gui/CertificateSelectionDialog.h"
#include "print/gui/PrintCommands.h"
#include "print/gui/PrintSelectionDialog.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/TreeNode.h"
#include "support/Tournament.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

class TestPrintSelectionDialog : public QObject
{
    Q_OBJECT

private:
    // Owned here and kept until cleanupTestCase(), which closes the database before deleting it.
    IsolatedHome* m_home = nullptr;

    static QTreeWidgetItem* node(PrintSelectionDialog& dialog, const QString& text) { return treeNode(dialog.tree(), text); }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        // Create, name, open: openDatabase() takes the tournament from the environment's
        // databaseName, so that is set before the call.
        Tournament::create(QStringLiteral("Leer"));
        programEnvironment().run.databaseName = QStringLiteral("Leer");
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        delete m_home;
    }

    void treeHoldsTheListsUnderTheirHeadings()
    {
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        QCOMPARE(dialog.windowTitle(), "Drucken");
        QTreeWidget* tree = dialog.tree();
        QCOMPARE(tree->topLevelItemCount(), 3);
        QStringList shown;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            shown.append(QString((*it)->parent() ? "  " : "") + (*it)->text(0));
        QCOMPARE(shown,
            QStringList({"Turniervorbereitung", "  Teilnehmerliste nach Gruppen", "  Teilnehmerliste nach Namen",
                "  Teilnehmerliste nach Startnummern", "  Teilnehmerliste nach Klassen", "Turnierauswertung",
                "  Auswertung nach Altersgruppen", "  Auswertung nach Klassen", "  Siegerliste", "  Aufgabenauswertung",
                "Urkunden", "  Urkunde Pedalo"}));
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            QVERIFY(tree->topLevelItem(i)->isExpanded());
        QVERIFY(!tree->itemsExpandable());
    }

    void selectionRule_data()
    {
        // The second column is what selection() has to give: nothing for a heading with children,
        // the title for a list, and the file name with its ending for a template.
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
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        dialog.tree()->setCurrentItem(node(dialog, current));
        QCOMPARE(dialog.selection(), selection);
        // Preview and print are offered exactly when something printable is chosen, so both
        // buttons follow the selection.
        QCOMPARE(dialog.findChild<QToolButton*>("previewButton")->isEnabled(), !selection.isEmpty());
        QCOMPARE(dialog.findChild<QToolButton*>("printButton")->isEnabled(), !selection.isEmpty());
    }

    void templatesOfTheFormsFolderByTheirFirstDot()
    {
        const QString forms = programEnvironment().formsFolder();
        // The names cover an entry in small letters, one with two dots and one with a foreign
        // ending. "Abzeichen.2019.fr3" is shown as "Abzeichen", cut at the first dot, and
        // "Liste.txt" must not appear.
        const QStringList added = {"zeugnis.fr3", "Abzeichen.2019.fr3", "Liste.txt"};
        for (const QString& name : added) {
            QFile file(forms + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The dialog reads the folder while it is built, so the files can be removed straight
        // afterwards. Doing that before the checks keeps them from staying behind when a check
        // fails, since a failed check leaves the test at once.
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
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
        // The empty folder is in force just while the dialog is built. The real one is set again
        // before the first check, so a failure cannot leave later tests without templates.
        programEnvironment().setFormsFolder(empty.path());
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        programEnvironment().setFormsFolder(forms);
        QTreeWidgetItem* certificates = node(dialog, "Urkunden");
        QCOMPARE(certificates->childCount(), 0);
        dialog.tree()->setCurrentItem(certificates);
        // Without children the heading counts as an entry of its own and gives its own text,
        // unlike in selectionRule(), where the same heading has a template under it and gives
        // nothing.
        QCOMPARE(dialog.selection(), "Urkunden");
        QVERIFY(dialog.findChild<QToolButton*>("previewButton")->isEnabled());
        ScriptedPrompter prompter;
        // "Urkunden" is neither a list title nor a template, so printList() ends without showing
        // anything.
        PrintCommands(tournamentData(), currentScriptedPrompter())
            .printList(dialog.selection(), PrintCommands::Output::Preview);
        QCOMPARE(prompter.texts(), QStringList());
    }

    void emptyTournamentOffersNoStartNumber()
    {
        CertificateSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        // Clicks into the field for the first number, which has nothing to offer here; both fields
        // have to stay empty and the dialog must not count as confirmed.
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
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        // Set up before run(), since that call returns only when the dialog has been closed by the
        // function given here.
        answerNextModal([&](QWidget*) {
            QTreeWidgetItem* item = node(dialog, "Auswertung nach Klassen");
            dialog.tree()->setCurrentItem(item);
            // The double click is sent as the tree's signal, which spares the test from finding
            // the entry's position on screen. Return and the keypad's Enter are different keys in
            // Qt, so both are tried. Other values are object names, looked up as QAbstractButton
            // because the closing button is a QPushButton and the others are QToolButtons.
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
        // The choice can still be read after the dialog has closed, also after "Schließen".
        QCOMPARE(dialog.selection(), "Auswertung nach Klassen");
    }

    void enterOnAHeadingKeepsTheDialogOpen()
    {
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        bool stillOpen = false;
        answerNextModal([&](QWidget*) {
            dialog.tree()->setCurrentItem(node(dialog, "Turnierauswertung"));
            QTest::keyClick(dialog.tree(), Qt::Key_Return);
            // Read while the dialog is still running: once run() has returned it is closed in
            // either case, and the check would say nothing.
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
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter(), &parent);
        QPoint centre;
        // The position is taken while the dialog is shown, and with its frame, as the parent's
        // centre below is.
        answerNextModal([&](QWidget*) { centre = dialog.frameGeometry().center(); });
        dialog.run();
        QCOMPARE(centre, parent.frameGeometry().center());
    }

    void nothingChosenCancels()
    {
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        // accept() is called directly, past the disabled buttons, and run() still has to report
        // false because nothing is chosen.
        answerNextModal([&](QWidget*) { dialog.accept(); });
        QVERIFY(!dialog.run());
    }

    // After a list the selection comes back, on the list chosen before, until "Schließen".
    void selectionStaysUntilClosed()
    {
        // Receives the message that the empty tournament gives for the list chosen below.
        ScriptedPrompter prompter;
        QString chosenAgain;
        bool closed = false;
        // Answers the first showing of the dialog. The second answer is registered inside it,
        // after the click on preview, so it meets the dialog that printSelection() opens next and
        // not the one being worked now.
        answerModalOf(PrintSelectionDialog::staticMetaObject, [&](QWidget* modal) {
            auto* dialog = qobject_cast<PrintSelectionDialog*>(modal);
            QVERIFY(dialog);
            dialog->tree()->setCurrentItem(node(*dialog, "Teilnehmerliste nach Namen"));
            dialog->findChild<QToolButton*>("previewButton")->click();
            answerModalOf(PrintSelectionDialog::staticMetaObject, [&](QWidget* again) {
                chosenAgain = qobject_cast<PrintSelectionDialog*>(again)->selection();
                again->findChild<QPushButton*>("closeButton")->click();
                closed = true;
            });
        });
        PrintCommands(tournamentData(), currentScriptedPrompter()).printSelection();
        // Without this, a dialog that does not come back would go unnoticed here, because the
        // inner function would simply not run.
        QVERIFY(closed);
        QCOMPARE(prompter.texts(), QStringList({"Es sind keine Teilnehmer vorhanden."}));
        QCOMPARE(chosenAgain, "Teilnehmerliste nach Namen");
    }

    void printListRunsTheTitledList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("start list") << "Teilnehmerliste nach Namen"
                                    << QStringList({"Es sind keine Teilnehmer vorhanden."});
        QTest::newRow("result list") << "Auswertung nach Klassen"
                                     << QStringList({"Es sind keine Ergebnisse vorhanden."});
        // A title in other letters matches no list, so nothing happens and no message appears; the
        // same goes for a heading.
        QTest::newRow("case differs") << "auswertung nach Klassen" << QStringList();
        QTest::newRow("heading") << "Turnierauswertung" << QStringList();
    }
    void printListRunsTheTitledList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        ScriptedPrompter prompter;
        PrintCommands commands(tournamentData(), currentScriptedPrompter());
        commands.printList(text, PrintCommands::Output::Preview);
        // Compared before the second call, which may add its message to the same list.
        QCOMPARE(prompter.texts(), messages);
        QCOMPARE(commands.lastOutput(), PrintCommands::Output::Preview);
        commands.printList(text, PrintCommands::Output::Printer);
        // lastOutput() follows the latest call even when the text matched no list or the list was
        // empty.
        QCOMPARE(commands.lastOutput(), PrintCommands::Output::Printer);
    }

    // The export writes the file pedalo-cli export writes: the result list by age groups with its
    // places, whatever entry is chosen. A file already there is replaced only when the user says so.
    void exportAsCsv_data()
    {
        QTest::addColumn<QString>("target"); // in the home folder; "table" for the tournament's own file
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("byKey"); // Alt+E instead of a click
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("written");
        // The expected texts begin with the kind of prompt, followed by the title for a save
        // dialog and by the message for the rest. "%1" stands for the path, which is not known
        // until the test runs.
        const QString save = "save Export als CSV-Datei speichern";
        const QString question = "question Die Datei \"%1\" existiert bereits.\rMöchten Sie sie überschreiben?";
        const QString told = "message 4 Teilnehmer wurden in die Datei \"%1\" exportiert.";
        QTest::newRow("new file") << "ergebnisse.csv" << QVariantList({"ergebnisse.csv"}) << false << false
                                  << QStringList({save, told}) << true;
        QTest::newRow("new file by key") << "ergebnisse.csv" << QVariantList({"ergebnisse.csv"}) << false << true
                                         << QStringList({save, told}) << true;
        // An invalid QVariant as the answer stands for a cancelled save dialog.
        QTest::newRow("cancelled") << "ergebnisse.csv" << QVariantList({QVariant()}) << false << false
                                   << QStringList({save}) << false;
        // The second answer belongs to the question about overwriting: false keeps the file, true
        // in the next row replaces it.
        QTest::newRow("existing file kept") << "ergebnisse.csv" << QVariantList({"ergebnisse.csv", false}) << true
                                            << false << QStringList({save, question}) << false;
        QTest::newRow("existing file replaced") << "ergebnisse.csv" << QVariantList({"ergebnisse.csv", true}) << true
                                                << false << QStringList({save, question, told}) << true;
        QTest::newRow("no such folder")
            << "fehlt/ergebnisse.csv" << QVariantList({"fehlt/ergebnisse.csv"}) << false << false
            << QStringList({save, "error Die Datei \"%1\" konnte nicht geschrieben werden."}) << false;
        // Even a yes to the overwriting question must not let the export replace the tournament's
        // table.
        QTest::newRow("the tournament's own file")
            << "table" << QVariantList({"table", true}) << true << false << QStringList({save, question,
                   "error Die Datei \"%1\" gehört zu den Turnierdaten des Programms und wird nicht überschrieben."})
            << false;
    }

    void exportAsCsv()
    {
        QFETCH(QString, target);
        QFETCH(QVariantList, answers);
        QFETCH(bool, existing);
        QFETCH(bool, byKey);
        QFETCH(QStringList, shown);
        QFETCH(bool, written);
        // Each row starts as a run that has saved nothing yet.
        programEnvironment().run.saveFolder.clear();
        tournamentData().closeDatabase();
        const auto backToTheEmptyTournament = qScopeGuard([] {
            tournamentData().closeDatabase();
            QDir(Tournament::folder("Export")).removeRecursively();
            programEnvironment().run.databaseName = QStringLiteral("Leer");
            tournamentData().openDatabase(false);
        });
        Tournament::create(QStringLiteral("Export"));
        programEnvironment().run.databaseName = QStringLiteral("Export");
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        Table& table = tournamentData().table();
        QVERIFY(Tournament::add(table, "Zwei", "Langsam", {{"Jahrgang", 2001}, {"A1", 2}, {"Zeit_S", 21.5}}));
        QVERIFY(Tournament::add(table, "Ohne", "Ritt", {{"Jahrgang", 2001}}));
        QVERIFY(Tournament::add(table, "Zwei", "Schnell", {{"Jahrgang", 2001}, {"A1", 2}, {"Zeit_S", 18.25}}));
        QVERIFY(Tournament::add(table, "Zwei", "Auch", {{"Jahrgang", 2001}, {"A2", 2}, {"Zeit_S", 18.25}}));
        const QString path = target == "table" ? Tournament::folder("Export") + "/turnierdaten.dat"
                                               : m_home->path() + "/" + target;
        QFile::remove(m_home->path() + "/ergebnisse.csv");
        const auto contents = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        if (existing && target != "table") {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("alt");
        }
        const QByteArray before = contents();

        ScriptedPrompter prompter;
        for (const QVariant& answer : answers)
            prompter.answer(answer.typeId() == QMetaType::QString ? QVariant(path) : answer);
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        bool stillOpen = false;
        answerNextModal([&](QWidget*) {
            dialog.tree()->setCurrentItem(node(dialog, "Teilnehmerliste nach Namen"));
            if (byKey) {
                // A mnemonic clicks its button once the press has been shown.
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
                QTRY_VERIFY(!prompter.shown().isEmpty());
            } else
                QTest::mouseClick(dialog.findChild<QToolButton*>("exportButton"), Qt::LeftButton);
            stillOpen = dialog.isVisible();
            dialog.reject();
        });
        QVERIFY(!dialog.run());
        QVERIFY(stillOpen);
        QCOMPARE(accessibleName(dialog.findChild<QToolButton*>("exportButton")), "Export als CSV");

        QStringList said;
        for (const ScriptedPrompter::Shown& s : prompter.shown())
            said << s.kind + ' ' + (s.kind == "save" ? s.title : s.text);
        QCOMPARE(said.size(), shown.size());
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(said[i].startsWith(shown[i].arg(QDir::toNativeSeparators(path))), qPrintable(said[i]));
        QCOMPARE(prompter.shown().first().text, m_home->documents() + "/Auswertung nach Altersgruppen.csv");
        QCOMPARE(prompter.shown().first().instruction, "CSV-Dateien (*.csv)");
        // The next save dialog starts where this file went, or where this one started.
        QCOMPARE(programEnvironment().saveFolder(), written ? m_home->path() + "/" : m_home->documents() + "/");
        if (shown.size() > 1 && shown[1].startsWith("question"))
            QCOMPARE(prompter.shown()[1].defaultAnswer, std::optional(Prompter::Answer::No));

        const QByteArray after = contents();
        if (!written) {
            QCOMPARE(after, before);
        } else {
            QVERIFY(after.startsWith("\xEF\xBB\xBFPlatz;M0;MFertig;"));
            const QStringList lines = QString::fromUtf8(after.mid(3)).split("\r\n", Qt::SkipEmptyParts);
            const int nameColumn = int(lines.first().split(';').indexOf("Vorname"));
            QStringList placesAndNames;
            for (const QString& line : lines.mid(1))
                placesAndNames << line.section(';', 0, 0) + ' ' + line.section(';', nameColumn, nameColumn);
            QCOMPARE(QSet<QString>(placesAndNames.begin(), placesAndNames.begin() + 2),
                QSet<QString>({"1. Schnell", "1. Auch"}));
            QCOMPARE(placesAndNames.mid(2), QStringList({"2. Langsam", " Ritt"}));
        }
    }
};

QTEST_MAIN(TestPrintSelectionDialog)
#include "TestPrintSelectionDialog.moc"
