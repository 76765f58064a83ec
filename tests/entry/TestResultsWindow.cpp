#include "data/ParticipantCommands.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "entry/gui/BoundLineEdit.h"
#include "entry/gui/DataSheetWindow.h"
#include "entry/gui/ResultsWindow.h"
#include "entry/gui/SearchDialog.h"
#include "entry/gui/TournamentDialog.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <memory>

// A judge's keyboard: every key goes to the widget that has the focus, and every key is counted.
class JudgeKeyboard
{
public:
    explicit JudgeKeyboard(QWidget* window)
        : m_window(window)
    {
    }

    int count() const { return m_count; }

    void press(Qt::Key key)
    {
        // Looked up anew for each key, because the key before may have moved the focus. When
        // nothing has the focus the check returns before counting, so the total holds only keys
        // that were sent.
        QWidget* focused = m_window->focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, key);
        ++m_count;
    }

    void type(const QString& text)
    {
        for (const QChar character : text) {
            QWidget* focused = m_window->focusWidget();
            QVERIFY(focused);
            // toLatin1() limits the text to Latin-1 characters, enough for digits and the comma; a
            // character outside that range would become 0.
            QTest::keyClick(focused, character.toLatin1());
            ++m_count;
        }
    }

    // Tabs on until the target has the focus: no key when it already has it.
    void reach(QWidget* target)
    {
        // The limit ends the loop when Tab goes round without meeting the target. A failed check
        // returns only from here, so the calling test runs on, already marked as failed.
        for (int tabs = 0; !target->hasFocus(); ++tabs) {
            QVERIFY2(tabs < 30, qPrintable(target->objectName() + " cannot be reached with Tab"));
            press(Qt::Key_Tab);
        }
    }

private:
    // Not owned: the window has to outlive the keyboard.
    QWidget* m_window;
    int m_count = 0;
};

