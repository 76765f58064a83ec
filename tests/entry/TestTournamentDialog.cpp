#include "data/TournamentSettings.h"
#include "entry/gui/TournamentDialog.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/gui/DateEdit.h"
#include "platform/IniFile.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

class TestTournamentDialog : public QObject
{
    Q_OBJECT

private:
    enum Confirmation
    {
        ByEnter,
        ByOkShortcut,
        ByOkClicked
    };

    IsolatedHome* m_home = nullptr;

    // The OK and cancel buttons come from the shared button row; they are found by caption.
    static QPushButton* button(QWidget* window, const QString& caption)
    {
        const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
        // The caption must match in full, including the mnemonic ampersand and leading blanks:
        // "&OK" is found, "OK" is not. With equal captions the first child found wins.
        const auto found = std::find_if(buttons.begin(), buttons.end(),
                                        [&](QPushButton* button) { return button->text() == caption; });
        // A null pointer reports that no button has this caption, so a caller can verify the
        // result before clicking.
        return found == buttons.end() ? nullptr : *found;
    }

    // Builds the record anew for each caller. Town is left unset, so the text typed there can be
    // compared exactly, and the year matches the date until a test changes it.
    TournamentSettings settings()
    {
        TournamentSettings pedalo;
        pedalo.iniFileName = m_home->path() + "/pedalo.ini";
        pedalo.organizer = "Verkehrswacht";
        pedalo.postcode = "50667";
        pedalo.date = QDate(2011, 5, 12);
        pedalo.year = 2011;
        return pedalo;
    }

private slots:
    void initTestCase() { m_home = new IsolatedHome; }
    void cleanupTestCase() { delete m_home; }

    void okCopiesTheValuesBack()
    {
        TournamentSettings pedalo = settings();
        TournamentDialog dialog(programEnvironment(), currentScriptedPrompter());
        answerNextModal([](QWidget* window) {
            auto* plz = window->findChild<QLineEdit*>("postcodeEdit");
            QCOMPARE(plz->text(), QStringLiteral("50667"));
            QCOMPARE(plz->maxLength(), 8);
            QTest::keyClicks(window->findChild<QLineEdit*>("townEdit"), " Koeln ");
            window->findChild<DateEdit*>("dateEdit")->setDate(QDate(2012, 6, 1));
            QCOMPARE(window->findChild<QLabel*>("yearLabel")->text(), QStringLiteral("2012"));
            QCOMPARE(button(window, "&OK")->toolTip(), QStringLiteral("Daten speichern"));
            QCOMPARE(button(window, "Abbrechen")->toolTip(), QStringLiteral("Abbrechen"));
            QTest::mouseClick(button(window, "&OK"), Qt::LeftButton);
        });
        QVERIFY(dialog.run(pedalo));
        QCOMPARE(pedalo.town, QStringLiteral(" Koeln "));
        QCOMPARE(pedalo.date, QDate(2012, 6, 1));
        // The year goes with the date at once, so that new participants are not grouped by the old one.
        QCOMPARE(pedalo.year, 2012);
    }

    void opensWithTheFocusOnItsFirstField()
    {
        TournamentSettings pedalo = settings();
        TournamentDialog dialog(programEnvironment(), currentScriptedPrompter());
        answerNextModal([](QWidget* window) {
            // Keyboard focus is only dependable once the window is active; without this wait
            // focusWidget() could still be null or belong elsewhere.
            QVERIFY(QTest::qWaitForWindowActive(window));
            QCOMPARE(QApplication::focusWidget(), window->findChild<QLineEdit*>("organizerEdit"));
            QTest::keyClicks(QApplication::focusWidget(), " e.V.");
            QTest::mouseClick(button(window, "&OK"), Qt::LeftButton);
        });
        QVERIFY(dialog.run(pedalo));
        // Only the ending is checked, so the test holds whether typing replaces a selected text or
        // is added to "Verkehrswacht".
        QVERIFY(pedalo.organizer.endsWith(QStringLiteral(" e.V.")));
    }

