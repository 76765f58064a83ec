/*
 * Sets, changes and removes a database password, then judges the result by the raw bytes of the
 * table file and by opening the database with typed answers. A known password can sit in two
 * places that outlive a test, the session of tournamentData() and run.databasePassword, so
 * forgetPasswords() has to come before openWith() wherever the prompt itself is tested. The
 * new-password dialog is modal and blocks the click that opens it, which is why typeNewPassword()
 * is called before click(). The last tests work without the window, calling TournamentMaintenance
 * and DatabaseRestore directly.
 */
#include "data/engine/Session.h"
#include "data/TournamentData.h"
#include "data/TournamentMaintenance.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/DatabaseRestore.h"
#include "dbadmin/gui/MaintenanceWindow.h"
#include "dbadmin/gui/NewPasswordDialog.h"
#include "environment/ProgramEnvironment.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The page "Kennwort" of the maintenance window and its new-password dialog, with the password
// put to the test by opening the database the way a later program run would.
class TestPasswordPage : public QObject
{
    Q_OBJECT

    MaintenanceHome* m_home = nullptr;

    static QString tableFile() { return Tournament::folder("Turnier") + "/turnierdaten.dat"; }

    // Read past the database layer, because an unprotected SQLite file begins with the plain text
    // "SQLite format 3" and an encrypted one does not show it. A file that cannot be opened gives
    // an empty array.
    static QByteArray tableBytes()
    {
        QFile file(tableFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What the next program run meets: no password known yet.
    static void forgetPasswords()
    {
        // Both places have to be emptied; a password left in either could open the database
        // without a prompt.
        tournamentData().session().removeAllPasswords();
        programEnvironment().run.databasePassword.clear();
    }

    // Opens the database with the typed answers to the password request; the participants, or -1.
    static int openWith(ScriptedPrompter& prompter, const QStringList& typed)
    {
        // One answer is used for each prompt. An empty one gives up, so {"falsch", ""} is a wrong
        // try followed by giving up and ends in -1.
        for (const QString& text : typed)
            prompter.answer(text);
        // Set at each call, so the result does not depend on the name an earlier step left behind.
        programEnvironment().run.databaseName = "Turnier";
        // A failed open leaves its error message in the prompter, where the caller can read it.
        if (!prompter.passes(tournamentData().openDatabase(false)))
            return -1;
        // Counted while the table is open. The database is closed again afterwards, so each call
        // starts from a closed one.
        const int participants = tournamentData().table().recordCount();
        tournamentData().closeDatabase();
        return participants;
    }

    // Only prepares the input and returns at once; the typing happens when the next modal dialog
    // appears. Both texts have to agree, since OK is otherwise disabled and the dialog would stay
    // open.
    static void typeNewPassword(const QString& password, const QString& repetition)
    {
        // Captured by value: the lambda runs after this function has returned, when references to
        // its parameters could dangle.
        answerNextModal([password, repetition](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("passwordEdit"), password);
            QTest::keyClicks(dialog->findChild<QLineEdit*>("repetitionEdit"), repetition);
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
    }

    // Brings the page to the front first, so the button is visible when clicked. For the change
    // button the call returns only after the dialog has closed, so its input must be prepared
    // beforehand.
    static void click(MaintenanceWindow& window, const char* button)
    {
        auto* pages = window.findChild<QTabWidget*>("pages");
        pages->setCurrentWidget(window.findChild<QWidget*>("passwordPage"));
        QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
    }

private slots:
    // Set up once for all tests, so that the password requests of tournamentData() reach the
    // ScriptedPrompter, where openWith() has put its answers.
    void initTestCase()
    {
        m_home = new MaintenanceHome;
        Tournament::answerThroughPrompter();
    }
    void cleanupTestCase() { delete m_home; }
    // The two rows inserted here are the 2 that openWith() returns on success. The passwords are
    // forgotten last, so each test starts with none known.
    void init()
    {
        Tournament::create("Turnier");
        Tournament::insertRow("Turnier", "Adler");
        Tournament::insertRow("Turnier", "Biber");
        programEnvironment().run.databaseName = "Turnier";
        programEnvironment().run.readOnly = false;
        forgetPasswords();
    }
    // The database is closed before its folder is removed, since Windows does not delete a file
    // that is still open. This matters when a failed check has left a test early.
    void cleanup()
    {
        tournamentData().closeDatabase();
        QDir(programEnvironment().dataFolder()).removeRecursively();
        forgetPasswords();
    }

    // Two empty fields count as agreeing, because that is how the dialog removes a password. The
    // comparison respects case: "rad" and "Rad" differ.
    void okIsEnabledExactlyWhenBothFieldsAgree_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repetition");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << "" << "" << true;
        QTest::newRow("equal") << "Rad2026" << "Rad2026" << true;
        QTest::newRow("second missing") << "Rad2026" << "" << false;
        QTest::newRow("different") << "Rad2026" << "Rad2027" << false;
        QTest::newRow("case differs") << "rad" << "Rad" << false;
    }
    void okIsEnabledExactlyWhenBothFieldsAgree()
    {
        QFETCH(QString, password);
        QFETCH(QString, repetition);
        QFETCH(bool, enabled);
        // Shown without exec(), so the test can type and look at the button directly, with no
        // prepared answer.
        NewPasswordDialog dialog;
        dialog.show();
        auto* first = dialog.findChild<QLineEdit*>("passwordEdit");
        QCOMPARE(first->echoMode(), QLineEdit::Password);
        QTest::keyClicks(first, password);
        QTest::keyClicks(dialog.findChild<QLineEdit*>("repetitionEdit"), repetition);
        QCOMPARE(dialog.findChild<QPushButton*>("okButton")->isEnabled(), enabled);
        QCOMPARE(dialog.windowTitle(), QString("Kennwort ändern"));
        QCOMPARE(unnamedControls({&dialog}), QString());
    }

    // Enter sets a password typed twice alike; otherwise it leaves the dialog open (from the
    // first field it goes on to the second) and never removes the password.
    void enterSetsAPasswordTypedTwice_data()
    {
        // An empty focusAfter means that Enter closes the dialog. An answer without a value means
        // cancelled, which differs from an empty string: that would ask for the password to be
        // removed.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repetition");
        QTest::addColumn<QString>("field"); // where Enter is pressed
        QTest::addColumn<QString>("focusAfter"); // the field with the focus when the dialog stays open
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("equal, Enter in the repetition")
            << "Rad2026"
            << "Rad2026"
            << "repetitionEdit" << QString() << std::optional<QString>("Rad2026");
        QTest::newRow("equal, Enter in the first field")
            << "Rad2026"
            << "Rad2026"
            << "passwordEdit" << QString() << std::optional<QString>("Rad2026");
        // Enter in the first field moves on to the repetition instead of accepting.
        QTest::newRow("first field only") << "Rad2026"
                                          << ""
                                          << "passwordEdit"
                                          << "repetitionEdit" << std::optional<QString>();
        QTest::newRow("different") << "Rad2026"
                                   << "Rad2062"
                                   << "repetitionEdit"
                                   << "repetitionEdit" << std::optional<QString>();
        // OK is enabled for two empty fields, yet Enter does not accept them; removing a password
        // this way takes a click on OK.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "repetitionEdit"
                                    << "repetitionEdit" << std::optional<QString>();
    }
    void enterSetsAPasswordTypedTwice()
    {
        QFETCH(QString, password);
        QFETCH(QString, repetition);
        QFETCH(QString, field);
        QFETCH(QString, focusAfter);
        QFETCH(std::optional<QString>, answer);
        // References are fine here, unlike in typeNewPassword(): ask() runs the lambda before this
        // function returns.
        answerNextModal([&](QWidget* dialog) {
            auto* first = dialog->findChild<QLineEdit*>("passwordEdit");
            auto* second = dialog->findChild<QLineEdit*>("repetitionEdit");
            QTest::keyClicks(first, password);
            QTest::keyClicks(second, repetition);
            auto* target = dialog->findChild<QLineEdit*>(field);
            // The key events above go straight to their fields without moving the focus, so it has
            // to be placed explicitly before Enter.
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            // Enter has closed the dialog, so there is no focus left to check.
            if (focusAfter.isEmpty())
                return;
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit*>(focusAfter));
            // Closes a dialog that stayed open; otherwise ask() would go on waiting. It then
            // returns no value.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(NewPasswordDialog::ask(nullptr), answer);
    }

    void aPasswordSetIsAskedForAtTheNextOpen()
    {
        ScriptedPrompter prompter;
        {
            // The inner block destroys the window before the database is opened again.
            MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
            window.show();
            typeNewPassword("Rad2026", "Rad2026");
            click(window, "changePasswordButton");
        }
        QCOMPARE(prompter.last().kind, QString("message"));
        QCOMPARE(prompter.last().text, QString("Das Datenbank-Kennwort wurde geändert."));
        // The run takes over the new password, which is why the open further down needs no answer.
        QCOMPARE(programEnvironment().run.databasePassword, QString("Rad2026"));
        QVERIFY(!tableBytes().contains("SQLite format 3"));
        // No file with this ending may be left beside the table after the change.
        QVERIFY(!QFile::exists(tableFile() + ".neu"));
        // Within the run the password is known.
        QCOMPARE(openWith(prompter, {}), 2);

        forgetPasswords();
        // Drops the earlier messages, so first() and last() below speak of this open alone.
        prompter.clear();
        QCOMPARE(openWith(prompter, {"falsch", ""}), -1);
        QCOMPARE(prompter.shown().first().kind, QString("password"));
        QCOMPARE(prompter.last().instruction, QString("Datenbank konnte nicht geöffnet werden (Fehler 200)"));

        forgetPasswords();
        prompter.clear();
        // The wrong answer leads to a second prompt and the right one opens the database, hence
        // two entries and 2 participants.
        QCOMPARE(openWith(prompter, {"falsch", "Rad2026"}), 2);
        // The prompt names the database being opened, and says when the password did not fit.
        QCOMPARE(prompter.shown().size(), 2);
        QCOMPARE(prompter.shown().at(0).title, QString("Datenbankkennwort"));
        QCOMPARE(prompter.shown().at(0).text, QString("Turnier"));
        QCOMPARE(prompter.shown().at(1).title, QString("Das Kennwort ist nicht richtig."));
        QCOMPARE(prompter.shown().at(1).text, QString("Turnier"));
    }

    void aPasswordIsChangedWithTheOneOfTheRun()
    {
        Tournament::protect("Turnier", "alt");
        // The run already holds the old password, so no answer to a password request is queued for
        // the change.
        programEnvironment().run.databasePassword = "alt";
        ScriptedPrompter prompter;
        {
            MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
            window.show();
            typeNewPassword("neu", "neu");
            click(window, "changePasswordButton");
        }
        QCOMPARE(prompter.last().text, QString("Das Datenbank-Kennwort wurde geändert."));
        forgetPasswords();
        prompter.clear();
        // The old password no longer fits, and the empty answer ends the asking.
        QCOMPARE(openWith(prompter, {"alt", ""}), -1);
        forgetPasswords();
        QCOMPARE(openWith(prompter, {"neu"}), 2);
    }

    void bothFieldsEmptyRemoveThePassword()
    {
        Tournament::protect("Turnier", "alt");
        programEnvironment().run.databasePassword = "alt";
        ScriptedPrompter prompter;
        {
            MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
            window.show();
            // Leaves both fields empty and clicks OK, the one way the dialog hands back an empty
            // password.
            typeNewPassword("", "");
            click(window, "changePasswordButton");
        }
        QCOMPARE(prompter.last().text, QString("Das Datenbank-Kennwort wurde geändert."));
        // The plain header at the very start shows that the file is no longer encrypted.
        QVERIFY(tableBytes().startsWith("SQLite format 3"));
        forgetPasswords();
        prompter.clear();
        // No answer is queued; the empty record afterwards proves that nothing was asked.
        QCOMPARE(openWith(prompter, {}), 2);
        QVERIFY(prompter.shown().isEmpty());
    }

    // 100 is the first button and 101 the second. An invalid QVariant queues nothing, so the
    // question falls to its default, "Abbrechen". Confirming on an unprotected database must
    // succeed as well.
    void deleteAsksAndRemovesThePassword_data()
    {
        QTest::addColumn<bool>("protectedBefore");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("confirmed") << true << QVariant(100) << true;
        QTest::newRow("Abbrechen") << true << QVariant(101) << false;
        QTest::newRow("Enter (default)") << true << QVariant() << false;
        QTest::newRow("unprotected database") << false << QVariant(100) << true;
    }
    void deleteAsksAndRemovesThePassword()
    {
        QFETCH(bool, protectedBefore);
        QFETCH(QVariant, answer);
        QFETCH(bool, removed);
        if (protectedBefore) {
            Tournament::protect("Turnier", "alt");
            programEnvironment().run.databasePassword = "alt";
        }
        // Taken after protecting, so that it holds the encrypted state a refused deletion must
        // leave untouched.
        const QByteArray before = tableBytes();
        ScriptedPrompter prompter;
        if (answer.isValid())
            prompter.answer(answer);
        {
            MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
            window.show();
            click(window, "removePasswordButton");
        }
        const ScriptedPrompter::Shown question = prompter.shown().first();
        QCOMPARE(question.instruction, QString("Datenbankkennwort löschen?"));
        QCOMPARE(question.text, QString("Anschließend können Sie die Datenbank wieder ohne Kennwort öffnen."));
        QCOMPARE(question.buttons, QStringList({"Kennwort löschen", "Abbrechen"}));
        QCOMPARE(question.icon, Prompter::Icon::Question);
        // After a refusal the question stays the only dialog, and the file is the same byte for
        // byte.
        if (!removed) {
            QCOMPARE(prompter.shown().size(), 1);
            QCOMPARE(tableBytes(), before);
            return;
        }
        QCOMPARE(prompter.last().text, QString("Das Datenbank-Kennwort wurde geändert."));
        // Deleting does not touch the run's password: it stays "alt", or empty if there was none.
        // It must therefore be forgotten before the open below can show that none is needed.
        QCOMPARE(programEnvironment().run.databasePassword, QString(protectedBefore ? "alt" : ""));
        forgetPasswords();
        prompter.clear();
        QCOMPARE(openWith(prompter, {}), 2);
        QVERIFY(prompter.shown().isEmpty());
    }

    void aWrongOldPasswordLeavesTheTableAsItWas()
    {
        // The run is not told this password, so the change has to ask for it; the two answers
        // below are a wrong try and giving up.
        Tournament::protect("Turnier", "alt");
        const QByteArray before = tableBytes();
        ScriptedPrompter prompter;
        prompter.answer("falsch");
        prompter.answer("");
        QVERIFY(!prompter.passes(TournamentMaintenance(tournamentData()).setDatabasePassword("neu")));
        QCOMPARE(prompter.last().text, QString("Fehler beim Ändern des Datenbank-Kennworts"));
        QCOMPARE(tableBytes(), before);
        // The exact list, sorted by name, shows that the failed change left no working file
        // behind.
        QCOMPARE(QDir(Tournament::folder("Turnier")).entryList(QDir::Files), QStringList({"pedalo.ini", "turnierdaten.dat"}));
    }

    void aProtectedDatabaseComesBackFromItsBackup()
    {
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(TournamentMaintenance(tournamentData()).setDatabasePassword("Rad2026")));
        const QString archive = m_home->path() + "/turnier.zip";
        // Receives the session through which the password was just set, as the database being
        // archived is now protected.
        QCOMPARE(BackupArchive::write(archive, programEnvironment().dataFolder(), "Turnier", "KWPedalo",
                     tournamentData().session(), {})
                     .outcome,
            BackupArchive::Outcome::Written);
        QDir(Tournament::folder("Turnier")).removeRecursively();
        // From here on only the archive is left: no folder and no known password.
        forgetPasswords();

        // A new session knows no password, so the restore has to get it through this callback,
        // which gives the same answer to each request.
        Session session;
        session.setPasswordRequest([](const QString&, bool) { return QString("Rad2026"); });
        QCOMPARE(DatabaseRestore(session, programEnvironment(), {}).run(archive, DatabaseRestore::given()).outcome,
            DatabaseRestore::Outcome::Restored);
        forgetPasswords();
        prompter.clear();
        // The restored database is still protected with the same password and holds both rows.
        QCOMPARE(openWith(prompter, {"Rad2026"}), 2);
        // Lies outside the data folder, the only one cleanup() removes, so it is deleted here.
        QFile::remove(archive);
    }
};

QTEST_MAIN(TestPasswordPage)
#include "TestPasswordPage.moc"
