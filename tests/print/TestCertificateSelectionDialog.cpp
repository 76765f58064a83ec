#include "data/TournamentData.h"
#include "data/engine/Table.h"
#include "environment/ProgramEnvironment.h"
#include "print/gui/CertificatePageView.h"
#include "print/gui/CertificatePreviewWindow.h"
#include "print/gui/CertificateSelectionDialog.h"
#include "print/gui/PrintCommands.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

// Which participants get a certificate: the lists, the start numbers and what the dialog answers.
class TestCertificateSelectionDialog : public QObject
{
    Q_OBJECT

private:
    // Null until initTestCase creates it; cleanupTestCase deletes it after the database has been
    // closed.
    IsolatedHome* m_home = nullptr;

    // Texts of a combo box in list order. The loop condition also tests the pointer, so an unknown
    // object name yields an empty list and a failed comparison instead of a crash.
    static QStringList items(CertificateSelectionDialog& dialog, const char* name)
    {
        QStringList texts;
        const auto* list = dialog.findChild<QComboBox*>(name);
        for (int i = 0; list && i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }
    // Gives null for an unknown object name, and the callers use the result unchecked, so the name
    // has to match one in the dialog.
    static QLineEdit* edit(CertificateSelectionDialog& dialog, const char* name)
    {
        return dialog.findChild<QLineEdit*>(name);
    }
    // Moves the participant table to the participant of that surname.
    static void chooseParticipant(const QString& name)
    {
        // This is the shared table, so its cursor stays on the match after the return. The start
        // number test relies on that when it reads the field Startnummer and when the dialog takes
        // over the chosen participant.
        Table& table = tournamentData().table();
        for (table.first(); !table.eof(); table.next()) {
            if (table.value("Name").toString() == name)
                return;
        }
        QFAIL("participant not found");
    }

    // Snapshot of all columns of all participants. The fixed order by start number lets two
    // snapshots be compared row by row, which is how a test shows that printing changed no record.
    static QList<QVariantList> allRecords()
    {
        const auto rows = tournamentData().lists().load("SELECT * FROM turnierdaten ORDER BY Startnummer");
        return rows ? rows->rows : QList<QVariantList>();
    }

    // The names on the certificates the preview shows.
    static QStringList names(const CertificatePreviewWindow& preview)
    {
        QStringList shown;
        for (const CertificatePage& page : preview.pages()) {
            for (const CertificateObject& object : page.objects) {
                // Both object names count, because the template written in
                // templateOfTheDatabaseFolderComesFirst puts the participant's name into a memo
                // called MemoSchule.
                if (object.name == "MemoName" || object.name == "MemoSchule")
                    shown << object.text;
            }
        }
        return shown;
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        Tournament::create("Auswahl");
        programEnvironment().run.databaseName = "Auswahl";
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(tournamentData().openDatabase(false)));
        Table& table = tournamentData().table();
        QVERIFY(Tournament::add(
            table, "Adler", "Ida", {{"Klasse", "4b"}, {"Jahrgang", 2002}, {"Schule", "Am See"}, {"Zeit_S", 58}}));
        QVERIFY(Tournament::add(
            table, "Becker", "Tim", {{"Klasse", "4a"}, {"Jahrgang", 2001}, {"Schule", "Nord"}, {"A1", 2}}));
        QVERIFY(Tournament::add(table, "Cramer", "Eva", {{"Jahrgang", 2001}, {"Zeit_S", 64}}));
        // He has not ridden yet.
        QVERIFY(Tournament::add(table, "Dorn", "Max", {{"Klasse", "4b"}, {"Jahrgang", 2002}}));
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        delete m_home;
    }