    // Each row gives the keystrokes and the date they must produce. Day comes before month, so
    // "1.2.2027" is 1 February; eight digits split as 20, 06, 2026; and the two-digit year 27 is
    // taken as 2027, not 1927.
    void typedDateIsStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dots") << "20.06.2026" << QDate(2026, 6, 20);
        QTest::newRow("one-digit day and month") << "1.2.2027" << QDate(2027, 2, 1);
        QTest::newRow("without dots") << "20062026" << QDate(2026, 6, 20);
        QTest::newRow("two-digit year") << "3.4.27" << QDate(2027, 4, 3);
    }

    // Tab from the field before, the date key by key, Enter for OK.
    void typedDateIsStored()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        TournamentSettings pedalo = settings();
        TournamentDialog dialog(programEnvironment(), currentScriptedPrompter());
        answerNextModal([typed, date](QWidget* window) {
            QVERIFY(QTest::qWaitForWindowActive(window));
            auto* number = window->findChild<QLineEdit*>("numberEdit");
            number->setFocus();
            QTest::keyClick(number, Qt::Key_Tab);
            auto* dateEdit = window->findChild<DateEdit*>("dateEdit");
            QCOMPARE(QApplication::focusWidget(), dateEdit);
            QTest::keyClicks(dateEdit, typed);
            QTest::keyClick(dateEdit, Qt::Key_Return);
            QCOMPARE(window->findChild<QLabel*>("yearLabel")->text(), QString::number(date.year()));
        });
        QVERIFY(dialog.run(pedalo));
        QCOMPARE(pedalo.date, date);
    }

    void impossibleDateIsRefused_data()
    {
        QTest::addColumn<int>("confirm");
        QTest::newRow("enter") << int(ByEnter);
        // As its shortcut Alt+O does, without taking the focus from the field.
        QTest::newRow("ok, the field not left") << int(ByOkShortcut);
        // The press takes the focus from the field before the click reaches OK.
        QTest::newRow("ok clicked") << int(ByOkClicked);
    }

    // "31.02.2027" is no date: it is named, the stored date stays, and the dialog stays open.
    void impossibleDateIsRefused()
    {
        QFETCH(int, confirm);
        ScriptedPrompter prompter;
        TournamentSettings pedalo = settings();
        TournamentDialog dialog(programEnvironment(), currentScriptedPrompter());
        answerNextModal([&](QWidget* window) {
            QVERIFY(QTest::qWaitForWindowActive(window));
            auto* dateEdit = window->findChild<DateEdit*>("dateEdit");
            auto* number = window->findChild<QLineEdit*>("numberEdit");
            number->setFocus();
            QTest::keyClick(number, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dateEdit);
            QTest::keyClicks(dateEdit, "31,02,2027");
            if (confirm == ByEnter)
                QTest::keyClick(dateEdit, Qt::Key_Return);
            else if (confirm == ByOkShortcut)
                button(window, "&OK")->click();
            else
                QTest::mouseClick(button(window, "&OK"), Qt::LeftButton);
            QCoreApplication::processEvents();
            QCOMPARE(prompter.texts(),
                QStringList(
                    {"Den 31.02.2027 gibt es nicht: Der Februar 2027 hat 28 Tage.\rDas Datum bleibt 12.05.2011."}));
            QVERIFY(window->isVisible());
            QCOMPARE(QApplication::focusWidget(), dateEdit);
            QCOMPARE(dateEdit->date(), QDate(2011, 5, 12));
            QCOMPARE(window->findChild<QLabel*>("yearLabel")->text(), QStringLiteral("2011"));
            QTest::mouseClick(button(window, "&OK"), Qt::LeftButton);
        });
        QVERIFY(dialog.run(pedalo));
        QCOMPARE(pedalo.date, QDate(2011, 5, 12));
        QCOMPARE(pedalo.year, 2011);
    }

    // Proposed three months after the tournament, the deletion date follows the tournament date
    // and is stored only once the user sets one; a date set stays where it is.
    void deletionDateFollowsTheTournamentUntilSet()
    {
        TournamentSettings pedalo = settings();
        TournamentDialog dialog(programEnvironment(), currentScriptedPrompter());
        answerNextModal([](QWidget* window) {
            auto* deletion = window->findChild<DateEdit*>("deletionDateEdit");
            QCOMPARE(deletion->date(), QDate(2011, 8, 12));
            window->findChild<DateEdit*>("dateEdit")->setDate(QDate(2012, 6, 1));
            QCOMPARE(deletion->date(), QDate(2012, 9, 1));
            QTest::mouseClick(button(window, "&OK"), Qt::LeftButton);
        });
        QVERIFY(dialog.run(pedalo));
        QCOMPARE(pedalo.deletionDate, QDate());
        QCOMPARE(pedalo.effectiveDeletionDate(), QDate(2012, 9, 1));

        // Typed after the tournament date, with the keyboard alone.
        answerNextModal([](QWidget* window) {
            QVERIFY(QTest::qWaitForWindowActive(window));
            auto* dateEdit = window->findChild<DateEdit*>("dateEdit");
            dateEdit->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto* deletion = window->findChild<DateEdit*>("deletionDateEdit");
            QCOMPARE(QApplication::focusWidget(), deletion);
            QTest::keyClicks(deletion, "31.12.2012");
            QTest::keyClick(deletion, Qt::Key_Return);
        });
        QVERIFY(dialog.run(pedalo));
        QCOMPARE(pedalo.deletionDate, QDate(2012, 12, 31));

        TournamentDialog again(programEnvironment(), currentScriptedPrompter());
        answerNextModal([](QWidget* window) {
            auto* deletion = window->findChild<DateEdit*>("deletionDateEdit");
            QCOMPARE(deletion->date(), QDate(2012, 12, 31));
            window->findChild<DateEdit*>("dateEdit")->setDate(QDate(2013, 6, 1));
            QCOMPARE(deletion->date(), QDate(2012, 12, 31));
            QTest::mouseClick(button(window, "&OK"), Qt::LeftButton);
        });
        QVERIFY(again.run(pedalo));
        QCOMPARE(pedalo.deletionDate, QDate(2012, 12, 31));
    }

    void cancelKeepsEverything()
    {
        TournamentSettings pedalo = settings();
        TournamentDialog dialog(programEnvironment(), currentScriptedPrompter());
        answerNextModal([](QWidget* window) {
            window->findChild<QLineEdit*>("organizerEdit")->setText("anders");
            QTest::mouseClick(button(window, "Abbrechen"), Qt::LeftButton);
        });
        QVERIFY(!dialog.run(pedalo));
        QCOMPARE(pedalo.organizer, QStringLiteral("Verkehrswacht"));
    }

    // Escape with typed changes asks: Escape again goes back to them, "Ja" keeps them, "Nein"
    // drops them. Unchanged, Escape closes at once.
    void escapeAsksAboutTypedChanges_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("organizer");
        QTest::newRow("nothing typed") << false << QVariantList() << false << "Verkehrswacht";
        QTest::newRow("Ja") << true << QVariantList({true}) << true << "Verkehrswacht e.V.";
        QTest::newRow("Nein") << true << QVariantList({false}) << false << "Verkehrswacht";
        QTest::newRow("Escape, then Ja") << true << QVariantList({QVariant(), true}) << true << "Verkehrswacht e.V.";
    }
    void escapeAsksAboutTypedChanges()
    {
        QFETCH(bool, typed);
        QFETCH(QVariantList, answers);
        TournamentSettings pedalo = settings();
        ScriptedPrompter prompter;
        for (const QVariant& answer : answers)
            prompter.answer(answer);
        TournamentDialog dialog(programEnvironment(), prompter);
        answerNextModal([&](QWidget* window) {
            auto* organizer = window->findChild<QLineEdit*>("organizerEdit");
            organizer->setFocus();
            QTest::keyClick(organizer, Qt::Key_End);
            if (typed)
                QTest::keyClicks(organizer, " e.V.");
            for (qsizetype i = 0; i <= answers.size() && window->isVisible(); ++i)
                QTest::keyClick(organizer, Qt::Key_Escape);
            QVERIFY(!window->isVisible());
            QCOMPARE(organizer->text().endsWith(" e.V."), typed);
        });
        QTEST(dialog.run(pedalo), "stored");
        QTEST(pedalo.organizer, "organizer");
        const QStringList asked(answers.size(), QStringLiteral("Möchten Sie die geänderten Daten speichern?"));
        QCOMPARE(prompter.texts(), asked);
    }

    void missingDateShowsTodayAndIsStoredOnlyWithOk()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        TournamentSettings pedalo = settings();
        pedalo.date = QDate();
        TournamentDialog dialog(programEnvironment(), currentScriptedPrompter());
        answerNextModal([](QWidget* window) {
            QCOMPARE(window->findChild<DateEdit*>("dateEdit")->date(), QDate(2026, 12, 14));
            QTest::mouseClick(button(window, "Abbrechen"), Qt::LeftButton);
        });
        QVERIFY(!dialog.run(pedalo));
        QVERIFY(!pedalo.date.isValid());
        answerNextModal([](QWidget* window) {
            QTest::mouseClick(button(window, "&OK"), Qt::LeftButton);
        });
        QVERIFY(dialog.run(pedalo));
        QCOMPARE(pedalo.date, QDate(2026, 12, 14));
        Clock::setFixed(QDateTime());
    }

    void formsButtonAsksForTheTemplateEditor()
    {
        TournamentSettings pedalo = settings();
        TournamentDialog dialog(programEnvironment(), currentScriptedPrompter());
        QSignalSpy requests(&dialog, &TournamentDialog::editTemplatesRequested);
        // Captured by reference, because the state right after the click has to be judged once run
        // has returned.
        bool stillOpen = false;
        answerNextModal([&](QWidget* window) {
            auto* tabs = window->findChild<QTabWidget*>();
            QVERIFY(tabs);
            // The button sits on the last tab; its page must be the current one for the click to
            // reach a visible widget.
            tabs->setCurrentIndex(tabs->count() - 1);
            QPushButton* edit = button(window, "  Formulare bearbeiten");
            QVERIFY(edit);
            QTest::mouseClick(edit, Qt::LeftButton);
            stillOpen = window->isVisible();
        });
        // Asking for the editor is not an OK: run returns false, the signal comes once, and the
        // click itself leaves the window open.
        QVERIFY(!dialog.run(pedalo));
        QCOMPARE(requests.count(), 1);
        QVERIFY(stillOpen);
    }
};

QTEST_MAIN(TestTournamentDialog)
#include "TestTournamentDialog.moc"
