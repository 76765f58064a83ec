/*
 * Lets an exception escape from a button's click handler and checks that the application object
 * turns it into one error message while the window and the typed text survive. Each data row picks
 * one kind of thrown object and the exact text expected for it. main hands the scripted prompter
 * to the application before the cases run, so the test can read the message from its own
 * ScriptedPrompter.
 */
#include "app/ProgramApplication.h"
#include "data/engine/EngineError.h"
#include "support/ScriptedPrompter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <new>
#include <stdexcept>

// The last line of defence: a failure that escapes an event handler is shown in German, and the
// window with what was typed into it stays.
class TestProgramApplication : public QObject
{
    Q_OBJECT

private slots:
    void escapedFailureIsShownAndTheWindowStays_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const QString lead = QStringLiteral("Der Befehl konnte nicht ausgeführt werden.\r");
        QTest::newRow("engine") << 0
                                << lead
                + QStringLiteral("Die Datenbank ist zur Zeit von einem anderen Arbeitsplatz gesperrt.");
        QTest::newRow("memory") << 1
                                << lead
                + QStringLiteral("Der Arbeitsspeicher reicht nicht aus.\rBitte schließen Sie andere Programme und "
                                 "versuchen Sie es erneut.");
        // The what() text of the std::runtime_error, "kaputt", shows up in parentheses. A thrown
        // int carries no such text, so the last row expects the same sentence without them.
        QTest::newRow("other library") << 2
                                       << lead
                + QStringLiteral("Interner Programmfehler (kaputt).\rBitte beenden Sie das Programm und starten Sie "
                                 "es neu.");
        QTest::newRow("no exception class") << 3
                                            << lead
                + QStringLiteral("Interner Programmfehler.\rBitte beenden Sie das Programm und starten Sie es neu.");
    }

    void escapedFailureIsShownAndTheWindowStays()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        ScriptedPrompter prompter;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        auto* button = new QPushButton(QStringLiteral("Sortieren"), &window);
        layout->addWidget(edit);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [kind] {
            switch (kind) {
            case 0:
                throw EngineError(EngineError::TableLocked, QStringLiteral("Die Datenbank ist zur Zeit von einem "
                                                                           "anderen Arbeitsplatz gesperrt."));
            case 1:
                throw std::bad_alloc();
            case 2:
                throw std::runtime_error("kaputt");
            default:
                // An int is not derived from std::exception, so a handler for that base class
                // alone would miss it.
                throw 42;
            }
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(edit, QStringLiteral("Meier"));

        QTest::mouseClick(button, Qt::LeftButton);
        // The whole list is compared, so a second message for the same click would fail here too.
        QCOMPARE(prompter.texts(), QStringList{message});
        QCOMPARE(prompter.last().kind, QStringLiteral("error"));
        QVERIFY(window.isVisible());
        QCOMPARE(edit->text(), QStringLiteral("Meier"));

        // The program goes on: the next click is handled, and reported, the same way.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(prompter.shown().size(), 2);
    }
};

int main(int argc, char* argv[])
{
    // QTEST_MAIN would create a plain QApplication. The handling under test belongs to
    // ProgramApplication, so main is written out and creates that class first.
    ProgramApplication app(argc, argv);
    app.setPrompter(&currentScriptedPrompter());
    TestProgramApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestProgramApplication.moc"