    void listsOfferEveryoneFirst()
    {
        CertificateSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        dialog.setHeading("Urkunden drucken");
        QWidget* focus = nullptr;
        // This starting text makes the later comparison with an empty string fail if the lambda
        // never ran.
        QString unnamed = "(not shown)";
        answerNextModal([&](QWidget*) {
            // The focus widget is known only once the window is active. A failing QVERIFY leaves
            // just the lambda; focus then stays null and the comparison after run() fails as well.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            focus = QApplication::focusWidget();
            unnamed = unnamedControls({&dialog});
        });
        // The lambda merely looks and confirms nothing, so run() has to answer false.
        QVERIFY(!dialog.run());
        QCOMPARE(dialog.windowTitle(), " Drucken");
        QCOMPARE(dialog.findChild<QLabel*>("headingLabel")->text(), "Urkunden drucken");
        QCOMPARE(items(dialog, "classList"), QStringList({"<Alle>", "4a", "4b"}));
        QCOMPARE(items(dialog, "schoolList"), QStringList({"<Alle>", "Am See", "Nord"}));
        QCOMPARE(items(dialog, "sexList"), QStringList({"<Alle>", "Jungen", "Mädchen"}));
        // Every list has a visible caption whose key reaches it.
        QStringList captions;
        // Pressing a label's mnemonic moves the focus to its buddy, here Alt+C from "Ges&chlecht".
        // Collecting the captions in a list also shows that exactly one label belongs to the box.
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy() == dialog.findChild<QComboBox*>("sexList"))
                captions << label->text();
        }
        QCOMPARE(captions, QStringList({"Ges&chlecht"}));
        QCOMPARE(items(dialog, "groupList").first(), "<Alle>");
        // One more than the groups, for the leading "<Alle>".
        QCOMPARE(items(dialog, "groupList").size(), tournamentData().lists().groups().size() + 1);
        QCOMPARE(focus, dialog.findChild<QComboBox*>("classList"));
        QCOMPARE(unnamed, QString());
        // Index 0 is "<Alle>" in these four lists, so a dialog confirmed untouched restricts
        // nothing.
        for (const char* name : {"groupList", "sexList", "classList", "schoolList"})
            QCOMPARE(dialog.findChild<QComboBox*>(name)->currentIndex(), 0);
        QVERIFY(!dialog.findChild<QComboBox*>("classList")->isEditable());
    }

    // Each row gives the inputs and the selection they must lead to. "<Alle>" becomes an empty
    // string and an empty number field becomes -1, so the untouched dialog yields "||-1|-1|".
    void answerBecomesTheSelection_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("expected"); // class|sex|from|to|school
        QTest::newRow("everyone") << "<Alle>" << 0 << "" << "" << "<Alle>" << "||-1|-1|";
        QTest::newRow("class") << "4b" << 0 << "" << "" << "<Alle>" << "4b||-1|-1|";
        // The sex is chosen by index: 1 is "Jungen" and gives M, 2 is "Mädchen" and gives W.
        QTest::newRow("boys") << "<Alle>" << 1 << "" << "" << "<Alle>" << "|M|-1|-1|";
        QTest::newRow("girls") << "<Alle>" << 2 << "" << "" << "<Alle>" << "|W|-1|-1|";
        // The blanks around the 7 are typed on purpose; the selection must still hold 7.
        QTest::newRow("numbers") << "<Alle>" << 0 << "2" << " 7 " << "<Alle>" << "||2|7|";
        // Text that is no number counts as no limit, the same -1 as an empty field.
        QTest::newRow("not a number") << "<Alle>" << 0 << "zwei" << "" << "<Alle>" << "||-1|-1|";
        QTest::newRow("school") << "<Alle>" << 0 << "" << "" << "Nord" << "||-1|-1|Nord";
    }
    void answerBecomesTheSelection()
    {
        QFETCH(QString, className);
        QFETCH(int, sex);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, school);
        QFETCH(QString, expected);
        CertificateSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        answerNextModal([&](QWidget*) {
            // The class list is not editable, so setCurrentText() selects the entry with this text
            // and would leave the index alone if there were none.
            dialog.findChild<QComboBox*>("classList")->setCurrentText(className);
            dialog.findChild<QComboBox*>("sexList")->setCurrentIndex(sex);
            // Typed as key events, so the field handles the characters as it does for a user,
            // unlike with setText().
            QTest::keyClicks(edit(dialog, "fromEdit"), from);
            QTest::keyClicks(edit(dialog, "toEdit"), to);
            dialog.findChild<QComboBox*>("schoolList")->setCurrentText(school);
            // Return is pressed while in a list, not on the button. It has to reach the default
            // button OK, otherwise run() would not answer true.
            QTest::keyClick(dialog.findChild<QComboBox*>("schoolList"), Qt::Key_Return);
        });
        QVERIFY(dialog.run());
        const CertificateSelection chosen = dialog.selection();
        // Joined into one string, so that a failure shows the whole selection and not just the
        // first field that differs.
        QCOMPARE(QStringList({chosen.className, chosen.sex, QString::number(chosen.fromNumber),
                              QString::number(chosen.toNumber), chosen.school})
                     .join('|'),
                 expected);
    }

    // Who has not ridden gets no certificate unless the box says so; its key is its own in the dialog.
    void participantsWithoutResultOnlyWithTheBox_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("by default") << false << QStringList({"Ida Adler"});
        QTest::newRow("ticked with its key") << true << QStringList({"Ida Adler", "Max Dorn"});
    }
    void participantsWithoutResultOnlyWithTheBox()
    {
        QFETCH(bool, tick);
        QFETCH(QStringList, names);
        QString caption;
        QString accessible;
        bool tickedAtFirst = true;
        QStringList keys;
        QStringList shownNames;
        answerModalOf(CertificateSelectionDialog::staticMetaObject, [&](QWidget* modal) {
            auto* box = modal->findChild<QCheckBox*>("withoutResultBox");
            QVERIFY(box);
            caption = box->text();
            accessible = accessibleName(box);
            tickedAtFirst = box->isChecked();
            for (const QWidget* widget : modal->findChildren<QWidget*>()) {
                const auto* label = qobject_cast<const QLabel*>(widget);
                const auto* button = qobject_cast<const QAbstractButton*>(widget);
                const QString text = label ? label->text() : button ? button->text() : QString();
                const qsizetype at = text.indexOf('&');
                if (at >= 0 && at + 1 < text.size())
                    keys << text.mid(at + 1, 1).toLower();
            }
            modal->findChild<QComboBox*>("classList")->setCurrentText("4b");
            if (tick) {
                // A mnemonic clicks its box once the press has been shown.
                QVERIFY(QTest::qWaitForWindowActive(modal));
                QTest::keyClick(modal, Qt::Key_E, Qt::AltModifier);
                QTRY_VERIFY(box->isChecked());
            }
            answerModalOf(CertificatePreviewWindow::staticMetaObject,
                [&](QWidget* window) { shownNames = this->names(*qobject_cast<CertificatePreviewWindow*>(window)); });
            modal->findChild<QPushButton*>("okButton")->click();
        });
        PrintCommands(tournamentData(), currentScriptedPrompter())
            .printList("Urkunde Pedalo.fr3", PrintCommands::Output::Preview);
        QCOMPARE(caption, "auch Teilnehmer ohne &Ergebnis");
        QCOMPARE(accessible, "auch Teilnehmer ohne Ergebnis");
        QVERIFY(!tickedAtFirst);
        QVERIFY2(QSet<QString>(keys.begin(), keys.end()).size() == keys.size(), qPrintable(keys.join(' ')));
        QVERIFY(keys.contains("e"));
        shownNames.sort();
        QCOMPARE(shownNames, names);
    }

    // There is no cancel button, so closing the window has to count as cancelling and make run()
    // answer false.
    void closingCancels()
    {
        CertificateSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        answerNextModal([&](QWidget*) { dialog.close(); });
        QVERIFY(!dialog.run());
        QVERIFY(!dialog.findChild<QPushButton*>("cancelButton"));
        QVERIFY(dialog.findChild<QPushButton*>("okButton")->isDefault());
        QCOMPARE(dialog.findChild<QPushButton*>("okButton")->text(), "&OK");
    }

    // The word "number" stands for the start number of the chosen participant, which is known only
    // at run time. A click fills an empty from field, and the to field along with it if that is
    // empty too. With 5 already in the from field nothing changes, even though the to field is
    // empty.
    void clickIntoTheEmptyFromFieldTakesTheChosenStartNumber_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("fromAfter");
        QTest::addColumn<QString>("toAfter");
        QTest::newRow("both empty") << "" << "" << "number" << "number";
        QTest::newRow("to filled") << "" << "9" << "number" << "9";
        QTest::newRow("from filled") << "5" << "" << "5" << "";
    }
    void clickIntoTheEmptyFromFieldTakesTheChosenStartNumber()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, fromAfter);
        QFETCH(QString, toAfter);
        chooseParticipant("Becker");
        const QString number = tournamentData().table().value("Startnummer").toString();
        QVERIFY(!number.isEmpty());
        CertificateSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        answerNextModal([&](QWidget*) {
            edit(dialog, "fromEdit")->setText(from);
            edit(dialog, "toEdit")->setText(to);
            QTest::mouseClick(edit(dialog, "fromEdit"), Qt::LeftButton);
        });
        // The answer does not matter here. The dialog lives on the stack, so its fields can still
        // be read after it has closed.
        dialog.run();
        QCOMPARE(edit(dialog, "fromEdit")->text(), fromAfter == "number" ? number : fromAfter);
        QCOMPARE(edit(dialog, "toEdit")->text(), toAfter == "number" ? number : toAfter);
    }

    void formsButtonOpensTheTemplateChooser()
    {
        ScriptedPrompter prompter;
        CertificateSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        QString chooser;
        answerNextModal([&](QWidget*) {
            auto* button = dialog.findChild<QPushButton*>("editTemplatesButton");
            QCOMPARE(button->text(), " Formulare anpassen...");
            QCOMPARE(button->toolTip(), "Formulare mit Formulareditor bearbeiten");
            // Registered before the click, because click() opens the chooser as a second modal
            // window and does not return until that one is closed.
            answerNextModal([&](QWidget* modal) { chooser = modal->windowTitle(); });
            button->click();
        });
        QVERIFY(!dialog.run());
        QCOMPARE(chooser, "Formular auswählen");
        QCOMPARE(prompter.texts(), QStringList());
    }

    void templateEntryLeadsThroughTheSelectionToTheCertificates()
    {
        ScriptedPrompter prompter;
        RecordingShell shell;
        QTemporaryDir target;
        const QString pdf = target.filePath("Formular.pdf");
        // Queued in advance for the file name question that the PDF button leads to.
        prompter.answer(pdf);
        const QList<QVariantList> before = allRecords();
        QString heading;
        QStringList shownNames;
        QString templatePanel;
        // The windows are matched by class here, since two different ones follow each other. The
        // handler for the preview is registered inside the first one, before OK lets printList()
        // go on.
        answerModalOf(CertificateSelectionDialog::staticMetaObject, [&](QWidget* modal) {
            auto* dialog = qobject_cast<CertificateSelectionDialog*>(modal);
            QVERIFY(dialog);
            heading = dialog->findChild<QLabel*>("headingLabel")->text();
            dialog->findChild<QComboBox*>("classList")->setCurrentText("4b");
            answerModalOf(CertificatePreviewWindow::staticMetaObject, [&](QWidget* window) {
                auto* preview = qobject_cast<CertificatePreviewWindow*>(window);
                QVERIFY(preview);
                QVERIFY(preview->windowState() & Qt::WindowMaximized);
                shownNames = names(*preview);
                templatePanel = preview->findChild<QLabel*>("templatePanel")->text();
                preview->findChild<QToolButton*>("pdfButton")->click();
            });
            dialog->findChild<QPushButton*>("okButton")->click();
        });
        // The preview window opens even though the output asked for is the printer.
        PrintCommands(tournamentData(), currentScriptedPrompter())
            .printList("Urkunde Pedalo.fr3", PrintCommands::Output::Printer);
        QCOMPARE(heading, "Urkunden drucken");
        // Of the three participants only Ida Adler is in class 4b.
        QCOMPARE(shownNames, QStringList({"Ida Adler"}));
        QCOMPARE(templatePanel, "Formular:  Urkunde Pedalo.fr3");
        // The finished PDF is handed to the shell as a local file URL; the file itself must exist
        // too.
        QCOMPARE(shell.urls, QList<QUrl>({QUrl::fromLocalFile(pdf)}));
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(allRecords(), before); // the print mark and every other field stay as they were
    }

    void templateOfTheDatabaseFolderComesFirst()
    {
        const QString own = QDir(tournamentData().databaseFolder()).filePath("Urkunde Pedalo.fr3");
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The smallest template that serves here: one A4 page with a single memo and no band for
        // participants. The name matches the template the other tests print, so this file has to
        // win over that one.
        file.write("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
                   "<TfrxMemoView Name=\"MemoSchule\" Width=\"200\" Height=\"20\" Text=\"[Teilnehmer.Name]\"/>"
                   "</TfrxReportPage></TfrxReport>");
        // Closing writes out the buffered text before printList() reads the file.
        file.close();
        QStringList shownNames;
        answerModalOf(CertificateSelectionDialog::staticMetaObject, [&](QWidget* modal) {
            answerModalOf(CertificatePreviewWindow::staticMetaObject,
                          [&](QWidget* window) { shownNames = names(*qobject_cast<CertificatePreviewWindow*>(window)); });
            modal->findChild<QPushButton*>("okButton")->click();
        });
        PrintCommands(tournamentData(), currentScriptedPrompter())
            .printList("Urkunde Pedalo.fr3", PrintCommands::Output::Preview);
        // Removed before the comparison, because a failing QCOMPARE returns at once and would
        // leave the template in place for the tests that follow.
        QFile::remove(own);
        // Without a participant band: one certificate, for the first participant of the order.
        QCOMPARE(shownNames.size(), 1);
    }

    void selectionWithoutParticipantsSaysSo()
    {
        ScriptedPrompter prompter;
        answerModalOf(CertificateSelectionDialog::staticMetaObject, [&](QWidget* modal) {
            auto* dialog = qobject_cast<CertificateSelectionDialog*>(modal);
            QVERIFY(dialog);
            // No participant has a start number of 900 or more, so the selection is empty and the
            // message takes the place of the preview.
            dialog->findChild<QLineEdit*>("fromEdit")->setText("900");
            dialog->findChild<QPushButton*>("okButton")->click();
        });
        PrintCommands(tournamentData(), currentScriptedPrompter())
            .printList("Urkunde Pedalo.fr3", PrintCommands::Output::Preview);
        QCOMPARE(prompter.texts(), QStringList({"Keine zur Auswahl passenden Daten vorhanden."}));
    }

    void templateInNeitherFolderDoesNothing()
    {
        ScriptedPrompter prompter;
        bool modalShown = false;
        QTimer watch;
        // An interval of 0 fires whenever the event loop has nothing else to do, also in the loop
        // of a modal window. A window that opens wrongly is therefore noted and closed instead of
        // blocking the test for good.
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalShown = true;
                modal->close();
            }
        });
        watch.start();
        PrintCommands(tournamentData(), currentScriptedPrompter())
            .printList("Fehlt.fr3", PrintCommands::Output::Preview);
        watch.stop();
        // If printList() never enters an event loop the timer does not fire at all, and the flag
        // stays false as well.
        QVERIFY(!modalShown);
        QCOMPARE(prompter.texts(), QStringList());
    }
};

QTEST_MAIN(TestCertificateSelectionDialog)
#include "TestCertificateSelectionDialog.moc"
