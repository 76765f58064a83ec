/*
 * Drives the dialog through answerNextModal() callbacks, registered before run() because run()
 * blocks until the dialog closes. One test compares its labels, sizes and defaults, the other
 * types into it and closes it in three ways.
 */
#include "print/gui/TextFieldDialog.h"
#include "support/AccessibilityCheck.h"
#include "support/ModalAnswer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The correction of one certificate text.
class TestTextFieldDialog : public QObject
{
    Q_OBJECT

private slots:
    void showsTitleTextAndNote()
    {
        TextFieldDialog dialog;
        dialog.setTitle("Textfeld:  MName");
        dialog.setText("Kim Adler");
        // Replaced by the callback; if the dialog never appeared, the comparison with an empty
        // string at the end fails.
        QString unnamed = "(not shown)";
        answerNextModal([&](QWidget*) { unnamed = unnamedControls({&dialog}); });
        QVERIFY(!dialog.run());
        QCOMPARE(dialog.windowTitle(), " Daten ändern");
        QCOMPARE(dialog.minimumSize(), QSize(400, 260));
        QCOMPARE(dialog.findChild<QLabel*>("titleLabel")->text(), "Textfeld:  MName");
        QCOMPARE(dialog.findChild<QLabel*>("noteLabel")->text(),
                 "Änderung gilt nur für den folgenden Druck\nund wird nicht gespeichert");
        const QFont font = dialog.findChild<QPlainTextEdit*>("textEdit")->font();
        QVERIFY(font.bold());
        QCOMPARE(font.pointSize(), 10);
        QVERIFY(dialog.findChild<QPushButton*>("okButton")->isDefault());
        QCOMPARE(dialog.findChild<QPushButton*>("cancelButton")->text(), "Abbrechen");
        QCOMPARE(unnamed, QString());
    }

    void typingContinuesAtTheEnd_data()
    {
        QTest::addColumn<QString>("close"); // "ok", "cancel" or "escape"
        QTest::addColumn<bool>("result");
        QTest::newRow("OK") << "ok" << true;
        QTest::newRow("Abbrechen") << "cancel" << false;
        QTest::newRow("Esc") << "escape" << false;
    }
    void typingContinuesAtTheEnd()
    {
        QFETCH(QString, close);
        QFETCH(bool, result);
        TextFieldDialog dialog;
        dialog.setText("Zeit: 12 s");
        answerNextModal([&](QWidget*) {
            // Only the active window has a focus widget, so without this wait focusWidget() could
            // be null and there would be nothing to type into.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QWidget* focus = QApplication::focusWidget();
            QCOMPARE(focus, dialog.findChild<QPlainTextEdit*>("textEdit"));
            // No cursor key is sent first, so " 5" lands behind "Zeit: 12 s" only if the dialog
            // itself put the cursor at the end.
            QTest::keyClicks(focus, " 5");
            if (close == "escape")
                QTest::keyClick(focus, Qt::Key_Escape);
            else
                dialog.findChild<QPushButton*>(close + "Button")->click();
        });
        QCOMPARE(dialog.run(), result);
        // The typed text is kept after Abbrechen and Esc too, so a caller must go by the result of
        // run().
        QCOMPARE(dialog.text(), "Zeit: 12 s 5");
    }
};

QTEST_MAIN(TestTextFieldDialog)
#include "TestTextFieldDialog.moc"
