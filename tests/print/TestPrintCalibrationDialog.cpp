#include "print/certificate/PrintCalibration.h"
#include "print/gui/PrintCalibrationDialog.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The print-position dialog, worked by keyboard only.
class TestPrintCalibrationDialog : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;

    static void typeInto(QWidget* field, const QString& text)
    {
        // Selects the old value first, so that the typed text replaces it instead of being added
        // to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
    }
    void cleanupTestCase() { delete m_home; }

    void offsetsAreTypedAndStoredForTheChosenPrinter()
    {
        // Gives "Tinte" an offset in advance, while the dialog opens on "Laser". The values 1 and
        // 2 can therefore appear only after the printer is changed.
        PrintCalibration::rememberOffset(programEnvironment(), "Tinte", QPointF(1, 2));
        PrintCalibrationDialog dialog(programEnvironment(), {"Laser", "Tinte"}, "Laser", nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(unnamedControls({&dialog}), QString());
        auto* right = dialog.findChild<QDoubleSpinBox*>("rightBox");
        auto* down = dialog.findChild<QDoubleSpinBox*>("downBox");
        QCOMPARE(right->decimals(), 1);
        QCOMPARE(right->minimum(), -20.0);
        QCOMPARE(down->maximum(), 20.0);

        // Alt+D reaches the printer list; the other printer shows its stored offsets.
        QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
        auto* printer = dialog.findChild<QComboBox*>("printerBox");
        QCOMPARE(QApplication::focusWidget(), printer);
        QTest::keyClick(printer, Qt::Key_Down);
        QCOMPARE(dialog.printerName(), QString("Tinte"));
        QCOMPARE(dialog.offsetMm(), QPointF(1, 2));

        QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), right);
        // The numbers are typed with a decimal comma, so the boxes have to work with a locale that
        // uses one; "2,5" is read as 2.5.
        typeInto(right, "2,5");
        QTest::keyClick(right, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), down);
        typeInto(down, "-1,3");

        QString testPrinter;
        QPointF testOffset;
        // Replaces the printing of the test page and keeps its arguments, so no printer is needed.
        dialog.printTestPage = [&](const QString& name, QPointF offset) {
            testPrinter = name;
            testOffset = offset;
        };
        // A mnemonic clicks its button once the press has been shown.
        QTest::keyClick(&dialog, Qt::Key_T, Qt::AltModifier);
        // Waits for the delayed click; an immediate comparison would still see an empty name.
        QTRY_COMPARE(testPrinter, QString("Tinte"));
        QCOMPARE(testOffset, QPointF(2.5, -1.3));
        // The test page stores nothing; Enter does.
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Tinte"), QPointF(1, 2));
        QTest::keyClick(down, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Tinte"), QPointF(2.5, -1.3));
        // An offset belongs to one printer: "Laser" has none stored and gets the zero point.
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Laser"), QPointF());
    }

    // Without a printer nothing can be set: the dialog says why its controls are disabled, and
    // Enter or Escape closes it.
    void withoutAPrinterTheDialogSaysWhy()
    {
        PrintCalibrationDialog dialog(programEnvironment(), {}, QString(), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* notice = dialog.findChild<QLabel*>("noPrinterLabel");
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(),
            QString("Es ist kein Drucker eingerichtet. Sobald das Betriebssystem einen Drucker "
                    "kennt, lässt sich hier seine Druckposition einstellen."));
        for (const char* name : {"printerBox", "rightBox", "downBox", "testPageButton"})
            QVERIFY2(!dialog.findChild<QWidget*>(name)->isEnabled(), name);
        QCOMPARE(unnamedControls({&dialog}), QString());
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(focused);
        QCOMPARE(focused->text(), QString("&Abbrechen"));
        QTest::keyClick(focused, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    void escapeStoresNothing()
    {
        PrintCalibrationDialog dialog(programEnvironment(), {"Laser"}, "Laser", nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* right = dialog.findChild<QDoubleSpinBox*>("rightBox");
        // The right offset has the focus when the dialog opens, so typing can start without a
        // mnemonic.
        QCOMPARE(QApplication::focusWidget(), right);
        typeInto(right, "4");
        QTest::keyClick(right, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The typed 4 is dropped with the dialog, and the offset is still the zero point.
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Laser"), QPointF());
    }
};

QTEST_MAIN(TestPrintCalibrationDialog)
#include "TestPrintCalibrationDialog.moc"
