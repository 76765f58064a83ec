#include "platform/gui/PasswordDialog.h"
#include "platform/gui/QtPrompter.h"
#include "platform/gui/TaskDialog.h"
#include "platform/gui/WaitWindow.h"
#include "support/AccessibilityCheck.h"
#include "support/ModalAnswer.h"
#include "support/RecordingShell.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds the sample task of these tests. A default button of 0 means that none was chosen, and an
// empty list gives a task without buttons. Each hint is made from its caption, so a test can work
// out the expected text.
Prompter::TaskDialog taskWith(const QStringList& buttons, bool commandLinks = false, int defaultButton = 0)
{
    Prompter::TaskDialog task;
    task.title = QStringLiteral("Pedalo");
    task.instruction = QStringLiteral("Datenbank wiederherstellen");
    task.content = QStringLiteral("Die Datenbank <b>Turnier</b> wird ersetzt.<br><br><i>Sind Sie sicher?</i>");
    task.icon = Prompter::Icon::Warning;
    task.commandLinks = commandLinks;
    task.defaultButton = defaultButton;
    for (const QString& text : buttons)
        task.addButton(text, QStringLiteral("Hinweis zu ") + text);
    return task;
}

// Finds a button by its object name, which ends in the answer it gives: the first added button is
// taskButton100, the second taskButton101. The result is null when there is no such button.
QPushButton* taskButton(const QWidget* dialog, int result)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("taskButton%1").arg(result));
}

// Searches the application's top-level widgets, since the tests have no other way to the
// prompter's wait window. A hidden window that is not yet deleted still counts.
QList<QWidget*> waitWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<WaitWindow*>(widget))
            windows << widget;
    }
    return windows;
}
} // namespace

// Columns of a test table need types known to Qt's meta-type system; this registers the two used
// below.
Q_DECLARE_METATYPE(Prompter::Answer)
Q_DECLARE_METATYPE(Prompter::Choice)

