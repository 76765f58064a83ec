#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "app/ProgramLinks.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "support/CupsServer.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    // The printers "Schule" (the default) and "Zwei".
    CupsServer m_cups;

    QString accessFile() const { return QFileInfo(m_home->executable()).absolutePath() + "/zugang.ini"; }

    // Menu titles in menu bar order, leaving out hidden and disabled ones; the ampersand of the
    // keyboard shortcut stays in the text.
    static QStringList enabledMenus(MainWindow& window)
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
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
        QVERIFY2(m_cups.start() && m_cups.addQueue("Schule", true) && m_cups.addQueue("Zwei"),
            qPrintable(m_cups.error()));
    }
    void cleanupTestCase() { delete m_home; }
    void cleanup() { QFile::remove(accessFile()); }

    void startsAsAnEmptyFrameWithoutDatabase()
    {
        ScriptedPrompter prompter;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Pedalo [Datenbank auswählen]"));
        QCOMPARE(enabledMenus(window), QStringList({"&Datei", "&Hilfe"}));
        QVERIFY(!window.findChild<QAction*>("printAction")->isEnabled());
        // The panel's text starts with a blank, and day and month carry no leading zeros.
        QCOMPARE(window.statusPanel(0)->text(), " " + QDate::currentDate().toString("d.M.yyyy"));
        QCOMPARE(window.statusPanel(1)->text(), QString());
        QVERIFY(!window.findChild<QWidget*>("toolBar")->isEnabled());
        QVERIFY(!window.findChild<QWidget*>("groupFilter")->isVisible());
        QCOMPARE(window.findChild<QLabel*>("programNameLabel")->text(), QStringLiteral("Pedalo"));
        QCOMPARE(programEnvironment().formsFolder(), programEnvironment().dataFolder() + "Formulare/");
        QVERIFY(prompter.shown().isEmpty());
    }

    // "Drucker einrichten..." chooses the printer of the direct prints; cancelled, it keeps it.
    void printerSetupKeepsThePrinterChosen_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("printer");
        QTest::newRow("OK") << true << "Zwei";
        QTest::newRow("cancelled") << false << "";
    }
    void printerSetupKeepsThePrinterChosen()
    {
        QFETCH(bool, confirmed);
        QFETCH(QString, printer);
        programEnvironment().run.printer.clear();
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        QString button;
        answerNextModal([&](QWidget* dialog) {
            for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
                if (box->findText("Zwei") >= 0)
                    box->setCurrentIndex(box->findText("Zwei"));
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            button = buttons->button(QDialogButtonBox::Ok)->text();
            buttons->button(confirmed ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        window.findChild<QAction*>("printerSetupAction")->trigger();
        QCOMPARE(button, "OK");
        QCOMPARE(programEnvironment().run.printer, printer);
    }

    void helpMenuReachesItsCommands()
    {
        ScriptedPrompter prompter;
        RecordingShell shell;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        // The first round answers with button 101, which must leave the shell alone; the second
        // answers 100, and exactly one address is opened.
        prompter.answer(101);
        window.findChild<QAction*>("updatesAction")->trigger();
        QCOMPARE(prompter.last().instruction, "Verbindung zu " + ProgramLinks::webAddress());
        QVERIFY(shell.urls.isEmpty());
        prompter.answer(100);
        window.findChild<QAction*>("updatesAction")->trigger();
        QCOMPARE(shell.urls, QList<QUrl> {QUrl(ProgramLinks::webAddress())});

        window.findChild<QAction*>("desktopIconAction")->trigger();
        QCOMPARE(prompter.last().instruction, QStringLiteral("Programmsymbol angelegt"));

        QString aboutTitle;
        // trigger() below does not return while the about window is open, so the timer is started
        // first and fires inside the window's own event loop. If no AboutWindow is active,
        // aboutTitle stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            if (auto* about = qobject_cast<AboutWindow*>(QApplication::activeModalWidget())) {
                aboutTitle = about->windowTitle();
                about->accept();
            }
        });
        window.findChild<QAction*>("aboutAction")->trigger();
        QCOMPARE(aboutTitle, QStringLiteral(" Infos zum Programm"));
    }

    void closingSavesTheSettings()
    {
        ScriptedPrompter prompter;
        {
            // The inner block destroys the window before the stored settings are read, so whatever
            // it saves while closing or being destroyed is already there.
            MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
            QVERIFY(window.start());
            // Changed in memory only, after the start; nothing else in this test saves it, so it
            // has to be stored by the closing window.
            programEnvironment().run.databaseName = "Sportfest";
            window.show();
            window.close();
        }
        std::unique_ptr<QSettings> settings(ProgramSettings::openUserSettings(programEnvironment().programName));
        QCOMPARE(settings->value("Datei/Datenbank").toString(), QStringLiteral("Sportfest"));
        QVERIFY(settings->contains("Ansicht/frmMain"));
        QVERIFY(prompter.shown().isEmpty());
    }

    void refusedProgramPasswordEndsTheStart()
    {
        // The stored hash belongs to a different word than the one the prompter types, so start()
        // has to return false after its message.
        IniFile access(accessFile());
        access.writeString("Zugang", "PWProg", PasswordHash::hash("richtig"));
        QVERIFY(access.save());
        ScriptedPrompter prompter;
        prompter.answer("falsch");
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(!window.start());
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Sie haben ein ungültiges Kennwort eingegeben\rund dürfen das Programm nicht verwenden."));
    }

    void tournamentDataCommandSavesOnOk()
    {
        ScriptedPrompter prompter;
        // A fresh environment replaces the shared one, on which closingSavesTheSettings has set a
        // database name.
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
        // A reference to the shared settings, so the assignments below change what the dialog
        // edits.
        TournamentSettings& pedalo = tournamentData().settings();
        pedalo = TournamentSettings();
        pedalo.iniFileName = m_home->path() + "/pedalo.ini";
        pedalo.organizer = "Verkehrswacht";
        pedalo.date = QDate(2011, 5, 12);
        pedalo.year = 2011;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        answerNextModal([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("numberEdit")->setText("V-17");
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        window.editTournamentData();
        IniFile written(m_home->path() + "/pedalo.ini");
        QVERIFY(written.load());
        QCOMPARE(written.readString("Pedalo", "Nummer"), QStringLiteral("V-17"));
        // The date is not touched in the dialog; it is written all the same, with leading zeros
        // for day and month.
        QCOMPARE(written.readString("Pedalo", "Wettkampfdatum"), QStringLiteral("12.05.2011"));
    }

    // Settings that cannot be written say why, in German.
    void tournamentDataThatCannotBeSavedIsReported()
    {
        ScriptedPrompter prompter;
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
        const QString blocked = m_home->path() + "/Gesperrt/pedalo.ini";
        QVERIFY(QDir().mkpath(blocked)); // a folder where the file should be
        tournamentData().settings() = TournamentSettings();
        tournamentData().settings().iniFileName = blocked;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        answerNextModal([](QWidget* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        window.editTournamentData();
        QCOMPARE(prompter.last().kind, "error");
        // Only the start is compared, since the text goes on with a message from the operating
        // system, which differs between platforms.
        QVERIFY2(prompter.last().text.startsWith("Die Datei \"" + QDir::toNativeSeparators(blocked)
                                                 + "\" konnte nicht geschrieben werden. Sie kann an diesem Ort nicht "
                                                   "angelegt werden (Meldung des Betriebssystems: "),
            qPrintable(prompter.last().text));
        // The folder must still be a folder: a failed save does not clear the place for its file.
        QVERIFY(QFileInfo(blocked).isDir());
    }
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
