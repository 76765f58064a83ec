/*
 * Types dates into a DateEdit standing between two line edits, then ends the entry with Enter or
 * Tab. The resulting date, the displayed text and the focus are compared, so automatic moves
 * between day, month and year are covered along with the typed dots.
 */
#include "platform/gui/DateEdit.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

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
        // No month begins with 6, so the month is complete after one digit. The dot typed next
        // must not move on a second time and skip the year.
        QTest::newRow("one-digit month that fills its section") << "20.6.2026" << enter << QDate(2026, 6, 20);
        QTest::newRow("two-digit month after a one-digit day") << "1.12.2027" << enter << QDate(2027, 12, 1);
        QTest::newRow("last day of the year") << "31.12.2026" << enter << QDate(2026, 12, 31);
        QTest::newRow("leap day") << "29.2.2028" << enter << QDate(2028, 2, 29);
        // Two digits are completed within this century: 27 becomes 2027.
        QTest::newRow("two-digit year, enter") << "3.4.27" << enter << QDate(2027, 4, 3);
        QTest::newRow("two-digit year, tab") << "20.06.26" << tab << QDate(2026, 6, 20);
        QTest::newRow("dots, tab") << "20.06.2026" << tab << QDate(2026, 6, 20);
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
};

// Widgets need a QApplication, which this macro creates; the guiless variant would give a
// QCoreApplication.
QTEST_MAIN(TestDateEdit)
#include "TestDateEdit.moc"