class TestQtPrompter : public QObject
{
    Q_OBJECT

private slots:
    void taskButtonsAnswerInOrder_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("commandLinks");
        QTest::addColumn<int>("clicked");
        const QStringList three {
            QStringLiteral("Wiederherstellen"), QStringLiteral("Nur prüfen"), QStringLiteral("Abbrechen")};
        for (bool commandLinks : {false, true}) {
            // Gives six rows, three answers for each of the two looks, named like "links 101".
            for (int result : {100, 101, 102})
                QTest::addRow("%s %d", commandLinks ? "links" : "buttons", result) << three << commandLinks << result;
        }
    }

    void taskButtonsAnswerInOrder()
    {
        QFETCH(QStringList, buttons);
        QFETCH(bool, commandLinks);
        QFETCH(int, clicked);
        TaskDialog dialog(taskWith(buttons, commandLinks));
        dialog.show();
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* button = taskButton(&dialog, 100 + i);
            QVERIFY(button);
            QCOMPARE(button->text(), buttons.at(i));
            // QCommandLinkButton is derived from QPushButton, so the same search finds both kinds
            // and the cast tells them apart.
            QCOMPARE(qobject_cast<QCommandLinkButton*>(button) != nullptr, commandLinks);
        }
        QTest::mouseClick(taskButton(&dialog, clicked), Qt::LeftButton);
        QCOMPARE(dialog.result(), clicked);
    }

    void taskDialogShowsTitleInstructionAndContent()
    {
        TaskDialog dialog(taskWith({QStringLiteral("Ja")}));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pedalo"));
        const auto* instruction = dialog.findChild<QLabel*>(QStringLiteral("instruction"));
        QCOMPARE(instruction->text(), QStringLiteral("Datenbank wiederherstellen"));
        QVERIFY(instruction->font().bold());
        // Compared with the dialog's own font, not a fixed size, so the check holds for any system
        // font.
        QVERIFY(instruction->font().pointSizeF() > dialog.font().pointSizeF());
        const auto* content = dialog.findChild<QLabel*>(QStringLiteral("content"));
        QCOMPARE(content->textFormat(), Qt::RichText);
        QCOMPARE(content->text(), taskWith({}).content);
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("icon"))->pixmap().isNull());
    }

    void taskDialogWithoutIconShowsNone()
    {
        Prompter::TaskDialog task = taskWith({});
        task.icon = Prompter::Icon::None;
        // Without an icon the label must be missing altogether, not just empty.
        QVERIFY(!TaskDialog(task).findChild<QLabel*>(QStringLiteral("icon")));
    }

    void commandLinksShowTheirHint()
    {
        TaskDialog dialog(taskWith({QStringLiteral("Wiederherstellen"), QStringLiteral("Abbrechen")}, true));
        // Just the command link has a description, hence the cast. The second button, 101, is
        // Abbrechen, so its hint is "Hinweis zu Abbrechen".
        auto* link = qobject_cast<QCommandLinkButton*>(taskButton(&dialog, 101));
        QVERIFY(link);
        QCOMPARE(link->description(), QStringLiteral("Hinweis zu Abbrechen"));
    }

    // Which choice Enter or Space takes must be seen, also on the flat command links.
    void focusedCommandLinkIsMarked()
    {
        TaskDialog dialog(taskWith({QStringLiteral("Löschen"), QStringLiteral("Später")}, true, 101));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QPushButton* first = taskButton(&dialog, 100);
        const QImage unfocused = first->grab().toImage();
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(dialog.focusWidget(), first);
        QVERIFY(first->grab().toImage() != unfocused);
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(first->grab().toImage(), unfocused);
    }

    void defaultButtonAnswersEnter_data()
    {
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        // A default of 0 matches no button, and the first one, 100, takes its place.
        QTest::newRow("first when none given") << 0 << 100;
        QTest::newRow("given") << 101 << 101;
    }

    void defaultButtonAnswersEnter()
    {
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        TaskDialog dialog(taskWith({QStringLiteral("Ja"), QStringLiteral("Nein")}, true, defaultButton));
        dialog.show();
        QVERIFY(taskButton(&dialog, answer)->isDefault());
        // Focus matters beside the default flag, because in a dialog a focused push button
        // normally takes Enter for itself.
        QCOMPARE(dialog.focusWidget(), taskButton(&dialog, answer));
        // Sent to the dialog and not to the button, so the dialog has to pass Enter on to its
        // default.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), answer);
    }

    void escapeAnswersCancel_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        // The default is 100, yet Escape gives 101: the caption Abbrechen wins over the default
        // button.
        QTest::newRow("Abbrechen") << QStringList {QStringLiteral("OK"), QStringLiteral("Abbrechen")} << 100 << 101;
        // The accelerator mark & does not hide the caption, and the position does not matter:
        // Abbrechen is the first button here and answers 100.
        QTest::newRow("&Abbrechen") << QStringList {QStringLiteral("&Abbrechen"), QStringLiteral("Weiter")} << 101
                                    << 100;
        // With no Abbrechen among the captions Escape falls back to the default, here 101.
        QTest::newRow("default without Abbrechen")
            << QStringList {QStringLiteral("Ja"), QStringLiteral("Nein")} << 101 << 101;
        // A task without buttons still has its OK, and Escape gives the same answer 1 as that
        // button.
        QTest::newRow("no buttons") << QStringList() << 0 << 1;
    }

    void escapeAnswersCancel()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        TaskDialog dialog(taskWith(buttons, false, defaultButton));
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), answer);
        // Escape must close the window as well as set the answer.
        QCOMPARE(dialog.isVisible(), false);
    }

    void withoutButtonsOkAnswersOne()
    {
        // Command links are asked for, but with no buttons given there is a single OK. It answers
        // 1, outside the numbering from 100 used for added buttons.
        TaskDialog dialog(taskWith({}, true));
        dialog.show();
        QPushButton* ok = taskButton(&dialog, 1);
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.findChildren<QPushButton*>().size(), 1);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), 1);
    }

    void contentLinkOpensThroughShell()
    {
        // Has to exist before the link is activated, as it is what receives the address.
        RecordingShell shell;
        TaskDialog dialog(taskWith({}));
        // Emits the label's signal directly, which spares finding the link's position within the
        // text for a mouse click.
        emit dialog.findChild<QLabel*>(QStringLiteral("content"))->linkActivated(QStringLiteral("https://example.org"));
        QCOMPARE(shell.urls, QList<QUrl> {QUrl(QStringLiteral("https://example.org"))});
    }

    void taskDialogAnswersThroughPrompter()
    {
        QtPrompter prompter;
        // Has to be set up before the call, because taskDialog returns only once its window is
        // answered.
        answerNextModal([](QWidget* modal) { QTest::mouseClick(taskButton(modal, 101), Qt::LeftButton); });
        QCOMPARE(prompter.taskDialog(taskWith({QStringLiteral("Ja"), QStringLiteral("Nein")}, true)), 101);
    }

    void messageShowsTitleAndLineBreaks_data()
    {
        QTest::addColumn<bool>("isError");
        QTest::addColumn<int>("icon");
        QTest::newRow("message") << false << int(QMessageBox::NoIcon);
        QTest::newRow("error") << true << int(QMessageBox::Critical);
    }

    void messageShowsTitleAndLineBreaks()
    {
        QFETCH(bool, isError);
        QFETCH(int, icon);
        QtPrompter prompter;
        prompter.setTitle(QStringLiteral("Pedalo"));
        // A failed check inside this function leaves the function and not the test, but Qt Test
        // still counts the test as failed.
        answerNextModal([icon](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Pedalo"));
            QCOMPARE(box->text(), QStringLiteral("Sie haben ein ungültiges Kennwort eingegeben\nund dürfen\nnicht."));
            QCOMPARE(int(box->icon()), icon);
            QCOMPARE(box->buttons().size(), 1);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        // Holds both a lone carriage return and a carriage return with line feed. Each has to
        // arrive as one \n, as the box's text above shows, with no empty line from the pair.
        const QString text = QStringLiteral("Sie haben ein ungültiges Kennwort eingegeben\rund dürfen\r\nnicht.");
        if (isError)
            prompter.error(text);
        else
            prompter.message(text);
    }

    void questionAnswersYesOrNo_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }

    void questionAnswersYesOrNo()
    {
        QFETCH(int, button);
        QFETCH(bool, answer);
        QtPrompter prompter;
        answerNextModal([button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Pedalo"));
            QCOMPARE(box->icon(), QMessageBox::Question);
            QCOMPARE(box->buttons().size(), 2);
            // The & before a letter makes it the accelerator, so Alt+J and Alt+N are part of what
            // is checked.
            QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
            QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
            QTest::mouseClick(box->button(QMessageBox::StandardButton(button)), Qt::LeftButton);
        });
        // The default is No in both rows, so the answer true can come from the click on Ja alone.
        QCOMPARE(
            prompter.question(QStringLiteral("Alle Daten löschen?"), QStringLiteral("Pedalo"), Prompter::Answer::No),
            answer);
    }

    // Enter gives the default answer the caller asked for; Escape is always No.
    void questionDefaultsToTheGivenAnswer_data()
    {
        QTest::addColumn<Prompter::Answer>("defaultAnswer");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("No, Enter") << Prompter::Answer::No << int(Qt::Key_Return) << false;
        QTest::newRow("Yes, Enter") << Prompter::Answer::Yes << int(Qt::Key_Return) << true;
        QTest::newRow("Yes, Escape") << Prompter::Answer::Yes << int(Qt::Key_Escape) << false;
    }

    void questionDefaultsToTheGivenAnswer()
    {
        QFETCH(Prompter::Answer, defaultAnswer);
        QFETCH(int, key);
        QFETCH(bool, answer);
        QtPrompter prompter;
        answerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            const QMessageBox::StandardButton expected
                = defaultAnswer == Prompter::Answer::No ? QMessageBox::No : QMessageBox::Yes;
            QCOMPARE(box->defaultButton(), box->button(expected));
            // The focus is compared as well as the default, since Enter would press a focused
            // button.
            QCOMPARE(box->focusWidget(), box->button(expected));
            QTest::keyClick(box, Qt::Key(key));
        });
        QCOMPARE(prompter.question(QStringLiteral("Klasse löschen?"), QStringLiteral("Pedalo"), defaultAnswer), answer);
    }

    // A question whose "Nein" throws something away can be left without a decision: Escape and the
    // close box answer Cancel, Enter the default.
    void questionOrCancelLetsEscapeDecideNothing_data()
    {
        // A row uses one way out of the window. A key above 0 is pressed; failing that, a button
        // other than 0 is clicked; with neither, as in the last row with -1 and 0, the box is
        // closed.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("button");
        QTest::addColumn<Prompter::Choice>("choice");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << Prompter::Choice::Cancel;
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << Prompter::Choice::Yes;
        QTest::newRow("Nein") << 0 << int(QMessageBox::No) << Prompter::Choice::No;
        QTest::newRow("Abbrechen") << 0 << int(QMessageBox::Cancel) << Prompter::Choice::Cancel;
        QTest::newRow("close box") << -1 << 0 << Prompter::Choice::Cancel;
    }

    void questionOrCancelLetsEscapeDecideNothing()
    {
        QFETCH(int, key);
        QFETCH(int, button);
        QFETCH(Prompter::Choice, choice);
        QtPrompter prompter;
        answerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->buttons().size(), 3);
            QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
            // The default is Yes, so the Cancel answers for Escape and the close box cannot stem
            // from the default.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
            if (key > 0)
                QTest::keyClick(box, Qt::Key(key));
            else if (button)
                QTest::mouseClick(box->button(QMessageBox::StandardButton(button)), Qt::LeftButton);
            else
                box->close();
        });
        QCOMPARE(prompter.questionOrCancel(QStringLiteral("Möchten Sie die geänderten Daten speichern?"),
                     QStringLiteral("Datenbank"), Prompter::Answer::Yes),
            choice);
    }

    void passwordComesFromThePasswordWindow()
    {
        QtPrompter prompter;
        answerNextModal([](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("passwordDialog"));
            QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Programmkennwort"));
            // The fields are found by object name, so these names must stay as they are in the
            // password window.
            QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), QStringLiteral("x1"));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        // QCOMPARE wants the same type on both sides, so the expected text is wrapped in an
        // optional too.
        QCOMPARE(
            prompter.password(QStringLiteral("Programmkennwort"), {}), std::optional<QString>(QStringLiteral("x1")));
    }

    // The server's password may be refused with a button as well as with Escape; the
    // access-password prompt keeps its single OK.
    void serverPasswordCanBeCancelled_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("OK") << "okButton" << std::optional<QString>("pfeife");
        QTest::newRow("Abbrechen") << "cancelButton" << std::optional<QString>();
    }

    void serverPasswordCanBeCancelled()
    {
        QFETCH(QString, button);
        QFETCH(std::optional<QString>, answer);
        QtPrompter prompter;
        answerNextModal([button](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("passwordDialog"));
            QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
                QStringLiteral("Kennwort für den Server"));
            QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("explanationLabel"))->text(),
                QStringLiteral("Kennwort des Benutzers \"schiri\" auf dem Server schule:5432/pedalo:"));
            auto* cancel = modal->findChild<QPushButton*>(QStringLiteral("cancelButton"));
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("Abbrechen"));
            QCOMPARE(unnamedControls({modal}), QString());
            QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), QStringLiteral("pfeife"));
            QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        QCOMPARE(prompter.serverPassword(QStringLiteral("Kennwort für den Server"),
                     QStringLiteral("schule:5432/pedalo"), QStringLiteral("schiri")),
            answer);
    }

    void inputReturnsTextOrCancel_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("ok") << true << std::optional<QString>(QStringLiteral("5a neu"));
        // Cancelling gives an optional without a value, which a caller can tell from an empty text
        // that was confirmed.
        QTest::newRow("cancel") << false << std::optional<QString>();
    }

    void inputReturnsTextOrCancel()
    {
        QFETCH(bool, accept);
        QFETCH(std::optional<QString>, answer);
        QtPrompter prompter;
        answerNextModal([accept](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Klasse"));
            QCOMPARE(dialog->labelText(), QStringLiteral("Neuer Name:"));
            QCOMPARE(dialog->textValue(), QStringLiteral("5a"));
            QCOMPARE(dialog->cancelButtonText(), QStringLiteral("Abbrechen"));
            // End places the cursor behind the given "5a" and drops a selection. The typed " neu"
            // is therefore added and does not replace the text, which gives "5a neu".
            QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_End);
            QTest::keyClicks(dialog->findChild<QLineEdit*>(), QStringLiteral(" neu"));
            QTest::keyClick(dialog, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        QCOMPARE(prompter.input(QStringLiteral("Klasse"), QStringLiteral("Neuer Name:"), QStringLiteral("5a")), answer);
    }

    void chooseFolderStartsAtRoot()
    {
        QTemporaryDir root;
        QtPrompter prompter;
        answerNextModal([&root](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Datenordner wählen"));
            QCOMPARE(dialog->directory().absolutePath(), root.path());
            QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
            // Leaving the dialog without a choice has to give the caller an empty path.
            dialog->reject();
        });
        QCOMPARE(prompter.chooseFolder(root.path(), QStringLiteral("Datenordner wählen")), QString());
    }

    void chooseOpenFileStartsInTheFolder()
    {
        QTemporaryDir folder;
        // The file must really exist, as the dialog's ExistingFile mode does not accept a name
        // without a file.
        QFile file(folder.filePath(QStringLiteral("liste.dbf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QtPrompter prompter;
        answerNextModal([&folder](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Datei wählen"));
            QCOMPARE(dialog->directory().absolutePath(), folder.path());
            QCOMPARE(dialog->nameFilters(), QStringList({QStringLiteral("dBase IV (*.dbf)")}));
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
            // The suffix matches the extension in the filter "dBase IV (*.dbf)".
            QCOMPARE(dialog->defaultSuffix(), QStringLiteral("dbf"));
            // Chosen without an extension: the default suffix turns "liste" into "liste.dbf", the
            // file created above.
            dialog->selectFile(QStringLiteral("liste"));
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QCOMPARE(prompter.chooseOpenFile(QStringLiteral("Datei wählen"), folder.path(), QStringLiteral("dBase IV (*.dbf)")),
            folder.filePath(QStringLiteral("liste.dbf")));
    }

    void chooseOpenFileWithoutFolderStartsAtHome()
    {
        QtPrompter prompter;
        answerNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            // An empty folder argument leads to the home folder and not to the program's current
            // folder.
            QCOMPARE(dialog->directory().absolutePath(), QDir::homePath());
            dialog->reject();
        });
        QCOMPARE(prompter.chooseOpenFile(QStringLiteral("Datei wählen"), QString(), QStringLiteral("dBase IV (*.dbf)")),
            QString());
    }

    // A question at start (a database password, "Fehler 200") is not hidden beneath the splash.
    void dialogHidesTheSplashFirst()
    {
        // A splash that stays on top would cover an ordinary window, and the user could not see
        // what the program is waiting for.
        QWidget splash(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
        splash.show();
        QtPrompter prompter;
        prompter.setSplash(&splash);
        // Starts as true so that the test also fails if the function below is never run.
        bool splashVisible = true;
        answerNextModal([&](QWidget* modal) {
            // Noted while the message is open, the moment that counts; after the call it would not
            // show what the user saw.
            splashVisible = splash.isVisible();
            modal->close();
        });
        prompter.message(QStringLiteral("Fehler 200"));
        QVERIFY(!splashVisible);
    }

    void secondShowWaitOnlyReplacesTheMessage()
    {
        QtPrompter prompter;
        // Hiding before anything was shown has to be allowed, so callers need not keep track.
        prompter.hideWait();
        prompter.showWait(QStringLiteral("Datenbank wird gesichert"));
        prompter.showWait(QStringLiteral("Datenbank wird geprüft"));
        const QList<QWidget*> windows = waitWindows();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        QCOMPARE(static_cast<WaitWindow*>(windows.first())->message(), QStringLiteral("Datenbank wird geprüft"));

        // One call is enough after two showWait calls: the wait window is not counted, unlike the
        // busy state below.
        prompter.hideWait();
        // Deletion through deleteLater is carried out by an event loop, and none is running here.
        // Sending the pending events by hand, with null for all receivers, makes the count below
        // meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(waitWindows().size(), 0);
        prompter.hideWait();
    }

    void busyCursorNests()
    {
        QtPrompter prompter;
        // Busy calls are counted: after two switches on, the first switch off keeps the wait
        // cursor and the second removes it. Nested operations can thus each set and release it.
        prompter.setBusy(true);
        prompter.setBusy(true);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        prompter.setBusy(false);
        QVERIFY(QApplication::overrideCursor());
        prompter.setBusy(false);
        // A cursor left over here would stay in force for the whole application, as Qt keeps
        // override cursors on one shared stack.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A screen reader names every control of the prompting windows.
    void everyControlHasAName()
    {
        TaskDialog buttons(taskWith({QStringLiteral("Ja"), QStringLiteral("Nein")}));
        TaskDialog links(taskWith({QStringLiteral("Wiederherstellen"), QStringLiteral("Abbrechen")}, true));
        WaitWindow wait;
        PasswordDialog password;
        // The title line is filled in first, as a caller would do, so the window is examined with
        // its text in place.
        password.setTitleLine(QStringLiteral("Administrator"));
        // The helper returns text, and an empty result means that it found no unnamed control.
        // Both looks of the task dialog are included, as their buttons are of different classes.
        QCOMPARE(unnamedControls({&buttons, &links, &wait, &password}), QString());
        QCOMPARE(accessibleName(password.findChild<QLineEdit*>("passwordEdit")), QStringLiteral("Kennwort"));
    }
};

QTEST_MAIN(TestQtPrompter)
#include "TestQtPrompter.moc"
