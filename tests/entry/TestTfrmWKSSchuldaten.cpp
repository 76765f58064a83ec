/*
 * Drives a modal settings dialog by simulated input and checks what reaches the caller's TPedalo
 * after OK and after cancel. A test queues a lambda with answerNextModal and then calls Execute,
 * which blocks until the lambda has clicked a button. Widgets are looked up by object name, so a
 * renamed widget breaks the lookup. The last test goes through the main window's command instead
 * and reads the saved ini file back.
 */
#include "app/TKWProg.h"
#include "app/TfrmMain.h"
#include "data/TPedalo.h"
#include "entry/TfrmWKSSchuldaten.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestTfrmWKSSchuldaten : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;

    // Returns a new record by value, so edits in one test cannot leak into the next. The year
    // agrees with the date, which makes a later mismatch visible.
    TPedalo settings()
    {
        TPedalo pedalo;
        pedalo.IniFileName = m_home->path() + "/pedalo.ini";
        pedalo.Veranstalter = "Verkehrswacht";
        pedalo.PLZ = "50667";
        pedalo.Wettkampfdatum = QDate(2011, 5, 12);
        pedalo.Wettkampfjahr = 2011;
        return pedalo;
    }

private slots:
    void initTestCase() { m_home = new IsolatedHome; }
    void cleanupTestCase() { delete m_home; }

    void okCopiesTheValuesBack()
    {
        TPedalo pedalo = settings();
        TfrmWKSSchuldaten dialog;
        answerNextModal([](QWidget* window) {
            auto* plz = window->findChild<QLineEdit*>("edPLZ");
            QCOMPARE(plz->text(), QStringLiteral("50667"));
            QCOMPARE(plz->maxLength(), 8);
            QTest::keyClicks(window->findChild<QLineEdit*>("edOrt"), " Koeln ");
            window->findChild<QDateEdit*>("eWettkampfdatum")->setDate(QDate(2012, 6, 1));
            QCOMPARE(window->findChild<QLabel*>("lbWettkampfjahr")->text(), QStringLiteral("2012"));
            QTest::mouseClick(window->findChild<QPushButton*>("btOK"), Qt::LeftButton);
        });
        QVERIFY(dialog.Execute(pedalo));
        QCOMPARE(pedalo.Ort, QStringLiteral(" Koeln "));
        QCOMPARE(pedalo.Wettkampfdatum, QDate(2012, 6, 1));
        // The label already showed 2012 for the new date, yet the record keeps 2011: Execute does
        // not copy the year back.
        QCOMPARE(pedalo.Wettkampfjahr, 2011);
    }

    void cancelKeepsEverything()
    {
        TPedalo pedalo = settings();
        TfrmWKSSchuldaten dialog;
        answerNextModal([](QWidget* window) {
            window->findChild<QLineEdit*>("edName1")->setText("anders");
            QTest::mouseClick(window->findChild<QPushButton*>("btCancel"), Qt::LeftButton);
        });
        QVERIFY(!dialog.Execute(pedalo));
        QCOMPARE(pedalo.Veranstalter, QStringLiteral("Verkehrswacht"));
    }

    void missingDateShowsTodayAndIsStoredOnlyWithOk()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        TPedalo pedalo = settings();
        // An invalid date means that none is set. The dialog then offers the fixed day, but the
        // record takes it only through OK.
        pedalo.Wettkampfdatum = QDate();
        TfrmWKSSchuldaten dialog;
        answerNextModal([](QWidget* window) {
            QCOMPARE(window->findChild<QDateEdit*>("eWettkampfdatum")->date(), QDate(2026, 12, 14));
            QTest::mouseClick(window->findChild<QPushButton*>("btCancel"), Qt::LeftButton);
        });
        QVERIFY(!dialog.Execute(pedalo));
        QVERIFY(!pedalo.Wettkampfdatum.isValid());
        answerNextModal([](QWidget* window) {
            QTest::mouseClick(window->findChild<QPushButton*>("btOK"), Qt::LeftButton);
        });
        QVERIFY(dialog.Execute(pedalo));
        QCOMPARE(pedalo.Wettkampfdatum, QDate(2026, 12, 14));
        Clock::setFixed(QDateTime());
    }

    void mainWindowCommandSavesOnOk()
    {
        ScriptedPrompter prompter;
        ProgEnv() = TKWProg(m_home->executable());
        ProgEnv().BuildEnvironment();
        // The command takes no arguments and works on this global record, so it has to be filled
        // before the call.
        Pedalo() = settings();
        TfrmMain window;
        answerNextModal([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("eVANummer")->setText("V-17");
            QTest::mouseClick(dialog->findChild<QPushButton*>("btOK"), Qt::LeftButton);
        });
        window.acSchuldatenExecute();
        // Loading from disk proves the save itself; the untouched date QDate(2011, 5, 12) must be
        // written as 12.05.2011.
        IniFile written(m_home->path() + "/pedalo.ini");
        QVERIFY(written.load());
        QCOMPARE(written.readString("Pedalo", "Nummer"), QStringLiteral("V-17"));
        QCOMPARE(written.readString("Pedalo", "Wettkampfdatum"), QStringLiteral("12.05.2011"));
    }
};

QTEST_MAIN(TestTfrmWKSSchuldaten)
#include "TestTfrmWKSSchuldaten.moc"
