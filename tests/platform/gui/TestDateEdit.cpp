#include "platform/gui/DateEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The date field typed key by key, as a user types a date.
class TestDateEdit : public QObject
{
    Q_OBJECT

private slots:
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
        auto* edit = new DateEdit(QDate(2024, 5, 10), &window);
        auto* next = new QLineEdit(&window);
        layout->addWidget(previous);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        previous->setFocus();
        QTest::keyClick(previous, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit);

        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key(finish));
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
        edit->setSelectedSection(QDateTimeEdit::DaySection);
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
        edit.setSelectedSection(QDateTimeEdit::MonthSection);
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
        edit.setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClick(&edit, Qt::Key_Up);
        QCOMPARE(edit.date(), QDate(2027, 2, 28));
        QVERIFY(edit.confirmTyped());
        QCOMPARE(refused.count(), 0);
    }
};

QTEST_MAIN(TestDateEdit)
#include "TestDateEdit.moc"
