#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "import/gui/ImportDialog.h"
#include "import/gui/SheetImportDialog.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "TestConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

class TestSheetImportDialog : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and deleted in cleanupTestCase(); the program environment takes
    // its folders from it in between.
    IsolatedHome* m_home = nullptr;
    int m_databases = 0;

    // Finds a widget at any depth below the window by type and object name. A name that is not
    // found is logged before null is returned, so the log tells which lookup failed.
    template <typename T> static T* child(QWidget* window, const QString& name)
    {
        T* widget = window->findChild<T*>(name);
        if (!widget)
            qWarning("no %s", qPrintable(name));
        return widget;
    }

    // Writes the bytes exactly as given, which lets a test choose the encoding. An empty path
    // means that writing failed.
    QString writeList(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_home->path() + "/" + name;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // Row 0 of the preview table holds no data but one combo box per column. Their current texts,
    // from left to right, are the mapping as the user sees it.
    static QStringList choosers(QWidget* window)
    {
        QStringList fields;
        auto* table = child<QTableWidget>(window, "previewTable");
        for (int column = 0; column < table->columnCount(); ++column)
            fields << qobject_cast<QComboBox*>(table->cellWidget(0, column))->currentText();
        return fields;
    }

    // Joins name, first name and class with commas. A participant without a class ends in a comma,
    // as in "Kraus,Eva,".
    static QStringList names()
    {
        QStringList rows;
        tournamentData().query().forEach("SELECT Name, Vorname, Klasse FROM turnierdaten ORDER BY Startnummer", {},
            [&rows](const QVariantList& row) {
                rows << row[0].toString() + "," + row[1].toString() + "," + row[2].toString();
                return true;
            });
        return rows;
    }

private slots:
    void initTestCase()
    {
        // Test mode moves the standard locations away from the user's own, so it is switched on
        // before the environment is set up.
        QStandardPaths::setTestModeEnabled(true);
        m_home = new IsolatedHome;
        // Replaces the global environment, so build() and setDataFolder() have to come after it;
        // done earlier, their effect would be overwritten.
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
        programEnvironment().setDataFolder(m_home->path() + "/Daten/");
    }
    void init()
    {
        const QString name = QStringLiteral("Turnier%1").arg(++m_databases);
        Tournament::create(name);
        programEnvironment().run.databaseName = name;
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
    }
    void cleanup() { tournamentData().closeDatabase(); }
    void cleanupTestCase() { delete m_home; }

    // The teacher chooses a list, sees its first rows under a field chooser per column, corrects
    // one column by keyboard, sees the counts follow and imports; the umlauts arrive as written.
    void correctTheMappingAndImport()
    {
        // The escapes are single Windows-1252 bytes for ü, ö, ß and Ä. They do not form valid
        // UTF-8, so the reader has to recognise the encoding. Each escape ends where it should
        // because the next character is not a hex digit.
        const QString path = writeList("Klasse4a_2025.csv",
            "Familienname;Spitzname;Rufname;Lerngruppe\nM\xfcller;Jo;J\xf6rg;4a\nWei\xdf;\xc4nni;\xc4nne;4a\n");
        ScriptedPrompter prompter;
        SheetImportDialog window(tournamentData(), currentScriptedPrompter());
        window.show();
        auto* readButton = child<QPushButton>(&window, "readButton");
        // Without a file there is nothing to import, so the button starts disabled.
        QVERIFY(!readButton->isEnabled());
        // Queued before the click, because the click asks for the file and does not return until
        // it has an answer.
        prompter.answer(path);
        QTest::mouseClick(child<QPushButton>(&window, "chooseFileButton"), Qt::LeftButton);
        QCOMPARE(prompter.last().kind, QStringLiteral("file"));
        QCOMPARE(child<QLabel>(&window, "fileLabel")->text(), QStringLiteral("Klasse4a_2025.csv"));
        auto* table = child<QTableWidget>(&window, "previewTable");
        // One row of choosers and two pupils. Data therefore starts at row 1, and item(2, 2) is
        // the Rufname of the second pupil.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(2, 2)->text(), QStringLiteral("Änne"));
        QCOMPARE(choosers(&window), QStringList({"Name", "nicht einlesen", "Vorname", "Klasse"}));
        // The counts are there without a further click, so opening a file also analyses it.
        QCOMPARE(child<QLabel>(&window, "countsLabel")->text(),
            QStringLiteral("2  neue Teilnehmer\n0  vorhandene Teilnehmer werden aktualisiert"));
        QVERIFY(readButton->isEnabled());

        // Tab from the file button reaches the field choosers, one after the other.
        QApplication::setActiveWindow(&window);
        // From here on each key goes to whichever widget has the focus at that moment, so one
        // wrong step in the tab order also fails the checks after it.
        child<QPushButton>(&window, "chooseFileButton")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(&window, "fieldChooser0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(&window, "fieldChooser1"));
        // Two steps without a check between them: the first passes fieldChooser2, the second
        // reaches fieldChooser3.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(&window, "fieldChooser3"));
        // From the last chooser, Tab has to leave the table instead of moving on through its
        // cells.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(&window, "classFilter"));

        // The nickname column takes the first name: the column that had it gives it up.
        auto* nickname = child<QComboBox>(&window, "fieldChooser1");
        nickname->setFocus();
        // A combo box that cannot be edited jumps to the entry starting with the typed letter,
        // here Vorname.
        QTest::keyClick(nickname, Qt::Key_V);
        // A field belongs to one column at a time, so column 2 falls back to "nicht einlesen" when
        // column 1 takes Vorname.
        QCOMPARE(choosers(&window), QStringList({"Name", "Vorname", "nicht einlesen", "Klasse"}));

        // Without a name the import cannot start.
        auto* surname = child<QComboBox>(&window, "fieldChooser0");
        surname->setFocus();
        // Up moves the chooser off Name, and Down further below brings it back. The keys thus
        // change the mapping at once, without a confirmation.
        QTest::keyClick(surname, Qt::Key_Up);
        QVERIFY(!readButton->isEnabled());
        // While the import cannot start, the label gives the reason in place of the counts.
        QCOMPARE(child<QLabel>(&window, "countsLabel")->text(), QStringLiteral("Ordnen Sie dem Feld Name eine Spalte zu."));
        QTest::keyClick(surname, Qt::Key_Down);
        QVERIFY(readButton->isEnabled());

        QTest::mouseClick(readButton, Qt::LeftButton);
        QCOMPARE(prompter.last().text, PupilImport::summary({2, 0, 0}));
        // Jo and Änni come from the nickname column, so the import used the corrected mapping and
        // not the one first suggested.
        QCOMPARE(names(), QStringList({"Müller,Jo,4a", "Weiß,Änni,4a"}));
        // The same list is counted again after the import. Both pupils are in the database now, so
        // 2 new ones have become 2 updates.
        QCOMPARE(child<QLabel>(&window, "countsLabel")->text(),
            QStringLiteral("0  neue Teilnehmer\n2  vorhandene Teilnehmer werden aktualisiert"));

        // Next year's list of the same kind is read as the teacher chose.
        const QString next = writeList("Klasse5a_2026.csv", "Familienname;Spitzname;Rufname;Lerngruppe\nKraus;Evi;Eva;5a\n");
        // Both file names reduce to klasse#a_#.csv by the rule that namePatterns() checks. The
        // corrected mapping has to come back in a new window, so it is kept outside the first one.
        SheetImportDialog later(tournamentData(), currentScriptedPrompter());
        QVERIFY(later.openFile(next));
        QCOMPARE(choosers(&later), QStringList({"Name", "Vorname", "nicht einlesen", "Klasse"}));
    }

    // A pupil behind the rows the preview shows, with "d" for the sex, and one whose name is too
    // long: both are listed before anything is read, the teacher chooses the sex by keyboard,
    // both are imported, and the list after the import names the cut one.
    void rowsToCheckAreListedBeforeTheImport()
    {
        QByteArray list = "Name;Vorname;Klasse;m/w/d\n";
        for (int row = 2; row <= 24; ++row)
            list += "Kind" + QByteArray::number(row) + ";Nr;4a;w\n";
        const QByteArray longName = "Schmidt-Leutheusser-Schnarrenberger-Müllerß";
        list += "Abel;Kim;4a;d\n" + longName + ";Udo;4a;m\n";
        const QString path = writeList("Klasse4a.csv", list);
        ScriptedPrompter prompter;
        SheetImportDialog window(tournamentData(), currentScriptedPrompter());
        window.show();
        QVERIFY(window.openFile(path));
        auto* preview = child<QTableWidget>(&window, "previewTable");
        QCOMPARE(preview->rowCount(), 21);
        // Its rows are named by the lines of the file, as the rows to check are.
        QCOMPARE(preview->verticalHeaderItem(1)->text(), QStringLiteral("2"));
        QCOMPARE(preview->verticalHeaderItem(20)->text(), QStringLiteral("21"));
        auto* rows = child<QTableWidget>(&window, "rowsToCheckTable");
        QVERIFY(rows->isVisible());
        QCOMPARE(rows->rowCount(), 2);
        const QString cut = QString::fromUtf8(longName).left(40);
        QStringList shown;
        for (int row = 0; row < rows->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 5; ++column)
                cells << rows->item(row, column)->text();
            shown << cells.join('|');
        }
        QCOMPARE(shown, QStringList({"25|Abel|Kim|4a|Geschlecht \"d\" nicht lesbar",
                            "26|" + cut + "|Udo|4a|Name auf 40 Zeichen gekürzt"}));
        QVERIFY(!rows->cellWidget(1, 5));
        auto* sex = qobject_cast<QComboBox*>(rows->cellWidget(0, 5));
        QVERIFY(sex);
        QCOMPARE(accessibleName(sex), QStringLiteral("Geschlecht für Zeile 25 (Abel, Kim)"));
        QCOMPARE(sex->currentText(), QStringLiteral("offen lassen"));
        auto* counts = child<QLabel>(&window, "countsLabel");
        QVERIFY2(counts->text().contains("1  Teilnehmer ohne Geschlecht"), qPrintable(counts->text()));

        // Tab goes from the last field chooser through the rows to the sex chooser, then on.
        QApplication::setActiveWindow(&window);
        child<QComboBox>(&window, "fieldChooser3")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rows);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sex);
        QTest::keyClick(sex, Qt::Key_W);
        QCOMPARE(sex->currentText(), QStringLiteral("W"));
        QVERIFY2(!counts->text().contains("ohne Geschlecht"), qPrintable(counts->text()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(&window, "classFilter"));

        QTest::mouseClick(child<QPushButton>(&window, "readButton"), Qt::LeftButton);
        QCOMPARE(prompter.last().text, PupilImport::summary({25, 0, 0}));
        QCOMPARE(names().mid(23), QStringList({"Abel,Kim,4a", cut + ",Udo,4a"}));
        QCOMPARE(tournamentData().query().select("SELECT Geschlecht FROM turnierdaten WHERE Name = ?", {"Abel"})
                     .rows.value(0)
                     .value(0)
                     .toString(),
            QStringLiteral("W"));
        auto* after = child<QWidget>(&window, "skippedArea");
        QVERIFY(after->isVisible());
        // Nothing is pressed over the counts, also with the list of those to check below.
        QApplication::processEvents();
        QVERIFY(counts->geometry().top() > preview->geometry().bottom());
        QVERIFY(rows->geometry().top() > counts->geometry().bottom());

        // Another list: whom the last one cut is no longer the question.
        QVERIFY(window.openFile(writeList("Klasse4b.csv", "Name;Vorname\nMai;Ina\n")));
        QVERIFY(!after->isVisible());
        QVERIFY(!rows->isVisible());
    }

    // The list read last is remembered and shown again; the dBase window starts in its folder
    // without taking it for a dBase file, and leaves it remembered.
    void theListReadLastIsRemembered()
    {
        const QString path = writeList("Klasse4c.csv", "Name;Vorname\nMai;Ina\n");
        ScriptedPrompter prompter;
        programEnvironment().run.importFile.clear();
        answerNextModal([&prompter, path](QWidget* modal) {
            prompter.answer(path);
            QTest::mouseClick(modal->findChild<QPushButton*>("chooseFileButton"), Qt::LeftButton);
            QTest::mouseClick(modal->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        });
        SheetImportDialog::importFromSheet(tournamentData(), currentScriptedPrompter(), nullptr);
        QCOMPARE(programEnvironment().run.importFile, path);

        answerNextModal([](QWidget* modal) {
            QCOMPARE(modal->findChild<QLabel*>("fileLabel")->text(), QStringLiteral("Klasse4c.csv"));
            QVERIFY(modal->findChild<QPushButton*>("readButton")->isEnabled());
            QTest::mouseClick(modal->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        });
        SheetImportDialog::importFromSheet(tournamentData(), currentScriptedPrompter(), nullptr);
        QCOMPARE(programEnvironment().run.importFile, path);

        answerNextModal([this, &prompter](QWidget* modal) {
            QCOMPARE(modal->findChild<QLabel*>("fileLabel")->text(), QString());
            QVERIFY(!modal->findChild<QPushButton*>("readButton")->isEnabled());
            prompter.cancelNext();
            QTest::mouseClick(modal->findChild<QPushButton*>("chooseFileButton"), Qt::LeftButton);
            QCOMPARE(prompter.last().kind, QStringLiteral("file"));
            QCOMPARE(prompter.last().text, m_home->path());
            QTest::mouseClick(modal->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        });
        ImportDialog::importFromDBase(tournamentData(), currentScriptedPrompter(), nullptr);
        QCOMPARE(programEnvironment().run.importFile, path);
    }

    // " vorhandene Daten löschen" asks once the list is read, with No for Enter; No keeps the
    // participant there.
    void deleteExistingIsAsked_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("expected");
        // Yes leaves only the pupil from the list; No leaves Anna and adds the pupil behind her.
        QTest::newRow("yes") << true << QStringList {"Kraus,Eva,"};
        QTest::newRow("no") << false << QStringList {"Alt,Anna,3a", "Kraus,Eva,"};
    }

    void deleteExistingIsAsked()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, expected);
        // Someone has to be in the table, or both answers would end with the same participants.
        QVERIFY(Tournament::add(tournamentData().table(), "Alt", "Anna", {{"Klasse", "3a"}}));
        ScriptedPrompter prompter;
        // Answers the delete question, which comes up only during the click on readButton.
        prompter.answer(yes);
        SheetImportDialog window(tournamentData(), currentScriptedPrompter());
        window.show();
        QVERIFY(window.openFile(writeList("liste.csv", "Name;Vorname\nKraus;Eva\n")));
        QTest::mouseClick(child<QCheckBox>(&window, "deleteExistingCheck"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&window, "readButton"), Qt::LeftButton);
        // The question comes before the summary. The summary is the same for both answers: it
        // counts one new participant and says nothing of deleted ones.
        QCOMPARE(prompter.texts(),
            QStringList({"Möchten Sie alle bereits in Kartothek vorhandenen Daten vor dem Einlesen wirklich löschen?",
                PupilImport::summary({1, 0, 0})}));
        QCOMPARE(prompter.shown().first().title, QStringLiteral("Kartothek"));
        QCOMPARE(prompter.shown().first().defaultAnswer, std::optional(Prompter::Answer::No));
        // One beep for the question and one for the summary.
        QCOMPARE(prompter.beeps(), 2);
        QVERIFY(!prompter.busy());
        QCOMPARE(names(), expected);
    }

    // A workbook of several sheets offers them; another sheet brings its own header and mapping.
    void chooseTheSheet_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("xlsx") << "klassenliste_libreoffice.xlsx";
        QTest::newRow("ods") << "klassenliste_libreoffice.ods";
    }

    void chooseTheSheet()
    {
        QFETCH(QString, fileName);
        ScriptedPrompter prompter;
        SheetImportDialog window(tournamentData(), currentScriptedPrompter());
        window.show();
        QVERIFY(window.openFile(QStringLiteral(PEDALO_TEST_DATA_DIR "/") + fileName));
        auto* sheets = child<QComboBox>(&window, "sheetChooser");
        // isVisible() is true only if the window is shown too, hence the show() above.
        QVERIFY(sheets->isVisible());
        // The buddy ties the label to the chooser, which gives the chooser its keyboard shortcut
        // and its accessible name.
        QCOMPARE(child<QLabel>(&window, "sheetLabel")->buddy(), sheets);
        QCOMPARE(choosers(&window), QStringList({"Name", "Vorname", "Geburtsdatum", "Geschlecht", "Klasse"}));
        sheets->setFocus();
        QTest::keyClick(sheets, Qt::Key_Down);
        QCOMPARE(sheets->currentText(), QStringLiteral("Gruppe"));
        // The second sheet has no gender column, so four choosers remain of five. Choosers left
        // over from the first sheet would show here.
        QCOMPARE(choosers(&window), QStringList({"Name", "Vorname", "Geburtsdatum", "Klasse"}));
        QCOMPARE(child<QTableWidget>(&window, "previewTable")->item(1, 1)->text(), QStringLiteral("Lüdger"));

        QVERIFY(window.openFile(writeList("liste.csv", "Name;Vorname\nKraus;Eva\n")));
        // isHidden() asks whether the chooser itself was hidden, whatever the state of the window.
        // A CSV file has no sheets to offer.
        QVERIFY(sheets->isHidden());
        QVERIFY(prompter.shown().isEmpty());
    }

    // The class box loses the focus while the window goes: nothing may run on the half-destroyed window.
    void destroyedWithTheFocusInTheClassBox()
    {
        ScriptedPrompter prompter;
        // On the heap, so that the test decides when the window is destroyed while the class box
        // still has the focus.
        auto* window = new SheetImportDialog(tournamentData(), currentScriptedPrompter());
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(window->openFile(QStringLiteral(PEDALO_TEST_DATA_DIR "/klassenliste_libreoffice.ods")));
        auto* classes = child<QComboBox>(window, "classFilter");
        classes->setFocus();
        // Leaves typed text in the box that nothing has confirmed yet, so losing the focus has
        // something to act on.
        QTest::keyClicks(classes, "4a");
        // Destroying the window takes the focus from the class box. A handler running now would
        // reach members that are already gone, so the test passes by getting through this line
        // without a crash or a message.
        delete window;
        QVERIFY(prompter.shown().isEmpty());
    }

    void namePatterns_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("pattern");
        // The folder is dropped, letters become lower case and each run of digits becomes a single
        // #, so 4 and 2025 both turn into one sign.
        QTest::newRow("numbers") << "/schule/Klasse4a_2025.xlsx" << "klasse#a_#.xlsx";
        // Without digits only the folder and the capitals go, in the extension as well.
        QTest::newRow("none") << "C:/Listen/Schüler.CSV" << "schüler.csv";
    }

    void namePatterns()
    {
        QFETCH(QString, file);
        QFETCH(QString, pattern);
        QCOMPARE(SheetImportDialog::namePattern(file), pattern);
    }

    // A broken file is refused with its reason and leaves no preview behind.
    void brokenFileIsRefused()
    {
        // CSV text under the name of a workbook: the extension decides on the reader, which then
        // finds no Zip archive.
        const QString path = writeList("kaputt.xlsx", "Name;Vorname\n");
        ScriptedPrompter prompter;
        SheetImportDialog window(tournamentData(), currentScriptedPrompter());
        QVERIFY(!window.openFile(path));
        QCOMPARE(prompter.texts(),
            QStringList({"Die Datei \"kaputt.xlsx\" kann nicht eingelesen werden:\r\n\r\nDie Datei ist kein Zip-Archiv, "
                         "wie es Excel- und OpenDocument-Dateien sind.\r\n\r\nEs wurden keine Daten geändert."}));
        // No columns means no choosers either, so nothing of the refused file can be mapped or
        // imported.
        QCOMPARE(child<QTableWidget>(&window, "previewTable")->columnCount(), 0);
        QVERIFY(!child<QPushButton>(&window, "readButton")->isEnabled());
    }

    void everyControlHasAName()
    {
        SheetImportDialog window(tournamentData(), currentScriptedPrompter());
        QVERIFY(window.openFile(QStringLiteral(PEDALO_TEST_DATA_DIR "/klassenliste_libreoffice.ods")));
        // No row has been left out here, so the test shows the area for skipped rows itself before
        // it looks for controls without a name.
        child<QWidget>(&window, "skippedArea")->show();
        QCOMPARE(unnamedControls({&window}), QString());
        // The name contains the column's header, because several choosers that were all called
        // "Feld" could not be told apart by a screen reader.
        QCOMPARE(accessibleName(child<QComboBox>(&window, "fieldChooser0")),
            QStringLiteral("Feld für Spalte Familienname"));
        QCOMPARE(accessibleName(child<QComboBox>(&window, "classFilter")), QStringLiteral("Klasse"));
    }
};

// Unlike the tests without widgets this needs a full application object, because windows, focus
// and key events depend on it.
QTEST_MAIN(TestSheetImportDialog)
#include "TestSheetImportDialog.moc"
