#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "import/gui/CharsetDialog.h"
#include "import/gui/ImportDialog.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "support/AccessibilityCheck.h"
#include "support/DBaseFixture.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestImportDialog : public QObject
{
    Q_OBJECT

private:
    // Owned here and deleted by hand in cleanupTestCase(), because the database inside it has to
    // be closed first.
    IsolatedHome* m_home = nullptr;
    // The sample list all import tests start from; initTestCase() writes it before any _data slot
    // reads the path. Tests that need a damaged file work on a copy.
    QString m_list;

    // Finds a widget by object name and type, at any depth below the window. If the name or the
    // type does not match, the log says which name was wanted and the result is null.
    template <typename T> static T* child(QWidget* window, const char* name)
    {
        T* widget = window->findChild<T*>(QLatin1String(name));
        if (!widget)
            qWarning("no %s", name);
        return widget;
    }

    static int participants() { return tournamentData().table().recordCount(); }

    // Puts one participant into the table who is not in the sample list, so that "Alt" in a later
    // query shows whether the existing data survived. The row is stored only by post(), whose
    // result is returned.
    static bool addParticipant()
    {
        Table& table = tournamentData().table();
        table.insert();
        table.setValue("Name", "Alt");
        table.setValue("Vorname", "Anna");
        return table.post();
    }

    // The character set is asked from inside the import window's own modal loop: the answer waits
    // until that window is the modal one.
    static void answerCharacterSet(const std::function<void(QWidget*)>& answer)
    {
        // The timer belongs to the application, as this function returns long before the dialog
        // appears; for the same reason the answer is captured by value. Call it before the click
        // on "Daten einlesen", because that click returns only when the import is over. Each call
        // answers one dialog.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
            // While the import window is still the modal one the cast gives null, and the timer
            // simply tries again.
            auto* dialog = qobject_cast<CharsetDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the answer runs, because key clicks process events and the timer
            // could fire again for the same dialog. deleteLater() instead of delete keeps the
            // timer, and with it this running lambda, alive until control is back in the event
            // loop.
            poll->deleteLater();
            poll->stop();
            answer(dialog);
        });
        // An interval of 0 fires on every pass of the event loop, also in the nested loops of
        // modal windows.
        poll->start(0);
    }