// The results window as a judge uses it: typing by keyboard, searching, clearing, closing.
class TestResultsWindow : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<ResultsWindow> m_window;

    Table& table() { return tournamentData().table(); }
    BoundLineEdit* edit(const QString& name) { return m_window->findChild<BoundLineEdit*>(name); }

    // Start numbers follow the order of adding, which is why the tests reach Meier with 2 and
    // Schulz with 3.
    void add(const QString& name, const QString& vorname, const QString& sex, int year)
    {
        QVERIFY(Tournament::add(table(), name, vorname, {{"Geschlecht", sex}, {"Jahrgang", year}}));
    }

    // Types into a field and leaves it with Enter, as a judge does.
    void type(const QString& field, const QString& text)
    {
        BoundLineEdit* target = edit(field);
        target->setFocus();
        target->selectAll();
        // Backspace empties the field first. With the selection alone an empty text would send no
        // key and leave the old value, which matters for the row "empty" of typedTimes.
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, text);
        QTest::keyClick(target, Qt::Key_Return);
    }

    // The fields of a judge's sheet in the order they are typed.
    static QStringList sheetFields()
    {
        // Paired by index with fullSheet(): the tenth entry, zeitSEdit, takes "17,25". A field
        // added here needs a value at the same place there.
        return {"a1Edit", "a2Edit", "a3Edit", "a4Edit", "a5Edit", "a6Edit", "a7Edit", "a8Edit",
                "zahlEdit", "zeitSEdit", "punkteFKontrolleEdit"};
    }

    // A full sheet: every task with a result, the number, a time with hundredths, the bicycle check.
    static QStringList fullSheet() { return {"1", "0", "2", "0", "3", "0", "1", "0", "2", "17,25", "1"}; }
    // The same with the most the S-Gasse can take, which takes two digits.
    static QStringList sheetWithTenInTheSGasse()
    {
        QStringList sheet = fullSheet();
        sheet[3] = "10";
        return sheet;
    }

    // Types a sheet with as few keys as the window allows: each value is left with Enter unless
    // the field moved on by itself, the last one with the key that goes on to the next rider.
    void typeSheet(JudgeKeyboard& keys, const QStringList& values, Qt::Key onward)
    {
        const QStringList fields = sheetFields();
        for (int i = 0; i < fields.size(); ++i) {
            keys.reach(edit(fields.at(i)));
            keys.type(values.at(i));
            if (i + 1 == fields.size())
                keys.press(onward);
            else if (edit(fields.at(i))->hasFocus())
                keys.press(Qt::Key_Return);
        }
    }

    // How many keys a rider takes with every value left by Enter, and with the fields moving on.
    static void keyCountColumns()
    {
        QTest::addColumn<bool>("advance");
        QTest::addColumn<QStringList>("sheet");
        QTest::addColumn<int>("expected");
    }

    QCheckBox* advanceBox() { return m_window->findChild<QCheckBox*>("advanceBox"); }

    static void storeAdvanceAfterDigit(const QVariant& value)
    {
        const std::unique_ptr<QSettings> settings(ProgramSettings::openUserSettings(programEnvironment().programName));
        if (value.isValid())
            settings->setValue("Programm/NachZifferWeiter", value);
        else
            settings->remove("Programm/NachZifferWeiter");
    }

    // Keys as a judge types them: "Enter", "Tab", "Shift+Tab", "Backspace", or a character.
    static void typeKeys(JudgeKeyboard& keys, const QStringList& typed)
    {
        static const QHash<QString, Qt::Key> named = {{"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab},
            {"Shift+Tab", Qt::Key_Backtab}, {"Backspace", Qt::Key_Backspace}};
        for (const QString& key : typed) {
            if (named.contains(key))
                keys.press(named.value(key));
            else
                keys.type(key);
        }
    }

    void verifySheetStored(const QString& name, const QStringList& sheet = fullSheet())
    {
        QVERIFY(ParticipantCommands(tournamentData()).findParticipant(name, false, nullptr)
            == ParticipantCommands::SearchResult::Found);
        const QStringList fields = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "Zahl"};
        int points = sheet.last().toInt();
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(table().value(fields.at(i)).toString(), sheet.at(i));
            points += sheet.at(i).toInt();
        }
        QCOMPARE(table().value("Zeit_S").toDouble(), 17.25);
        QCOMPARE(table().value("Punkte_FKontrolle").toInt(), 1);
        QCOMPARE(table().value("Punkte_Summe").toInt(), points);
    }

    QColor bandColour() { return m_window->findChild<QFrame*>("nameBand")->palette().color(QPalette::Window); }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        m_prompter = std::make_unique<ScriptedPrompter>();
    }

    void init()
    {
        QDir(Tournament::folder("Turnier")).removeRecursively();
        QVERIFY(Tournament::createAndOpen("Turnier"));
        add("Müller", "Anna", "W", 2002);
        add("Meier", "Ben", "M", 2001);
        add("Schulz", "Lea", "W", 1999);
        table().first();
        // Each test starts as the window was before fields moved on by themselves; those that
        // want it switch it on.
        storeAdvanceAfterDigit("0");
        m_window = std::make_unique<ResultsWindow>(tournamentData(), currentScriptedPrompter());
        m_window->showResults();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_prompter->clear();
    }

    void cleanup()
    {
        // The window goes first, as it works on the open table. After
        // destroyingTheWindowWithTypedInputIsSafe it is already null, and reset() then does
        // nothing.
        m_window.reset();
        tournamentData().closeDatabase();
    }

    void cleanupTestCase()
    {
        m_prompter.reset();
        delete m_home;
    }

    // The controls outlive the window for a moment; the focus leaving them must not reach it.
    void destroyingTheWindowWithTypedInputIsSafe()
    {
        const QVariant stored = table().value("A1");
        BoundLineEdit* a1 = edit("a1Edit");
        a1->setFocus();
        // Typed but not left with Enter, so the 3 exists only in the field when the window is
        // destroyed with the focus in it. Neither the table nor the prompter may hear of it.
        QTest::keyClicks(a1, "3");
        m_window.reset();
        QCOMPARE(table().value("A1"), stored);
        QVERIFY(m_prompter->shown().isEmpty());
    }

    void fullEntryByKeyboard()
    {
        QCOMPARE(m_window->findChild<QLabel*>("nameLabel")->text(), QStringLiteral("Müller, Anna"));
        type("a1Edit", "2");
        QVERIFY(edit("a2Edit")->hasFocus());
        type("a2Edit", "1");
        type("a4Edit", "10");
        type("zahlEdit", "3");
        type("zeitSEdit", "25,5");
        type("punkteFKontrolleEdit", "1");
        QTest::keyClick(m_window.get(), Qt::Key_F9);
        QCOMPARE(table().state(), Table::State::Browse);
        // 2 + 1 + 10 + 3 = 16 for the tasks and the number; the bicycle check makes 17. The empty
        // tasks count nothing and the 25.5 seconds are not added.
        QCOMPARE(table().value("Punkte_Aufgaben").toInt(), 16);
        QCOMPARE(table().value("Punkte_Summe").toInt(), 17);
        QCOMPARE(table().value("Zeit_S").toDouble(), 25.5);
        QCOMPARE(table().value("Gruppe").toString(), QStringLiteral("W 1"));
        QCOMPARE(m_window->findChild<QLabel*>("groupLabel")->text(), QStringLiteral("W 1"));
        QVERIFY(m_prompter->shown().isEmpty());
    }

    void limitsAreRefused_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("A1 7") << "a1Edit" << "7" << "Fehler: ungültige Punktzahl im Feld \"Anfahren\" (max. 6 FP)";
        QTest::newRow("A4 11") << "a4Edit" << "11" << "Fehler: ungültige Punktzahl im Feld \"S-Gasse\" (max. 10 FP)";
        QTest::newRow("Zahl 4") << "zahlEdit" << "4" << "Fehler: ungültige Punktzahl im Feld \"Zahl\" (max. 3 FP)";
        QTest::newRow("FK 2") << "punkteFKontrolleEdit" << "2"
                              << "Fehler: ungültige Punktzahl im Feld \"Fahrradkontrolle\" (max. 1 FP)";
        QTest::newRow("A8 -1") << "a8Edit" << "-1"
                               << "Fehler: ungültige Punktzahl im Feld \"Zielbremsen\" (max. 6 FP)";
        // A letter is no number at all, so the message differs from that of the limit; -1 is a
        // number and gets the limit's message, although that names only the maximum.
        QTest::newRow("A1 a letter") << "a1Edit"
                                     << "o"
                                     << "'o' ist kein gültiger Wert für das Feld \"Anfahren\"";
    }

    void limitsAreRefused()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // A valid 1 comes first, so that there is a value to fall back to: refusing 7 must bring
        // back 1 and not an empty field.
        type(edit, "1");
        type(edit, typed);
        QCOMPARE(m_prompter->last().text, message);
        // this-> is needed: the fetched string edit hides the member function of that name.
        QCOMPARE(this->edit(edit)->text(), QStringLiteral("1"));
        // Enter may move on before the refusal brings the focus back, so the check waits. The
        // earlier 1 is still unsaved, hence Edit.
        QTRY_VERIFY(this->edit(edit)->hasFocus());
        QCOMPARE(table().state(), Table::State::Edit);
    }

    // A stopwatch shows "17.250" as often as "17,25": both are the same time.
    void typedTimes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored"); // invalid = refused
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const QString limit = "Fehler: ungültige Zeit im Feld \"Fahrzeit\" (max. 999,99 s)";
        QTest::newRow("point") << "17.250" << QVariant(17.25) << "17,25" << "";
        QTest::newRow("comma") << "17,25" << QVariant(17.25) << "17,25" << "";
        QTest::newRow("whole seconds") << "18" << QVariant(18.0) << "18" << "";
        QTest::newRow("zero") << "0" << QVariant(0.0) << "0" << "";
        QTest::newRow("at the limit") << "999,99" << QVariant(999.99) << "999,99" << "";
        // A null double is valid but null: the input is accepted and clears the time. QVariant()
        // in the rows below is invalid and stands for a refusal, which typedTimes() tells apart
        // with isValid().
        QTest::newRow("empty") << "" << QVariant(QMetaType::fromType<double>()) << "" << "";
        QTest::newRow("above the limit") << "1000" << QVariant() << "1" << limit;
        // The limit is strict: 999.991 would round to 999,99 and is refused all the same.
        QTest::newRow("just above the limit") << "999.991" << QVariant() << "1" << limit;
        QTest::newRow("negative") << "-1" << QVariant() << "1" << limit;
        // A point followed by a comma is not read as a number, so the message is that of the
        // conversion, not of the limit.
        QTest::newRow("grouping") << "1.000,5" << QVariant() << "1"
                                  << "'1.000,5' ist kein gültiger Wert für das Feld \"Fahrzeit\"";
    }

    // The hint names the limit the refusal names.
    void timeHintNamesTheLimit()
    {
        QCOMPARE(edit("zeitSEdit")->toolTip(), QStringLiteral("Eingabe Fahrzeit in Sek.\r\n(max. 999,99 Sek.)"));
    }

    void typedTimes()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        type("zeitSEdit", "1");
        type("zeitSEdit", typed);
        QCOMPARE(edit("zeitSEdit")->text(), shown);
        // A refused time leaves the 1 typed before it in the field and in the table, and nothing
        // is saved, so the checks after F9 do not apply.
        if (!stored.isValid()) {
            QCOMPARE(m_prompter->last().text, message);
            QCOMPARE(table().value("Zeit_S"), QVariant(1.0));
            QTRY_VERIFY(edit("zeitSEdit")->hasFocus());
            return;
        }
        QVERIFY(m_prompter->shown().isEmpty());
        QTest::keyClick(m_window.get(), Qt::Key_F9);
        QCOMPARE(table().state(), Table::State::Browse);
        // Null is checked apart from the value: an emptied time must be stored as null, not as 0,
        // which is a time of its own in the row "zero".
        QCOMPARE(table().value("Zeit_S").isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(table().value("Zeit_S"), stored);
    }

    // A time stored before times were limited may run into thousands: shown with a thousands
    // point it would pass for seconds with decimals.
    void aLongStoredTimeShowsWithoutAThousandsPoint()
    {
        // Written by SQL, since the field would refuse more than 999,99. refresh() brings the
        // value into the table, and the name check makes sure it still stands on Müller. A display
        // of 17.250 would be read as 17,25 if it were typed.
        tournamentData().query().exec("UPDATE turnierdaten SET Zeit_S = 17250 WHERE Name = 'Müller'");
        table().refresh();
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Müller"));
        QCOMPARE(edit("zeitSEdit")->text(), QStringLiteral("17250"));
    }

    void bicycleCheckTakesTwoCharacters() { QCOMPARE(edit("punkteFKontrolleEdit")->maxLength(), 2); }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("leftInField");
        QTest::addColumn<QString>("focused");
        QTest::newRow("name prefix, other case") << "mei" << "Meier" << "" << "" << "a1Edit";
        QTest::newRow("umlaut prefix") << "mü" << "Müller" << "" << "" << "a1Edit";
        QTest::newRow("blank after the name") << "meier " << "Meier" << "" << "" << "a1Edit";
        QTest::newRow("start number") << "3" << "Schulz" << "" << "" << "a1Edit";
        // An unknown number is reported and the field emptied, while an unknown name is an error
        // and stays in the field. In both cases Müller remains the current rider and the focus
        // stays in the search.
        QTest::newRow("unknown number") << "99" << "Müller" << "Schüler 99 nicht gefunden" << "" << "searchEdit";
        QTest::newRow("neither") << "xyz" << "Müller" << "ERROR" << "xyz" << "searchEdit";
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QFETCH(QString, message);
        QFETCH(QString, leftInField);
        QFETCH(QString, focused);
        auto* field = m_window->findChild<QLineEdit*>("searchEdit");
        field->setFocus();
        field->setText(typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(table().value("Name").toString(), found);
        // ERROR is a mark of this table, not a text: only the kind of message is checked.
        if (message == "ERROR")
            QCOMPARE(m_prompter->last().kind, QStringLiteral("error"));
        else
            QCOMPARE(m_prompter->last().text, message);
        QCOMPARE(field->text(), leftInField);
        QVERIFY(m_window->findChild<QLineEdit*>(focused)->hasFocus());
    }

    // Start number, Enter, then the sheet: the results go to the rider found.
    void typingARiderAfterSearching_data()
    {
        keyCountColumns();
        QTest::newRow("every value left with Enter") << false << fullSheet() << 28;
        QTest::newRow("every value left with Enter, S-Gasse 10") << false << sheetWithTenInTheSGasse() << 29;
        QTest::newRow("nach einer Ziffer weiter") << true << fullSheet() << 19;
        QTest::newRow("nach einer Ziffer weiter, S-Gasse 10") << true << sheetWithTenInTheSGasse() << 20;
    }

    void typingARiderAfterSearching()
    {
        QFETCH(bool, advance);
        QFETCH(QStringList, sheet);
        QFETCH(int, expected);
        advanceBox()->setChecked(advance);
        JudgeKeyboard keys(m_window.get());
        auto* search = m_window->findChild<QLineEdit*>("searchEdit");
        search->setFocus();
        keys.type("2");
        keys.press(Qt::Key_Return);
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Meier"));
        typeSheet(keys, sheet, Qt::Key_Return);
        QVERIFY(search->hasFocus());
        qInfo("keys per rider found by start number: %d", keys.count());
        QCOMPARE(keys.count(), expected);
        keys.type("3");
        keys.press(Qt::Key_Return);
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Schulz"));
        verifySheetStored("Meier", sheet);
        QVERIFY(m_prompter->shown().isEmpty());
    }

    // A rider found again whose first task has a value: the digit typed replaces it instead of
    // being added to it ("2" then "3" must not give "23").
    void typingOverAStoredResultReplacesIt_data()
    {
        QTest::addColumn<bool>("advance");
        QTest::newRow("Enter") << false;
        QTest::newRow("nach einer Ziffer weiter") << true;
    }
    void typingOverAStoredResultReplacesIt()
    {
        QFETCH(bool, advance);
        advanceBox()->setChecked(advance);
        QVERIFY(table().locate("Name", {"Meier"}));
        table().edit();
        table().setValue("A1", 2);
        QVERIFY(table().post());
        JudgeKeyboard keys(m_window.get());
        m_window->findChild<QLineEdit*>("searchEdit")->setFocus();
        keys.type("2");
        keys.press(Qt::Key_Return);
        QVERIFY(edit("a1Edit")->hasFocus());
        keys.type("3");
        if (!advance)
            keys.press(Qt::Key_Return);
        QVERIFY(edit("a2Edit")->hasFocus());
        QVERIFY(m_prompter->shown().isEmpty());
        QCOMPARE(edit("a1Edit")->text(), QStringLiteral("3"));
    }

    // Sheets in start number order: Page Down after the last result goes on to the next rider.
    void typingRidersInOrder_data()
    {
        keyCountColumns();
        QTest::newRow("every value left with Enter") << false << fullSheet() << 26;
        QTest::newRow("every value left with Enter, S-Gasse 10") << false << sheetWithTenInTheSGasse() << 27;
        QTest::newRow("nach einer Ziffer weiter") << true << fullSheet() << 17;
        QTest::newRow("nach einer Ziffer weiter, S-Gasse 10") << true << sheetWithTenInTheSGasse() << 18;
    }

    void typingRidersInOrder()
    {
        QFETCH(bool, advance);
        QFETCH(QStringList, sheet);
        QFETCH(int, expected);
        advanceBox()->setChecked(advance);
        JudgeKeyboard keys(m_window.get());
        QVERIFY(edit("a1Edit")->hasFocus());
        typeSheet(keys, sheet, Qt::Key_PageDown);
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Meier"));
        QVERIFY(edit("a1Edit")->hasFocus());
        qInfo("keys per rider typed in start number order: %d", keys.count());
        QCOMPARE(keys.count(), expected);
        verifySheetStored("Müller", sheet);
        QVERIFY(m_prompter->shown().isEmpty());
    }

    void pointFieldsMoveOn_data()
    {
        QTest::addColumn<bool>("advance");
        QTest::addColumn<QString>("start"); // the field typed into first
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("focused"); // afterwards
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value"); // of the field afterwards, invalid = null
        QTest::addColumn<QString>("message");
        const auto refusal = [](const char* title, int limit) {
            return QStringLiteral("Fehler: ungültige Punktzahl im Feld \"%1\" (max. %2 FP)").arg(title).arg(limit);
        };
        QTest::newRow("Anfahren 4") << true << "a1Edit" << QStringList{"4"} << "a2Edit" << "A1" << QVariant(4) << "";
        QTest::newRow("Anfahren 6, the limit")
            << true << "a1Edit" << QStringList{"6"} << "a2Edit" << "A1" << QVariant(6) << "";
        QTest::newRow("Zielbremsen on to Zahl")
            << true << "a8Edit" << QStringList{"2"} << "zahlEdit" << "A8" << QVariant(2) << "";
        QTest::newRow("Zahl on to the time")
            << true << "zahlEdit" << QStringList{"3"} << "zeitSEdit" << "Zahl" << QVariant(3) << "";
        QTest::newRow("two fields in a row")
            << true << "a1Edit" << QStringList{"2", "3"} << "a3Edit" << "A2" << QVariant(3) << "";
        QTest::newRow("S-Gasse 1 waits") << true << "a4Edit" << QStringList{"1"} << "a4Edit" << "A4" << QVariant(0)
                                         << "";
        QTest::newRow("S-Gasse 1 then 0")
            << true << "a4Edit" << QStringList{"1", "0"} << "a5Edit" << "A4" << QVariant(10) << "";
        QTest::newRow("S-Gasse 1 then Enter")
            << true << "a4Edit" << QStringList{"1", "Enter"} << "a5Edit" << "A4" << QVariant(1) << "";
        QTest::newRow("S-Gasse 2") << true << "a4Edit" << QStringList{"2"} << "a5Edit" << "A4" << QVariant(2) << "";
        QTest::newRow("S-Gasse 0") << true << "a4Edit" << QStringList{"0"} << "a5Edit" << "A4" << QVariant(0) << "";
        // A judge used to Enter after every value lands where he meant.
        QTest::newRow("Enter after moving on")
            << true << "a1Edit" << QStringList{"2", "Enter"} << "a2Edit" << "A1" << QVariant(2) << "";
        QTest::newRow("Tab after moving on")
            << true << "a1Edit" << QStringList{"2", "Tab"} << "a2Edit" << "A1" << QVariant(2) << "";
        QTest::newRow("Enter after S-Gasse 10")
            << true << "a4Edit" << QStringList{"1", "0", "Enter"} << "a5Edit" << "A4" << QVariant(10) << "";
        QTest::newRow("a second Enter moves on")
            << true << "a1Edit" << QStringList{"2", "Enter", "Enter"} << "a3Edit" << "A1" << QVariant(2) << "";
        QTest::newRow("Shift+Tab goes back to correct")
            << true << "a1Edit" << QStringList{"2", "Shift+Tab", "5"} << "a2Edit" << "A1" << QVariant(5) << "";
        QTest::newRow("Backspace takes back a waiting 1")
            << true << "a4Edit" << QStringList{"1", "Backspace", "3"} << "a5Edit" << "A4" << QVariant(3) << "";
        QTest::newRow("refused digit") << true << "a1Edit" << QStringList{"7"} << "a1Edit" << "A1" << QVariant(0)
                                       << refusal("Anfahren", 6);
        QTest::newRow("S-Gasse 11") << true << "a4Edit" << QStringList{"1", "1"} << "a4Edit" << "A4" << QVariant(0)
                                    << refusal("S-Gasse", 10);
        QTest::newRow("Zahl 4") << true << "zahlEdit" << QStringList{"4"} << "zahlEdit" << "Zahl" << QVariant(0)
                                << refusal("Zahl", 3);
        QTest::newRow("bicycle check 2") << true << "punkteFKontrolleEdit" << QStringList{"2"}
                                         << "punkteFKontrolleEdit" << "Punkte_FKontrolle" << QVariant(0)
                                         << refusal("Fahrradkontrolle", 1);
        // The last field waits for Enter or Page Down, which say where the judge goes on.
        QTest::newRow("bicycle check waits") << true << "punkteFKontrolleEdit" << QStringList{"1"}
                                             << "punkteFKontrolleEdit" << "Punkte_FKontrolle" << QVariant(0) << "";
        QTest::newRow("a letter waits for Enter")
            << true << "a1Edit" << QStringList{"o"} << "a1Edit" << "A1" << QVariant(0) << "";
        QTest::newRow("the time waits for Enter")
            << true << "zeitSEdit" << QStringList{"1", "7"} << "zeitSEdit" << "Zeit_S" << QVariant() << "";
        QTest::newRow("the time moves on after Enter") << true << "zeitSEdit" << QStringList{"1", "7", "Enter"}
                                                       << "punkteFKontrolleEdit" << "Zeit_S" << QVariant(17.0) << "";
        QTest::newRow("switched off: a digit stays")
            << false << "a1Edit" << QStringList{"4"} << "a1Edit" << "A1" << QVariant(0) << "";
        QTest::newRow("switched off: Enter moves on")
            << false << "a1Edit" << QStringList{"4", "Enter"} << "a2Edit" << "A1" << QVariant(4) << "";
        QTest::newRow("switched off: S-Gasse 2 waits")
            << false << "a4Edit" << QStringList{"2"} << "a4Edit" << "A4" << QVariant(0) << "";
        QTest::newRow("switched off: refused on Enter")
            << false << "a1Edit" << QStringList{"7"} << "a1Edit" << "A1" << QVariant(0) << "";
        QTest::newRow("switched off: refused digit, Enter")
            << false << "a1Edit" << QStringList{"7", "Enter"} << "a1Edit" << "A1" << QVariant(0)
            << refusal("Anfahren", 6);
    }

    // Only the focus moves: every value still passes its field's checks on the way in.
    void pointFieldsMoveOn()
    {
        QFETCH(bool, advance);
        QFETCH(QString, start);
        QFETCH(QStringList, typed);
        QFETCH(QString, focused);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        tournamentData().query().exec("UPDATE turnierdaten SET A1 = 0, A2 = 0, A3 = 0, A4 = 0, A5 = 0, A6 = 0, "
                                      "A7 = 0, A8 = 0, Zahl = 0, Punkte_FKontrolle = 0 WHERE Name = 'Müller'");
        table().refresh();
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Müller"));
        advanceBox()->setChecked(advance);
        // Reached as by Tab, so that what is typed replaces the value shown.
        edit(start)->setFocus(Qt::TabFocusReason);
        JudgeKeyboard keys(m_window.get());
        typeKeys(keys, typed);
        QTRY_COMPARE(m_window->focusWidget()->objectName(), focused);
        if (value.isValid())
            QCOMPARE(table().value(field), value);
        else
            QVERIFY(table().value(field).isNull());
        if (message.isEmpty())
            QVERIFY(m_prompter->shown().isEmpty());
        else
            QCOMPARE(m_prompter->last().text, message);
    }

    // A digit the record does not take (another station changed it meanwhile) moves nothing:
    // the judge stays at the value now stored, where the message was about.
    void aDigitNotTakenDoesNotMoveOn()
    {
        advanceBox()->setChecked(true);
        tournamentData().query().exec("UPDATE turnierdaten SET A1 = 5 WHERE Name = 'Müller'");
        edit("a1Edit")->setFocus(Qt::TabFocusReason);
        JudgeKeyboard keys(m_window.get());
        keys.type("4");
        QCOMPARE(m_prompter->last().text,
            QStringLiteral("Der Datensatz wurde von einem anderen Benutzer geändert. Die Daten werden jetzt aktualisiert."));
        QCOMPARE(edit("a1Edit")->text(), QStringLiteral("5"));
        QCOMPARE(m_window->focusWidget()->objectName(), QStringLiteral("a1Edit"));
    }

    // The message about the changed record takes the focus from the field, as a message box does:
    // that hands nothing over to a record that is not being edited, so no second message follows.
    void aMessageAtTheEditsStartTakesTheFocusWithoutASecond()
    {
        tournamentData().query().exec("UPDATE turnierdaten SET A1 = 5 WHERE Name = 'Müller'");
        edit("a1Edit")->setFocus(Qt::TabFocusReason);
        m_prompter->afterWarning = [this] { edit("a2Edit")->setFocus(Qt::OtherFocusReason); };
        JudgeKeyboard keys(m_window.get());
        keys.type("4");
        m_prompter->afterWarning = nullptr;
        QCOMPARE(m_prompter->texts(),
            QStringList({"Der Datensatz wurde von einem anderen Benutzer geändert. Die Daten werden jetzt "
                         "aktualisiert."}));
        QCOMPARE(edit("a1Edit")->text(), QStringLiteral("5"));
        QCOMPARE(table().value("A1").toInt(), 5);
    }

    // Switched with its key while typing, for this station only: a window made later finds it so.
    void advanceIsSwitchedByKeyAndKept()
    {
        QVERIFY(!advanceBox()->isChecked());
        QCOMPARE(accessibleName(advanceBox()), QStringLiteral("nach einer Ziffer weiter"));
        BoundLineEdit* a1 = edit("a1Edit");
        a1->setFocus();
        QTest::keyClick(a1, Qt::Key_Z, Qt::AltModifier);
        QTRY_VERIFY(advanceBox()->isChecked());
        QVERIFY(a1->hasFocus());
        QCOMPARE(ProgramSettings(programEnvironment()).advanceAfterDigit(), true);

        m_window = std::make_unique<ResultsWindow>(tournamentData(), currentScriptedPrompter());
        m_window->showResults();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(advanceBox()->isChecked());
        QTest::keyClicks(edit("a1Edit"), "4");
        QVERIFY(edit("a2Edit")->hasFocus());

        advanceBox()->click();
        QCOMPARE(ProgramSettings(programEnvironment()).advanceAfterDigit(), false);
        QTest::keyClicks(edit("a2Edit"), "4");
        QVERIFY(edit("a2Edit")->hasFocus());
    }

    // A judge at a new station gets the faster entry; Enter after a digit still works as before.
    void advanceIsOnForANewStation()
    {
        storeAdvanceAfterDigit(QVariant());
        m_window = std::make_unique<ResultsWindow>(tournamentData(), currentScriptedPrompter());
        QVERIFY(advanceBox()->isChecked());
    }

    void pageKeysTurnTheSheet_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // the rider on screen afterwards
        QTest::addColumn<QVariant>("stored"); // A2 of Meier afterwards
        QTest::addColumn<QString>("message");
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << "4" << "Schulz, Lea" << QVariant(4) << "";
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << "4" << "Müller, Anna" << QVariant(4) << "";
        QTest::newRow("refused value") << int(Qt::Key_PageDown) << "7" << "Meier, Ben" << QVariant()
                                       << "Fehler: ungültige Punktzahl im Feld \"Spurbrett\" (max. 6 FP)";
    }

    // The value still in the field is saved with the rider, as the navigator buttons do.
    void pageKeysTurnTheSheet()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QVariant, stored);
        QFETCH(QString, message);
        // Meier is the middle one of three, so both keys have a neighbour to go to.
        table().next();
        edit("a2Edit")->setFocus();
        // No Enter follows: the page key itself has to take over the value from the field. A 4 is
        // stored as Meier's A2, while 7 is refused and keeps him on screen.
        QTest::keyClicks(edit("a2Edit"), typed);
        QTest::keyClick(edit("a2Edit"), Qt::Key(key));
        QCOMPARE(m_window->findChild<QLabel*>("nameLabel")->text(), shown);
        if (!message.isEmpty()) {
            QCOMPARE(m_prompter->last().text, message);
            QTRY_VERIFY(edit("a2Edit")->hasFocus());
            QCOMPARE(table().value("A2"), stored);
            return;
        }
        QVERIFY(edit("a1Edit")->hasFocus());
        QCOMPARE(table().state(), Table::State::Browse);
        QVERIFY(ParticipantCommands(tournamentData()).findParticipant("Meier", false)
            == ParticipantCommands::SearchResult::Found);
        QCOMPARE(table().value("A2"), stored);
        QVERIFY(m_prompter->shown().isEmpty());
    }

    // After the last result Tab goes on to the navigator; Space on a button uses it.
    void tabReachesTheNavigator()
    {
        QWidget* window = m_window.get();
        type("a3Edit", "5");
        edit("punkteFKontrolleEdit")->setFocus();
        // The loop starts on the last result field; priorButton takes the focus even on the first
        // rider.
        for (const char* name : {"priorButton", "nextButton", "clearResultsButton", "searchEdit"}) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
            QCOMPARE(window->focusWidget()->objectName(), QString::fromLatin1(name));
        }
        QTest::keyClick(window->focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(window->focusWidget(), Qt::Key_Backtab);
        QCOMPARE(window->focusWidget()->objectName(), QStringLiteral("nextButton"));
        QTest::keyClick(window->focusWidget(), Qt::Key_Space);
        QCOMPARE(m_window->findChild<QLabel*>("nameLabel")->text(), QStringLiteral("Meier, Ben"));
        // The 5 was not saved with F9, so finding it here shows that using the button stored it.
        QVERIFY(ParticipantCommands(tournamentData()).findParticipant("Müller", false)
            == ParticipantCommands::SearchResult::Found);
        QCOMPARE(table().value("A3").toInt(), 5);
    }

    void clearingAllResults()
    {
        type("a1Edit", "3");
        type("a3Edit", "2");
        type("zeitSEdit", "18,2");
        QTest::keyClick(m_window.get(), Qt::Key_F9);
        QCOMPARE(table().value("Punkte_Summe").toInt(), 5);

        m_prompter->answer(false);
        m_window->clearResults();
        QCOMPARE(table().value("Punkte_Summe").toInt(), 5);
        m_prompter->answer(true);
        m_window->clearResults();
        QCOMPARE(m_prompter->last().text,
                 QStringLiteral("Möchten Sie alle eingetragenen Messwerte von \"Müller, Anna\" wirklich löschen?\r\n\r\n"
                                "(Klicken Sie auf NEIN, wenn Sie abbrechen möchten)"));
        QCOMPARE(m_prompter->last().defaultAnswer, std::optional(Prompter::Answer::No));
        // Null, not 0: a rider without results must differ from one with 0 points. Name and group
        // are kept.
        QVERIFY(table().value("Punkte_Aufgaben").isNull());
        QVERIFY(table().value("Punkte_Summe").isNull());
        QVERIFY(table().value("Zeit_S").isNull());
        QCOMPARE(table().value("Name").toString(), QStringLiteral("Müller"));
        QCOMPARE(table().value("Gruppe").toString(), QStringLiteral("W 1"));
        QCOMPARE(edit("a1Edit")->text(), QString());
    }

    void bandFollowsTheParticipant()
    {
        QCOMPARE(bandColour(), QColor(Qt::red));
        QTest::mouseClick(m_window->findChild<QToolButton*>("nextButton"), Qt::LeftButton);
        QCOMPARE(m_window->findChild<QLabel*>("nameLabel")->text(), QStringLiteral("Meier, Ben"));
        QCOMPARE(bandColour(), QColor(0, 0, 128));
    }

    void movingOnSavesTheTypedValues()
    {
        type("a2Edit", "4");
        QTest::mouseClick(m_window->findChild<QToolButton*>("nextButton"), Qt::LeftButton);
        QTest::mouseClick(m_window->findChild<QToolButton*>("priorButton"), Qt::LeftButton);
        // Back on Müller after two moves, so the 4 comes from the saved record. It is also the
        // sum, as no other field has a value.
        QCOMPARE(table().value("A2").toInt(), 4);
        QCOMPARE(table().value("Punkte_Summe").toInt(), 4);
    }

    // Only an explicit "Nein" throws typed values away; Escape on the question (the second Escape
    // of a judge who wants out) goes back to them.
    void closingAsksToSave_data()
    {
        QTest::addColumn<QVariant>("answer"); // null: Escape
        QTest::addColumn<bool>("byEscape"); // Escape closes the window instead of the button
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("Yes saves") << QVariant(true) << false << true << QVariant(5);
        QTest::newRow("No discards") << QVariant(false) << false << true << QVariant();
        QTest::newRow("Escape keeps the input") << QVariant() << false << false << QVariant();
        QTest::newRow("Escape twice keeps the input") << QVariant() << true << false << QVariant();
    }

    void closingAsksToSave()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, byEscape);
        QFETCH(bool, closed);
        QFETCH(QVariant, stored);
        const QVariant number = table().value("Startnummer");
        // Reads the database instead of the table, which shows the unsaved 5 as well. The number
        // is taken before the input, so the query stays on the same rider.
        const auto storedA3 = [&number] {
            return tournamentData()
                .query()
                .select("SELECT A3 FROM turnierdaten WHERE Startnummer = ?", {number})
                .rows.first()
                .first();
        };
        type("a3Edit", "5");
        m_prompter->answer(answer);
        // Escape in a field asks the same question as the close button.
        if (byEscape)
            QTest::keyClick(m_window->findChild<QLineEdit*>("a3Edit"), Qt::Key_Escape);
        else
            QTest::mouseClick(m_window->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QCOMPARE(m_prompter->last().text, QStringLiteral("Möchten Sie die geänderten Daten speichern?"));
        QCOMPARE(m_prompter->last().title, QStringLiteral("Datenbank"));
        QCOMPARE(m_prompter->last().defaultAnswer, std::optional(Prompter::Answer::Yes));
        QCOMPARE(m_window->isVisible(), !closed);
        // QVariant() means that A3 still has no value in the database, both after No and after
        // Escape; what differs is whether the window closed.
        QCOMPARE(storedA3(), stored);
        if (!closed) {
            QCOMPARE(table().state(), Table::State::Edit);
            QCOMPARE(m_window->findChild<QLineEdit*>("a3Edit")->text(), QStringLiteral("5"));
            // The input is still there to save.
            m_prompter->answer(true);
            QTest::mouseClick(m_window->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
            QVERIFY(!m_window->isVisible());
            QCOMPARE(storedA3(), QVariant(5));
        }
        // Each row ends here: saved, discarded, or kept and then saved by the second close.
        QCOMPARE(table().state(), Table::State::Browse);
    }

    // A screen reader names every control of the entry windows, not only its kind.
    void everyControlHasAName()
    {
        // A second window on the same data, beside the one from init(). Nothing is typed into it,
        // so close() has nothing to ask.
        DataSheetWindow sheet(tournamentData(), currentScriptedPrompter());
        sheet.showSheet();
        SearchDialog search;
        search.setTitle(QStringLiteral("Schüler suchen"));
        TournamentDialog tournament(programEnvironment(), currentScriptedPrompter());
        // unnamedControls() returns text, so a failed comparison prints what it found instead of
        // only failing.
        QCOMPARE(unnamedControls({m_window.get(), &sheet, &search, &tournament}), QString());
        QCOMPARE(accessibleName(sheet.findChild<QComboBox*>("classBox")), QStringLiteral("Klasse"));
        sheet.close();
    }

    void resultFieldsAreNamedByTheirTask_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("first task") << "a1Edit" << "Anfahren";
        QTest::newRow("seventh task") << "a7Edit" << "Slalom";
        QTest::newRow("number") << "zahlEdit" << "Zahl";
        QTest::newRow("time") << "zeitSEdit" << "Fahrzeit";
        QTest::newRow("bicycle check") << "punkteFKontrolleEdit" << "Fahrradkontrolle Fehler";
        QTest::newRow("search") << "searchEdit" << "Suchen:";
    }

    void resultFieldsAreNamedByTheirTask()
    {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QCOMPARE(accessibleName(m_window->findChild<QLineEdit*>(field)), name);
    }
};

QTEST_MAIN(TestResultsWindow)
#include "TestResultsWindow.moc"
