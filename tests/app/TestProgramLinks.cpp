/*
 * Checks what the help menu's two links tell the user: the question asked before the web page
 * opens, and the messages after a desktop icon was or was not created. Both cases build a
 * ProgramEnvironment from the executable of the isolated home, so the icon lands on that home's
 * desktop. The dialogs are examined as data, through the returned TaskDialog or the prompter's
 * record.
 */
#include "app/ProgramLinks.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Shell.h"
#include "support/IsolatedHome.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"

#include <QFileInfo>
#include <QTest>

// The help menu's question before the web page opens, and the desktop icon with both answers.
class TestProgramLinks : public QObject
{
    Q_OBJECT

private:
    // Created once before the first case and deleted after the last; both cases share it.
    IsolatedHome* m_home = nullptr;

private slots:
    void initTestCase() { m_home = new IsolatedHome; }
    void cleanupTestCase() { delete m_home; }

    void updatesQuestion()
    {
        ProgramEnvironment env(m_home->executable());
        env.build();
        // Receives the result value of the OK button, so the checks below compare against it
        // rather than a fixed number.
        int ok = 0;
        const Prompter::TaskDialog shown = ProgramLinks::updatesQuestion(env.programName, &ok);
        QCOMPARE(shown.instruction, "Verbindung zu " + ProgramLinks::webAddress());
        QCOMPARE(shown.content,
            "Möchten Sie im Internet nach aktuellen Informationen und neuen Programmversionen suchen?<br><br>"
            "(Es wird eine Verbindung zur Seite "
                + ProgramLinks::webAddress() + " aufgebaut)");
        QCOMPARE(shown.buttons.size(), 2);
        QCOMPARE(shown.buttons.at(0).text, QStringLiteral("OK"));
        QCOMPARE(shown.buttons.at(0).result, ok);
        QCOMPARE(shown.buttons.at(1).text, QStringLiteral("Abbrechen"));
        QCOMPARE(shown.defaultButton, ok);
        QCOMPARE(shown.icon, Prompter::Icon::Question);
    }

    void createDesktopIcon()
    {
        ProgramEnvironment env(m_home->executable());
        env.build();
        ScriptedPrompter prompter;
        RecordingShell shell;
        QVERIFY(prompter.passes(ProgramLinks::createDesktopIcon(env)));
        QCOMPARE(prompter.last().instruction, QStringLiteral("Programmsymbol angelegt"));
        QCOMPARE(prompter.last().text,
            QStringLiteral("Auf dem Desktop wurde ein Programmsymbol mit dem Namen <b>Pedalo</b> angelegt.<br><br>"
                           "Zukünftig können Sie das Programm durch Klick auf dieses Symbol starten."));
        // The ending comes from Shell, so the check holds for whatever ending that function
        // returns.
        QVERIFY(QFileInfo::exists(m_home->desktop() + "/Pedalo" + Shell::launcherSuffix()));

        // With writes failing, the command reports twice: first the text naming the executable,
        // then the German error. The first is therefore read at size() - 2 and the second as
        // last().
        shell.failingWrites = 3;
        QVERIFY(!prompter.passes(ProgramLinks::createDesktopIcon(env)));
        QCOMPARE(prompter.shown().at(prompter.shown().size() - 2).text,
            "Could not create shortcut to " + m_home->executable());
        QCOMPARE(prompter.last().instruction, QStringLiteral("Fehler"));
        QCOMPARE(prompter.last().text, QStringLiteral("Programmsymbol auf dem Desktop konnte nicht angelegt werden."));
        QCOMPARE(prompter.last().icon, Prompter::Icon::Error);
    }
};

QTEST_MAIN(TestProgramLinks)
#include "TestProgramLinks.moc"
