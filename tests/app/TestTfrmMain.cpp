/*
 * Runs the main form through its start, its help menu, its closing and a refused password. The
 * program environment is one shared object, set up once for an isolated home before the first form
 * is created, and the form and the tests both work on it. FormCreate decides whether the program
 * may start, so each case calls it before anything else on the form. Questions and messages go
 * through a ScriptedPrompter.
 */
#include "app/Progini.h"
#include "app/TKWProg.h"
#include "app/TfrmKWPInfoFRM.h"
#include "app/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "support/IsolatedHome.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

class TestTfrmMain : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;

    // The access file is looked for beside the executable, which here lies inside the isolated
    // home.
    QString accessFile() const { return QFileInfo(m_home->executable()).absolutePath() + "/zugang.ini"; }

    // Returns the texts of the top-level menus a user can open, in menu bar order. A menu that is
    // hidden or disabled is left out.
    static QStringList enabledMenus(TfrmMain& window)
    {
        QStringList result;
        for (QAction* action : window.menuBar()->actions()) {
            if (action->isVisible() && action->isEnabled())
                result << action->text();
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        // Replaces the shared environment with one for the home's executable. The home must exist
        // by then, and BuildEnvironment must run before a form reads the folders.
        ProgEnv() = TKWProg(m_home->executable());
        ProgEnv().BuildEnvironment();
    }
    void cleanupTestCase() { delete m_home; }
    // Runs after each case, so the password stored by refusedProgramPasswordEndsTheStart cannot
    // affect another start.
    void cleanup() { QFile::remove(accessFile()); }

    void startsAsAnEmptyFrameWithoutDatabase()
    {
        ScriptedPrompter prompter;
        TfrmMain window;
        QVERIFY(window.FormCreate());
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Pedalo [Datenbank auswählen]"));
        QCOMPARE(enabledMenus(window), QStringList({"&Datei", "Hilfe"}));
        QVERIFY(!window.findChild<QAction*>("acPrint")->isEnabled());
        // The pattern has no leading zeros, so 5 March 2026 would read " 5.3.2026" with the blank
        // in front.
        QCOMPARE(window.statusPanel(0)->text(), " " + QDate::currentDate().toString("d.M.yyyy"));
        QCOMPARE(window.statusPanel(1)->text(), QString());
        QVERIFY(!window.findChild<QWidget*>("pnTools")->isEnabled());
        QVERIFY(!window.findChild<QWidget*>("cbFilterRiege")->isVisible());
        QCOMPARE(window.findChild<QLabel*>("lbProgName")->text(), QStringLiteral("Pedalo"));
        QCOMPARE(ProgEnv().FormsFolder, ProgEnv().DataFolder + "Formulare/");
        QVERIFY(prompter.shown().isEmpty());
    }

    void helpMenuReachesItsCommands()
    {
        ScriptedPrompter prompter;
        RecordingShell shell;
        TfrmMain window;
        QVERIFY(window.FormCreate());
        // The answer is queued first because the question is asked while trigger() is still
        // running.
        prompter.answer(101);
        window.findChild<QAction*>("mnuUpdates")->trigger();
        QCOMPARE(prompter.last().instruction, "Verbindung zu " + TKWProg::webAddress());

        window.findChild<QAction*>("mnuDesktopIcon")->trigger();
        QCOMPARE(prompter.last().instruction, QStringLiteral("Programmsymbol angelegt"));

        QString aboutTitle;
        // trigger() blocks while the about dialog is open, so the timer is set beforehand and
        // fires inside the dialog's event loop. If another window or none is active, aboutTitle
        // stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            if (auto* about = qobject_cast<TfrmKWPInfoFRM*>(QApplication::activeModalWidget())) {
                aboutTitle = about->windowTitle();
                about->accept();
            }
        });
        window.findChild<QAction*>("mnuInfo")->trigger();
        QCOMPARE(aboutTitle, QStringLiteral(" Infos zum Programm"));
    }

    void closingSavesTheSettings()
    {
        ScriptedPrompter prompter;
        {
            // The inner block destroys the form before the settings are opened for reading.
            TfrmMain window;
            QVERIFY(window.FormCreate());
            // Set after the start, so the stored name shows that closing writes the current value.
            ProgEnv().DatabaseName = "Sportfest";
            window.show();
            window.close();
        }
        std::unique_ptr<QSettings> settings(Progini::openUserSettings());
        QCOMPARE(settings->value("Datei/Datenbank").toString(), QStringLiteral("Sportfest"));
        QVERIFY(settings->contains("Ansicht/frmMain"));
        QVERIFY(prompter.shown().isEmpty());
    }

    void refusedProgramPasswordEndsTheStart()
    {
        IniFile access(accessFile());
        // The file holds a hash of "richtig", so the prompt's answer "falsch" cannot match it and
        // FormCreate returns false.
        access.writeString("Zugang", "PWProg", PasswordHash::hash("richtig"));
        QVERIFY(access.save());
        ScriptedPrompter prompter;
        prompter.answer("falsch");
        TfrmMain window;
        QVERIFY(!window.FormCreate());
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Sie haben ein ungültiges Kennwort eingegeben\rund dürfen das Programm nicht verwenden."));
    }
};

QTEST_MAIN(TestTfrmMain)
#include "TestTfrmMain.moc"
