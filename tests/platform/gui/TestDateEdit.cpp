#include "platform/DateText.h"
#include "platform/gui/DateEdit.h"
#include "platform/gui/QtPrompter.h"
#include "support/AccessibilityCheck.h"
#include "support/ModalAnswer.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A field between two others, named by its label, as the dialogs hold it.
struct DateWindow
{
    explicit DateWindow(const QDate& date)
    {
        auto* layout = new QVBoxLayout(&window);
        previous = new QLineEdit(&window);
        previous->setAccessibleName(QStringLiteral("Ort"));
        auto* label = new QLabel(QStringLiteral("&Turnierdatum"), &window);
        edit = new DateEdit(date, &window);
        label->setBuddy(edit);
        next = new QLineEdit(&window);
        next->setAccessibleName(QStringLiteral("Jahr"));
        layout->addWidget(previous);
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
    }
    QWidget window;
    QLineEdit* previous = nullptr;
    DateEdit* edit = nullptr;
    QLineEdit* next = nullptr;
};

enum WayIn
{
    TabIn,
    ShiftTabIn,
    LabelShortcut
};
} // namespace

// The date field typed key by key, as a user types a date.
class TestDateEdit : public QObject
{
    Q_OBJECT

private slots:
    // Set before the first widget is created, so that no test depends on the machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void typedDateIsTaken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("finish"); // the key that ends the typing
        QTest::addColumn<QDate>("expected");
        const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
        QTest::newRow("two digits, dots") << "20.06.2026" << enter << QDate(2026, 6, 20);
        QTest::newRow("one digit, dots") << "1.2.2027" << enter << QDate(2027, 2, 1);
        QTest::newRow("without dots") << "20062026" << enter << QDate(2026, 6, 20);
        QTest::newRow("leading zeros") << "01.02.2027" << enter << QDate(2027, 2, 1);
        QTest::newRow("one-digit month that fills its section") << "20.6.2026" << enter << QDate(2026, 6, 20);
        QTest::newRow("two-digit month after a one-digit day") << "1.12.2027" << enter << QDate(2027, 12, 1);
        QTest::newRow("last day of the year") << "31.12.2026" << enter << QDate(2026, 12, 31);
        QTest::newRow("leap day") << "29.2.2028" << enter << QDate(2028, 2, 29);
        QTest::newRow("two-digit year, enter") << "3.4.27" << enter << QDate(2027, 4, 3);
        QTest::newRow("two-digit year, tab") << "20.06.26" << tab << QDate(2026, 6, 20);
        QTest::newRow("dots, tab") << "20.06.2026" << tab << QDate(2026, 6, 20);
        QTest::newRow("keypad commas") << "20,06,2026" << enter << QDate(2026, 6, 20);
        QTest::newRow("keypad commas, one digit") << "1,2,2027" << enter << QDate(2027, 2, 1);
        QTest::newRow("keypad commas, two-digit year") << "3,4,27" << tab << QDate(2027, 4, 3);
    }

    void typedDateIsTaken()
    {
        QFETCH(QString, typed);
        QFETCH(int, finish);
        QFETCH(QDate, expected);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* previous = new QLineEdit(&window);
        // The start date differs from every expected one, so a field that ignored the typing would
        // fail.
        auto* edit = new DateEdit(QDate(2024, 5, 10), &window);
        auto* next = new QLineEdit(&window);
        layout->addWidget(previous);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
        // Focus changes need an active window, so nothing is typed before that.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        previous->setFocus();
        // Enters by Tab, as a user does, because a field may treat focus by keyboard differently
        // from focus set by code.
        QTest::keyClick(previous, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit);

        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key(finish));
        // Enter takes the date but stays in the field; Tab moves on to the next one.
        QCOMPARE(QApplication::focusWidget(), finish == Qt::Key_Tab ? static_cast<QWidget*>(next) : edit);
        QCOMPARE(edit->date(), expected);
        QCOMPARE(edit->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // Qt cuts a day to the month the field shows while it is typed; the day typed is taken.
    void dayIsTakenWhateverMonthTheFieldShows_data()
    {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("finish");
        QTest::addColumn<QDate>("expected");
        const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
        QTest::newRow("31 over June, enter") << QDate(2027, 6, 12) << "31.07.2027" << enter << QDate(2027, 7, 31);
        QTest::newRow("31 over June, tab") << QDate(2027, 6, 12) << "31.12.2026" << tab << QDate(2026, 12, 31);
        QTest::newRow("29 over February, leap year") << QDate(2027, 2, 15) << "29,2,28" << enter << QDate(2028, 2, 29);
    }
    void dayIsTakenWhateverMonthTheFieldShows()
    {
        QFETCH(QDate, before);
        QFETCH(QString, typed);
        QFETCH(int, finish);
        QFETCH(QDate, expected);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new DateEdit(before, &window);
        auto* next = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        QSignalSpy refused(edit, &DateEdit::refused);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key(finish));
        QCOMPARE(edit->date(), expected);
        QCOMPARE(edit->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(refused.count(), 0);
    }

    // A day the month does not have is refused, however the field is left; the date shown
    // before stays and the focus goes back into the field.
    void impossibleDateIsRefused_data()
    {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("finish");
        QTest::addColumn<QString>("message");
        const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
        const QDate may(2024, 5, 10);
        QTest::newRow("31 February, enter")
            << may << "31.02.2027" << enter
            << "Den 31.02.2027 gibt es nicht: Der Februar 2027 hat 28 Tage.\rDas Datum bleibt 10.05.2024.";
        QTest::newRow("29 February outside a leap year")
            << may << "29.2.2027" << enter
            << "Den 29.02.2027 gibt es nicht: Der Februar 2027 hat 28 Tage.\rDas Datum bleibt 10.05.2024.";
        QTest::newRow("31 April, tab")
            << may << "31.04.2026" << tab
            << "Den 31.04.2026 gibt es nicht: Der April 2026 hat 30 Tage.\rDas Datum bleibt 10.05.2024.";
        QTest::newRow("keypad commas")
            << may << "31,02,2027" << enter
            << "Den 31.02.2027 gibt es nicht: Der Februar 2027 hat 28 Tage.\rDas Datum bleibt 10.05.2024.";
        QTest::newRow("typed over a month of 30 days")
            << QDate(2027, 6, 12) << "31.02.2027" << enter
            << "Den 31.02.2027 gibt es nicht: Der Februar 2027 hat 28 Tage.\rDas Datum bleibt 12.06.2027.";
        QTest::newRow("two-digit year")
            << may << "31.4.26" << enter
            << "Den 31.04.2026 gibt es nicht: Der April 2026 hat 30 Tage.\rDas Datum bleibt 10.05.2024.";
    }
    void impossibleDateIsRefused()
    {
        QFETCH(QDate, before);
        QFETCH(QString, typed);
        QFETCH(int, finish);
        QFETCH(QString, message);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* previous = new QLineEdit(&window);
        auto* edit = new DateEdit(before, &window);
        auto* next = new QLineEdit(&window);
        layout->addWidget(previous);
        layout->addWidget(edit);
        layout->addWidget(next);
        QSignalSpy refused(edit, &DateEdit::refused);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        previous->setFocus();
        QTest::keyClick(previous, Qt::Key_Tab);

        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key(finish));
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(refused.first().first().toString(), message);
        QCOMPARE(edit->date(), before);
        QCOMPARE(edit->text(), before.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(QApplication::focusWidget(), edit);
        // The old date is taken as it stands.
        QVERIFY(edit->confirmTyped());
        QCOMPARE(refused.count(), 1);
    }

    // Only the month typed anew: the day shown stays what the user means.
    void monthWithoutTheDayShownIsRefused()
    {
        DateEdit edit(QDate(2027, 1, 31));
        QSignalSpy refused(&edit, &DateEdit::refused);
        edit.show();
        edit.setFocus();
        edit.setSelection(3, 2); // the month
        QTest::keyClicks(&edit, "02");
        QVERIFY(!edit.confirmTyped());
        QCOMPARE(refused.count(), 1);
        QCOMPARE(edit.date(), QDate(2027, 1, 31));
    }

    // Arrow keys and the calendar step to a day the month has, as they always did.
    void steppedMonthKeepsTheLastDay()
    {
        DateEdit edit(QDate(2027, 1, 31));
        QSignalSpy refused(&edit, &DateEdit::refused);
        edit.show();
        edit.setFocus();
        edit.setCursorPosition(4); // in the month
        QTest::keyClick(&edit, Qt::Key_Up);
        QCOMPARE(edit.date(), QDate(2027, 2, 28));
        QVERIFY(edit.confirmTyped());
        QCOMPARE(refused.count(), 0);
    }

    // However the focus comes into the field, and whatever month it shows, the date typed is the
    // date taken: the whole text is typed anew.
    void typedOverWhateverTheFieldShows_data()
    {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<int>("wayIn");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("finish");
        QTest::addColumn<QDate>("expected");
        const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
        const QDate may(2024, 5, 10), february(2027, 2, 15);
        QTest::newRow("shift+tab in, tab") << may << int(ShiftTabIn) << "31.07.2027" << tab << QDate(2027, 7, 31);
        QTest::newRow("shift+tab in, enter") << may << int(ShiftTabIn) << "31.07.2027" << enter << QDate(2027, 7, 31);
        QTest::newRow("shift+tab in, one digit") << may << int(ShiftTabIn) << "1.2.2027" << tab << QDate(2027, 2, 1);
        QTest::newRow("shift+tab in, without dots")
            << may << int(ShiftTabIn) << "20062026" << enter << QDate(2026, 6, 20);
        QTest::newRow("shift+tab in, two-digit year") << may << int(ShiftTabIn) << "3,4,27" << tab << QDate(2027, 4, 3);
        QTest::newRow("the label's shortcut")
            << may << int(LabelShortcut) << "31.07.2027" << enter << QDate(2027, 7, 31);
        QTest::newRow("30.4. over February, enter")
            << february << int(TabIn) << "30.4.2027" << enter << QDate(2027, 4, 30);
        QTest::newRow("30.4. over February, tab") << february << int(TabIn) << "30.4.2027" << tab << QDate(2027, 4, 30);
        QTest::newRow("30.4. over February, shift+tab in")
            << february << int(ShiftTabIn) << "30.04.2027" << enter << QDate(2027, 4, 30);
        QTest::newRow("31.3. over February") << february << int(TabIn) << "31.3.2027" << enter << QDate(2027, 3, 31);
        QTest::newRow("3.12. over February") << february << int(TabIn) << "3.12.2027" << tab << QDate(2027, 12, 3);
    }
    void typedOverWhateverTheFieldShows()
    {
        QFETCH(QDate, before);
        QFETCH(int, wayIn);
        QFETCH(QString, typed);
        QFETCH(int, finish);
        QFETCH(QDate, expected);
        DateWindow fixture(before);
        QSignalSpy refused(fixture.edit, &DateEdit::refused);
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        if (wayIn == LabelShortcut) {
            fixture.previous->setFocus();
            QTest::keyClick(&fixture.window, Qt::Key_T, Qt::AltModifier);
        } else if (wayIn == ShiftTabIn) {
            fixture.next->setFocus();
            QTest::keyClick(fixture.next, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            fixture.previous->setFocus();
            QTest::keyClick(fixture.previous, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), fixture.edit);

        QTest::keyClicks(fixture.edit, typed);
        QTest::keyClick(fixture.edit, Qt::Key(finish));
        QCOMPARE(fixture.edit->date(), expected);
        QCOMPARE(fixture.edit->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(refused.count(), 0);
    }

    // The refusal is shown in a message box, as the program shows it; afterwards the date is typed
    // again over the whole field, a day the month shown (June) does not have. Where the window
    // system leaves the window inactive, the field hears of no focus at all; the date it shows is
    // still the one stored, as its dialog confirms it.
    void typedAfterARefusal_data()
    {
        QTest::addColumn<int>("refusedBy");
        QTest::addColumn<bool>("activatedAgain");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("finish");
        QTest::addColumn<QDate>("expected");
        const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
        const QDate july(2027, 7, 31);
        QTest::newRow("refused by enter, tab") << enter << true << "31.07.2027" << tab << july;
        QTest::newRow("refused by enter, enter") << enter << true << "31.07.2027" << enter << july;
        QTest::newRow("refused by tab, tab") << tab << true << "31.07.2027" << tab << july;
        QTest::newRow("refused by tab, enter") << tab << true << "31.07.2027" << enter << july;
        QTest::newRow("refused by tab, one digit") << tab << true << "30.4.2027" << tab << QDate(2027, 4, 30);
        QTest::newRow("no focus, refused by enter, tab") << enter << false << "31.07.2027" << tab << july;
        QTest::newRow("no focus, refused by tab, tab") << tab << false << "31.07.2027" << tab << july;
        QTest::newRow("no focus, refused by tab, enter") << tab << false << "31.07.2027" << enter << july;
    }
    void typedAfterARefusal()
    {
        QFETCH(int, refusedBy);
        QFETCH(bool, activatedAgain);
        QFETCH(QString, typed);
        QFETCH(int, finish);
        QFETCH(QDate, expected);
        DateWindow fixture(QDate(2027, 6, 12));
        QtPrompter prompter;
        QStringList shown;
        connect(fixture.edit, &DateEdit::refused, fixture.edit, [&](const QString& message) {
            answerModalOf(QMessageBox::staticMetaObject, [&](QWidget* box) {
                shown.append(static_cast<QMessageBox*>(box)->text());
                QTest::keyClick(box, Qt::Key_Return);
            });
            prompter.message(message);
        });
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        fixture.previous->setFocus();
        QTest::keyClick(fixture.previous, Qt::Key_Tab);
        QTest::keyClicks(fixture.edit, "31.02.2027");
        QTest::keyClick(fixture.edit, Qt::Key(refusedBy));
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.first(),
            QStringLiteral(
                "Den 31.02.2027 gibt es nicht: Der Februar 2027 hat 28 Tage.\nDas Datum bleibt 12.06.2027."));
        if (activatedAgain) {
            fixture.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
            QCOMPARE(QApplication::focusWidget(), fixture.edit);
        }
        QCOMPARE(fixture.window.focusWidget(), fixture.edit);
        QCOMPARE(fixture.edit->selectedText(), QStringLiteral("12.06.2027"));

        QTest::keyClicks(fixture.edit, typed);
        QTest::keyClick(fixture.edit, Qt::Key(finish));
        QCOMPARE(fixture.edit->date(), expected);
        QVERIFY(fixture.edit->confirmTyped());
        QCOMPARE(fixture.edit->date(), expected);
        QCOMPARE(fixture.edit->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(shown.size(), 1);
    }

    // What is no date at all is named so, and the date shown before stays.
    void textThatIsNoDateIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString stays = QStringLiteral("\rDas Datum bleibt 10.05.2024.");
        QTest::newRow("month 13") << "13.13.2027" << invalidDateMessage("13.13.2027") + stays;
        QTest::newRow("day 0") << "0.5.2027" << invalidDateMessage("0.5.2027") + stays;
        QTest::newRow("letters") << "abc" << invalidDateMessage("abc") + stays;
        QTest::newRow("a bare year") << "2027" << invalidDateMessage("2027") + stays;
        QTest::newRow("three-digit year") << "20.06.202" << invalidDateMessage("20.06.202") + stays;
        QTest::newRow("nothing") << ""
                                 << "Bitte geben Sie ein Datum ein." + stays;
        QTest::newRow("without dots, February")
            << "31022027"
            << "Den 31.02.2027 gibt es nicht: Der Februar 2027 hat 28 Tage." + stays;
    }
    void textThatIsNoDateIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        DateWindow fixture(QDate(2024, 5, 10));
        QSignalSpy refused(fixture.edit, &DateEdit::refused);
        QSignalSpy changed(fixture.edit, &DateEdit::dateChanged);
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        fixture.previous->setFocus();
        QTest::keyClick(fixture.previous, Qt::Key_Tab);
        QTest::keyClick(fixture.edit, Qt::Key_Delete);
        QTest::keyClicks(fixture.edit, typed);
        QTest::keyClick(fixture.edit, Qt::Key_Tab);
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(refused.first().first().toString(), message);
        QCOMPARE(fixture.edit->date(), QDate(2024, 5, 10));
        QCOMPARE(fixture.edit->text(), QStringLiteral("10.05.2024"));
        QCOMPARE(QApplication::focusWidget(), fixture.edit);
        QCOMPARE(changed.count(), 0);
    }

    // A date typed to its four-digit year counts at once, as the year beside the field shows;
    // half typed, the field's date is the one it had.
    void dateFollowsTheTyping()
    {
        DateWindow fixture(QDate(2024, 5, 10));
        QSignalSpy changed(fixture.edit, &DateEdit::dateChanged);
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        fixture.previous->setFocus();
        QTest::keyClick(fixture.previous, Qt::Key_Tab);
        QTest::keyClicks(fixture.edit, "20.06.20");
        QCOMPARE(fixture.edit->date(), QDate(2024, 5, 10));
        QTest::keyClicks(fixture.edit, "26");
        QCOMPARE(fixture.edit->date(), QDate(2026, 6, 20));
        QTest::keyClick(fixture.edit, Qt::Key_Backspace);
        QCOMPARE(fixture.edit->date(), QDate(2024, 5, 10));
        QCOMPARE(changed.count(), 2);
    }

    // The calendar opens from the keyboard on the date the field shows (typed or not), the arrow
    // keys move in it, Enter takes the day and Escape changes nothing; the focus comes back.
    void calendarByKeyboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("opening");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QDate>("expected");
        const int altDown = (Qt::Key_Down | Qt::AltModifier).toCombined(), f4 = Qt::Key_F4;
        const int right = Qt::Key_Right, down = Qt::Key_Down, up = Qt::Key_Up, enter = Qt::Key_Return;
        QTest::newRow("alt+down, next day") << "" << altDown << QList<int> {right, enter} << QDate(2024, 5, 11);
        QTest::newRow("f4, a week later") << "" << f4 << QList<int> {down, enter} << QDate(2024, 5, 17);
        QTest::newRow("into the month before") << "" << f4 << QList<int> {up, up, enter} << QDate(2024, 4, 26);
        QTest::newRow("the day shown") << "" << altDown << QList<int> {enter} << QDate(2024, 5, 10);
        QTest::newRow("escape") << "" << f4 << QList<int> {right, int(Qt::Key_Escape)} << QDate(2024, 5, 10);
        QTest::newRow("on the typed date") << "20.06.26" << f4 << QList<int> {right, enter} << QDate(2026, 6, 21);
        QTest::newRow("typed, escape") << "20.06.26" << altDown << QList<int> {int(Qt::Key_Escape)}
                                       << QDate(2026, 6, 20);
    }
    void calendarByKeyboard()
    {
        QFETCH(QString, typed);
        QFETCH(int, opening);
        QFETCH(QList<int>, keys);
        QFETCH(QDate, expected);
        DateWindow fixture(QDate(2024, 5, 10));
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        fixture.previous->setFocus();
        QTest::keyClick(fixture.previous, Qt::Key_Tab);
        QTest::keyClicks(fixture.edit, typed);
        QTest::keyClick(fixture.edit, Qt::Key(opening & ~Qt::KeyboardModifierMask),
            Qt::KeyboardModifiers(opening & Qt::KeyboardModifierMask));
        auto* calendar = fixture.edit->findChild<QCalendarWidget*>();
        QVERIFY(calendar);
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(accessibleName(calendar), QStringLiteral("Kalender"));
        for (const int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_VERIFY(!calendar->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), fixture.edit);
        QCOMPARE(fixture.edit->date(), expected);
        QCOMPARE(fixture.edit->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // The field is named by its label, the calendar button by what it opens; the button takes no
    // Tab stop (the keys open the calendar) and opens it with a click.
    void fieldAndButtonAreNamed()
    {
        DateWindow fixture(QDate(2024, 5, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
        QCOMPARE(accessibleName(fixture.edit), QStringLiteral("Turnierdatum"));
        auto* button = fixture.edit->findChild<QToolButton*>();
        QVERIFY(button);
        QCOMPARE(accessibleName(button), QStringLiteral("Kalender"));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(unnamedFocusableWidgets(&fixture.window), QList<QWidget*>());
        QTest::mouseClick(button, Qt::LeftButton);
        auto* calendar = fixture.edit->findChild<QCalendarWidget*>();
        QVERIFY(calendar);
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2024, 5, 10));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
    }

    // Up and Down step the part the cursor is in, as a date box does.
    void arrowKeysStepThePartTheCursorIsIn_data()
    {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("day up") << 1 << int(Qt::Key_Up) << QDate(2027, 2, 1);
        QTest::newRow("day down") << 0 << int(Qt::Key_Down) << QDate(2027, 1, 30);
        QTest::newRow("month down") << 5 << int(Qt::Key_Down) << QDate(2026, 12, 31);
        QTest::newRow("year up") << 10 << int(Qt::Key_Up) << QDate(2028, 1, 31);
    }
    void arrowKeysStepThePartTheCursorIsIn()
    {
        QFETCH(int, cursor);
        QFETCH(int, key);
        QFETCH(QDate, expected);
        DateEdit edit(QDate(2027, 1, 31));
        edit.show();
        edit.setFocus();
        edit.setCursorPosition(cursor);
        QTest::keyClick(&edit, Qt::Key(key));
        QCOMPARE(edit.date(), expected);
        QCOMPARE(edit.text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would give a
// QCoreApplication.
QTEST_MAIN(TestDateEdit)
#include "TestDateEdit.moc"