private slots:
    void initTestCase()
    {
        // The isolated home comes first, since the environment, the data folder and the sample
        // list all take their paths from it.
        m_home = new IsolatedHome;
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
        programEnvironment().setDataFolder(m_home->path() + "/Daten/");
        const QString folder = programEnvironment().dataFolder() + "Sportfest";
        QDir().mkpath(folder);
        // The tournament is a folder with a participant table and a pedalo.ini; both have to be
        // there before init() opens the database.
        Session session;
        ParticipantTable::createFile(folder, session);
        IniFile ini(folder + "/pedalo.ini");
        ini.writeString("Pedalo", "Wettkampfdatum", "12.05.2011");
        QVERIFY(ini.save());
        programEnvironment().run.databaseName = "Sportfest";
        m_list = m_home->path() + "/Klasse 4.dbf";
        // Three cases in one list: Kraus and Lenz can be imported and differ in class, Müller has
        // no first name and is left out. An import of all classes therefore gives two new
        // participants and one omitted.
        QVERIFY(DBaseFixture::writeTexts(m_list, {"Name", "Vorname", "Klasse"},
            {{"Kraus", "Eva", "4a"}, {"Lenz", "Tom", "4b"}, {"Müller", "", "4a"}}));
    }
    void init()
    {
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(tournamentData().openDatabase(false)));
        // Every test and data row starts without participants; those who need one call
        // addParticipant() themselves.
        tournamentData().table().emptyTable();
    }
    void cleanupTestCase()
    {
        // Closed before the home goes, because the open database lies in that folder.
        tournamentData().closeDatabase();
        delete m_home;
    }

    void showsEveryText()
    {
        // Only constructed, not run: these texts have to be in place before a file is given or the
        // window is shown.
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        QCOMPARE(window.windowTitle(), QStringLiteral(" Datenimport"));
        QCOMPARE(child<QLabel>(&window, "headingLabel")->text(), QStringLiteral("Teilnehmer aus dBase-Datei einlesen"));
        QCOMPARE(child<QLabel>(&window, "explanationLabel")->text(),
            QStringLiteral("Hier können Sie Teilnehmerdaten aus dBase-Dateien, die mit anderen Programmen erstellt "
                           "wurden einlesen. \n\nWählen Sie die dBase-Datei als \"Quelldatei\" aus und klicken Sie auf "
                           "\"Daten einlesen\"."));
        const auto* source = child<QPushButton>(&window, "chooseFileButton");
        QCOMPARE(source->text(), QStringLiteral("Quelldatei auswählen"));
        QCOMPARE(source->toolTip(), QStringLiteral("in der Quelldatei befinden sich die Schülerdaten"));
        QCOMPARE(child<QLabel>(&window, "classLabel")->text(), QStringLiteral("Klasse"));
        const auto* classes = child<QComboBox>(&window, "classFilter");
        QVERIFY(classes->isEditable());
        QCOMPARE(classes->currentText(), QStringLiteral("<alle>"));
        QCOMPARE(classes->toolTip(),
            QStringLiteral("nur Schüler der angegebenen Klasse einlesen, oder <alle> für alle Klassen"));
        const auto* erase = child<QCheckBox>(&window, "deleteExistingCheck");
        QCOMPARE(erase->text(), QStringLiteral(" vorhandene Daten löschen"));
        QCOMPARE(erase->toolTip(), QStringLiteral("alle bereits vorhandenen Daten vor dem Einlesen löschen"));
        const auto* read = child<QPushButton>(&window, "readButton");
        QCOMPARE(read->text(), QStringLiteral("Daten einlesen"));
        QCOMPARE(read->toolTip(), QStringLiteral("Datenimport starten"));
        const auto* close = child<QPushButton>(&window, "closeButton");
        QCOMPARE(close->text(), QStringLiteral("&Schließen"));
        QCOMPARE(close->toolTip(), QStringLiteral("Fenster schließen"));
        // The default button is what Enter triggers, so Enter closes the window and does not start
        // an import; commandChecksTheAdministrator() relies on it.
        QVERIFY(close->isDefault());
        // isHidden() asks whether the bar itself was hidden. !isVisible() would prove nothing
        // here, as no child of a window that was not shown is visible.
        QVERIFY(child<QProgressBar>(&window, "progressBar")->isHidden());
    }

    // The remembered file: kept when it exists, forgotten otherwise; the delete box follows the table.
    void startState_data()
    {
        // The two conditions are independent in the window; two rows are enough to see each of
        // them both ways.
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("withParticipant");
        QTest::newRow("file, empty table") << true << false;
        QTest::newRow("file gone, participant") << false << true;
    }

    void startState()
    {
        QFETCH(bool, fileExists);
        QFETCH(bool, withParticipant);
        if (withParticipant)
            QVERIFY(addParticipant());
        // No test creates weg.dbf, so this path stands for a remembered file that has since been
        // removed.
        const QString remembered = fileExists ? m_list : m_home->path() + "/weg.dbf";
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        answerNextModal([&](QWidget* modal) {
            QCOMPARE(modal, &window);
            const auto* erase = child<QCheckBox>(modal, "deleteExistingCheck");
            QVERIFY(!erase->isChecked());
            // With an empty table there is nothing to delete, so the box can be used only when a
            // participant exists. It starts unchecked in both cases.
            QCOMPARE(erase->isEnabled(), withParticipant);
            QCOMPARE(child<QPushButton>(modal, "readButton")->isEnabled(), fileExists);
            QCOMPARE(child<QLabel>(modal, "fileLabel")->text(), fileExists ? QStringLiteral("Klasse 4.dbf") : QString());
            // The label shows the bare file name, the tooltip the whole path in the notation of
            // the platform.
            QCOMPARE(child<QLabel>(modal, "fileLabel")->toolTip(),
                fileExists ? QDir::toNativeSeparators(m_list) : QString());
            QTest::mouseClick(child<QPushButton>(modal, "closeButton"), Qt::LeftButton);
        });
        // The result tells whether something was imported; closing the window without reading
        // gives false.
        QVERIFY(!window.run(remembered));
        // A missing file is forgotten for good: the caller gets an empty path back and not the old
        // one.
        QCOMPARE(window.importFile(), fileExists ? m_list : QString());
    }

    void chooseSourceFile_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("label");
        QTest::newRow("chosen") << QVariant(m_list) << "Klasse 4.dbf";
        // An invalid QVariant stands for a cancelled file dialog.
        QTest::newRow("cancelled") << QVariant() << "";
    }

    void chooseSourceFile()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, label);
        ScriptedPrompter prompter;
        prompter.answer(answer);
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        answerNextModal([&](QWidget* modal) {
            QTest::mouseClick(child<QPushButton>(modal, "chooseFileButton"), Qt::LeftButton);
            // Cancelling drops the file the window was opened with: although run() starts with
            // m_list, the label is empty and reading is disabled afterwards.
            QCOMPARE(child<QLabel>(modal, "fileLabel")->text(), label);
            QCOMPARE(child<QPushButton>(modal, "readButton")->isEnabled(), answer.isValid());
        });
        window.run(m_list);
        const ScriptedPrompter::Shown shown = prompter.shown().value(0);
        QCOMPARE(shown.kind, QStringLiteral("file"));
        QCOMPARE(shown.title, QStringLiteral("Datenimport dBase-IV-Datei"));
        // For a file dialog the recorded text is the folder it starts in, here the folder of the
        // current source file.
        QCOMPARE(shown.text, m_home->path());
        QCOMPARE(shown.instruction, QStringLiteral("dBase IV (*.dbf)"));
        QCOMPARE(window.importFile(), answer.toString());
    }

    // Class typed, character set chosen, the summary shown; a second run in the same window updates.
    void readDataTwice()
    {
        ScriptedPrompter prompter;
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        bool barShown = false;
        answerNextModal([&](QWidget* modal) {
            auto* classes = child<QComboBox>(modal, "classFilter");
            // Selecting all first makes the typed class replace "<alle>"; otherwise the keys would
            // be added to the text already there.
            classes->lineEdit()->selectAll();
            QTest::keyClicks(classes, QStringLiteral("4a"));
            for (int run = 0; run < 2; ++run) {
                // Armed anew in each round, as one call answers a single dialog. Capturing by
                // reference works because the click below does not return before the dialog is
                // closed.
                answerCharacterSet([&](QWidget* language) {
                    barShown = child<QProgressBar>(modal, "progressBar")->isVisible();
                    // Return accepts the preselected OEM.
                    QTest::keyClick(language, Qt::Key_Return);
                });
                QTest::mouseClick(child<QPushButton>(modal, "readButton"), Qt::LeftButton);
            }
            QVERIFY(child<QProgressBar>(modal, "progressBar")->isHidden());
            // The table was empty when the window opened; after the import it has a participant,
            // so the box has to become available without reopening the window.
            QVERIFY(child<QCheckBox>(modal, "deleteExistingCheck")->isEnabled());
        });
        QVERIFY(window.run(m_list));
        QVERIFY(!barShown); // the character set is asked before the file is opened
        // The counts are new, updated and left out. In the first run Kraus is new, while Lenz
        // (class 4b) and Müller (no first name) are left out: 1, 0, 2. The second run finds Kraus
        // again and updates the entry: 0, 1, 2.
        QCOMPARE(prompter.texts(),
            QStringList({DBaseImport::summary({1, 0, 2}), DBaseImport::summary({0, 1, 2})}));
        // Still one participant after two runs, so the second did not create a duplicate.
        QCOMPARE(participants(), 1);
        QCOMPARE(tournamentData().table().value("Name").toString(), QStringLiteral("Kraus"));
    }

    // The list of those left out never replaces a file of the tournament.
    void skippedPupilsAreNeverSavedOverTheTournament()
    {
        ScriptedPrompter prompter;
        const QString settings = programEnvironment().dataFolder() + "Sportfest/pedalo.ini";
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The content is kept to compare it byte by byte at the end; the file is closed so that
        // the window meets it unopened.
        const QByteArray before = file.readAll();
        file.close();
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        answerNextModal([&](QWidget* modal) {
            answerCharacterSet([](QWidget* language) { QTest::keyClick(language, Qt::Key_Return); });
            // Müller has no first name, so this import leaves a pupil out and there is a list to
            // save.
            QTest::mouseClick(child<QPushButton>(modal, "readButton"), Qt::LeftButton);
            // The save dialog answers with the tournament's own settings file.
            prompter.answer(settings);
            QTest::mouseClick(child<QPushButton>(modal, "saveSkippedButton"), Qt::LeftButton);
        });
        QVERIFY(window.run(m_list));
        // The refusal is the last thing shown: neither a further question nor a success message
        // follows it.
        QCOMPARE(prompter.last().kind, "error");
        QCOMPARE(prompter.last().text, "Die Datei \"" + QDir::toNativeSeparators(settings) + "\" gehört zu den "
                 "Turnierdaten des Programms und wird nicht überschrieben. Bitte wählen Sie einen anderen Dateinamen "
                 "oder Ordner.");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // Whom an import left out is listed below the summary, to copy or save; an import that
    // leaves nobody out hides the list and shows the summary as ever.
    void skippedPupilsAreListed()
    {
        ScriptedPrompter prompter;
        const QString complete = m_home->path() + "/vollständig.dbf";
        QVERIFY(DBaseFixture::writeTexts(complete, {"Name", "Vorname", "Klasse"}, {{"Kraus", "Eva", "4a"}}));
        const QString saved = m_home->path() + "/ausgelassen.txt";
        const QString line = "Datensatz 3 (Müller, Klasse 4a): ohne Vorname";
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        answerNextModal([&](QWidget* modal) {
            auto* area = child<QWidget>(modal, "skippedArea");
            auto* list = child<QPlainTextEdit>(modal, "skippedList");
            QVERIFY(area->isHidden());
            answerCharacterSet([](QWidget* language) { QTest::keyClick(language, Qt::Key_Return); });
            QTest::mouseClick(child<QPushButton>(modal, "readButton"), Qt::LeftButton);
            QVERIFY(area->isVisible());
            QVERIFY(list->isReadOnly());
            QCOMPARE(list->toPlainText(), line);
            QCOMPARE(child<QLabel>(modal, "skippedLabel")->buddy(), list);

            QTest::mouseClick(child<QPushButton>(modal, "copySkippedButton"), Qt::LeftButton);
            QCOMPARE(QGuiApplication::clipboard()->text(), line);
            prompter.answer(saved);
            QTest::mouseClick(child<QPushButton>(modal, "saveSkippedButton"), Qt::LeftButton);

            prompter.answer(complete);
            QTest::mouseClick(child<QPushButton>(modal, "chooseFileButton"), Qt::LeftButton);
            answerCharacterSet([](QWidget* language) { QTest::keyClick(language, Qt::Key_Return); });
            QTest::mouseClick(child<QPushButton>(modal, "readButton"), Qt::LeftButton);
            QVERIFY(area->isHidden());
            QCOMPARE(list->toPlainText(), QString());
        });
        QVERIFY(window.run(m_list));
        QStringList texts;
        QStringList kinds;
        for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
            texts << shown.title + "|" + shown.text + "|" + shown.instruction;
            kinds << shown.kind;
        }
        QCOMPARE(kinds, QStringList({"message", "save", "file", "message"}));
        QCOMPARE(prompter.texts().first(), DBaseImport::summary({2, 0, 1}));
        QCOMPARE(texts.at(1), "Ausgelassene und zu prüfende Datensätze speichern|" + m_home->path()
                + "/Ausgelassene und zu prüfende Datensätze.txt|Textdateien (*.txt)");
        QCOMPARE(prompter.texts().last(), DBaseImport::summary({0, 1, 0}));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), line + "\r\n");
    }

    // A file cut short is refused with the reason below the general message; with " vorhandene
    // Daten löschen" checked nothing is deleted either, and nothing is asked.
    void refusedFileSaysWhyAndKeepsEverything()
    {
        // Without a participant the delete box would be disabled, and there would be nothing the
        // import could wrongly delete.
        QVERIFY(addParticipant());
        const QString cut = m_home->path() + "/abgeschnitten.dbf";
        // QFile::copy() does not overwrite an existing file, so one left there is removed first.
        QFile::remove(cut);
        QVERIFY(QFile::copy(m_list, cut));
        // Cut to 220 bytes: the 129 of the header, the whole first record of 61 and 30 bytes of
        // the second. The header still promises three records, hence the message about record 2.
        QVERIFY(DBaseFixture::truncate(cut, 129 + 61 + 30));
        ScriptedPrompter prompter;
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        answerNextModal([&](QWidget* modal) {
            QTest::mouseClick(child<QCheckBox>(modal, "deleteExistingCheck"), Qt::LeftButton);
            answerCharacterSet([](QWidget* language) { QTest::keyClick(language, Qt::Key_Return); });
            QTest::mouseClick(child<QPushButton>(modal, "readButton"), Qt::LeftButton);
            QVERIFY(child<QWidget>(modal, "skippedArea")->isHidden());
        });
        window.run(cut);
        // The question about deleting is missing from the texts, so the file is checked before it
        // is asked. The summary with three zeros appears all the same; even the intact first
        // record is not imported.
        QCOMPARE(prompter.texts(),
            QStringList({"Datenbank konnte nicht geöffnet werden.\r\n\r\nDie dBase-Datei endet vor dem Datensatz 2.",
                DBaseImport::summary({0, 0, 0})}));
        // Read with SQL from the database itself, independently of the table object the window
        // works with.
        QCOMPARE(tournamentData().query().select("SELECT Name FROM turnierdaten").rows,
            QList<QVariantList>({{QStringLiteral("Alt")}}));
    }

    // " vorhandene Daten löschen" is asked after the character set, without the hourglass, with No
    // for Enter; only Yes deletes the participant there before the pupils are read.
    void deleteExistingIsAsked_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("yes") << true << QStringList {"Kraus", "Lenz"};
        // Müller is missing from both rows, as pupils without a first name are not stored.
        QTest::newRow("no") << false << QStringList {"Alt", "Kraus", "Lenz"};
    }

    void deleteExistingIsAsked()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, names);
        QVERIFY(addParticipant());
        ScriptedPrompter prompter;
        prompter.answer(yes);
        // Starts as true, so the test also fails when the question never comes and the hook below
        // does not run.
        bool busyWhenAsked = true;
        // Runs just before the prompter answers, the only moment at which the busy state during
        // the question can be seen.
        prompter.beforeQuestion = [&] { busyWhenAsked = prompter.busy(); };
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        answerNextModal([&](QWidget* modal) {
            QTest::mouseClick(child<QCheckBox>(modal, "deleteExistingCheck"), Qt::LeftButton);
            answerCharacterSet([](QWidget* language) { QTest::keyClick(language, Qt::Key_Return); });
            QTest::mouseClick(child<QPushButton>(modal, "readButton"), Qt::LeftButton);
        });
        QVERIFY(window.run(m_list));
        // The summary is the same for Yes and No, since deleting does not change how many pupils
        // are new or left out. The difference shows only in the stored names.
        QCOMPARE(prompter.texts(),
            QStringList({"Möchten Sie alle bereits in Kartothek vorhandenen Daten vor dem Einlesen wirklich löschen?",
                DBaseImport::summary({2, 0, 1})}));
        const ScriptedPrompter::Shown question = prompter.shown().first();
        QCOMPARE(question.kind, QStringLiteral("question"));
        QCOMPARE(question.title, QStringLiteral("Kartothek"));
        QCOMPARE(question.icon, Prompter::Icon::Question);
        // The scripted answer does not depend on the default button, so the default is checked on
        // its own.
        QCOMPARE(question.defaultAnswer, std::optional(Prompter::Answer::No));
        QCOMPARE(prompter.last().kind, QStringLiteral("message"));
        QCOMPARE(prompter.beeps(), 2);
        QVERIFY(!busyWhenAsked);
        QVERIFY(!prompter.busy());
        QStringList stored;
        // Sorted by start number, the participant who was there comes before the imported pupils.
        for (const QVariantList& row : tournamentData().query().select("SELECT Name FROM turnierdaten ORDER BY "
                                                                       "Startnummer").rows)
            stored << row.first().toString();
        QCOMPARE(stored, names);
    }

    // Escape or the close box on the character set cancel "Daten einlesen": the existing participant
    // is neither deleted nor joined by the pupils, nothing is asked, no summary is shown.
    void cancelledCharacterSetImportsNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close box") << false;
    }

    void cancelledCharacterSetImportsNothing()
    {
        QFETCH(bool, escape);
        QVERIFY(addParticipant());
        ScriptedPrompter prompter;
        // A Yes is kept ready, so that a question asked by mistake would really lead to deleting
        // and be seen in the database.
        prompter.answer(true);
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        bool asked = false;
        answerNextModal([&](QWidget* modal) {
            QTest::mouseClick(child<QCheckBox>(modal, "deleteExistingCheck"), Qt::LeftButton);
            // Makes sure the click took effect; with the box unchecked the test would pass without
            // saying anything about deleting.
            QVERIFY(child<QCheckBox>(modal, "deleteExistingCheck")->isChecked());
            // The flag proves that the dialog appeared. Without it, an import that never got this
            // far would look like a cancelled one.
            answerCharacterSet([&](QWidget* language) {
                asked = true;
                if (escape)
                    QTest::keyClick(language, Qt::Key_Escape);
                else
                    language->close();
            });
            QTest::mouseClick(child<QPushButton>(modal, "readButton"), Qt::LeftButton);
            QVERIFY(child<QProgressBar>(modal, "progressBar")->isHidden());
        });
        // Cancelling counts as nothing imported, so run() returns false although "Daten einlesen"
        // was clicked.
        QVERIFY(!window.run(m_list));
        QVERIFY(asked);
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(participants(), 1);
        QCOMPARE(tournamentData().query().select("SELECT Name FROM turnierdaten").rows,
            QList<QVariantList>({{QStringLiteral("Alt")}}));
    }

    // Only "OK" answers; Escape and the close box cancel whatever is shown.
    void characterSetDialog_data()
    {
        QTest::addColumn<bool>("pickAnsi");
        QTest::addColumn<QString>("closing");
        // An empty optional means cancelled. This keeps cancelling apart from accepting the
        // preselected OEM.
        QTest::addColumn<std::optional<DBaseReader::CodePage>>("answer");
        QTest::newRow("OEM preselected") << false << "OK" << std::optional(DBaseReader::CodePage::Oem);
        QTest::newRow("ANSI chosen") << true << "OK" << std::optional(DBaseReader::CodePage::Ansi);
        // A choice made before Escape must not get through as an answer.
        QTest::newRow("ANSI shown, Escape") << true << "Escape" << std::optional<DBaseReader::CodePage>();
        QTest::newRow("OEM shown, close box") << false << "close box" << std::optional<DBaseReader::CodePage>();
    }

    void characterSetDialog()
    {
        QFETCH(bool, pickAnsi);
        QFETCH(QString, closing);
        QFETCH(std::optional<DBaseReader::CodePage>, answer);
        answerNextModal([&](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("dBase-Datei"));
            auto* box = child<QComboBox>(modal, "codePage");
            QCOMPARE(box->count(), 2);
            QCOMPARE(box->itemText(0), QStringLiteral("OEM"));
            QCOMPARE(box->itemText(1), QStringLiteral("ANSI"));
            QCOMPARE(box->currentText(), QStringLiteral("OEM"));
            QCOMPARE(box->toolTip(),
                QStringLiteral("Zeichensatz dBase-Tabelle:\n\nWählen Sie einen anderen Zeichensatz bei falscher "
                               "Darstellung der deutschen Umlaute"));
            QCOMPARE(child<QPushButton>(modal, "okButton")->text(), QStringLiteral("&OK"));
            // Down moves the closed box on by one entry, from OEM to ANSI.
            if (pickAnsi)
                QTest::keyClick(box, Qt::Key_Down);
            if (closing == "OK")
                QTest::mouseClick(child<QPushButton>(modal, "okButton"), Qt::LeftButton);
            else if (closing == "Escape")
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->close();
        });
        // Blocks until the dialog is closed, so the steps above have to be arranged before this
        // call.
        QCOMPARE(CharsetDialog::run(nullptr), answer);
    }

    void commandChecksTheAdministrator()
    {
        ScriptedPrompter prompter;
        // The first half needs no window: with a wrong password importFromDBase() returns before
        // opening one and leaves the remembered file as it was.
        programEnvironment().run.importFile = m_list;
        programEnvironment().access.adminPassword = PasswordHash::hash("geheim");
        prompter.answerPassword("falsch");
        QVERIFY(!ImportDialog::importFromDBase(tournamentData(), currentScriptedPrompter(), nullptr));
        QCOMPARE(prompter.last().instruction, QStringLiteral("Kennwort ungültig"));
        QCOMPARE(programEnvironment().run.importFile, m_list);

        // Without an administrator password the window opens directly. Clearing it also matters
        // for later tests, as the environment is shared by all of them.
        programEnvironment().access.adminPassword.clear();
        programEnvironment().run.importFile = m_home->path() + "/weg.dbf";
        answerNextModal([](QWidget* modal) {
            QVERIFY(qobject_cast<ImportDialog*>(modal));
            // Return triggers the default button, "Schließen", so the window closes without an
            // import.
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QVERIFY(!ImportDialog::importFromDBase(tournamentData(), currentScriptedPrompter(), nullptr));
        // The command writes the window's file back to the environment: weg.dbf does not exist,
        // the window forgot it, and so the remembered path becomes empty.
        QCOMPARE(programEnvironment().run.importFile, QString());
    }

    // A screen reader names every control, the class filter and the character set by their
    // labels rather than by the value they show.
    void everyControlHasAName()
    {
        ImportDialog window(tournamentData(), currentScriptedPrompter());
        CharsetDialog charset;
        // The area is hidden until an import leaves somebody out; here it is shown as it would be
        // then, with its list and buttons.
        child<QWidget>(&window, "skippedArea")->show();
        // The result lists the controls without a name, so a failure shows directly which ones
        // they are.
        QCOMPARE(unnamedControls({&window, &charset}), QString());
        QCOMPARE(accessibleName(child<QComboBox>(&window, "classFilter")), QStringLiteral("Klasse"));
        QCOMPARE(accessibleName(child<QComboBox>(&charset, "codePage")), QStringLiteral("Zeichensatz"));
    }
};

// Widgets need a full QApplication, which also owns the timers of answerCharacterSet().
QTEST_MAIN(TestImportDialog)
#include "TestImportDialog.moc"
