#include "entry/gui/SearchDialog.h"
#include "support/AccessibilityCheck.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The search dialog as a screen reader and the keyboard reach it.
class TestSearchDialog : public QObject
{
    Q_OBJECT

private slots:
    void fieldIsNamed_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("no title yet") << ""
                                      << "Schüler-Nr. oder Name";
        QTest::newRow("the main window's title") << "Startnummer oder Namen eingeben"
                                                 << "Startnummer oder Namen eingeben";
    }
    void fieldIsNamed()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        SearchDialog dialog;
        if (!title.isEmpty())
            dialog.setTitle(title);
        QCOMPARE(unnamedControls({&dialog}), QString());
        QCOMPARE(accessibleName(dialog.findChild<QLineEdit*>("searchEdit")), name);
    }

    // The field has the focus; Tab reaches OK and Abbrechen; Enter confirms, Escape cancels.
    void keyboardReachesEveryControl_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("searchText");
        QTest::newRow("enter") << int(Qt::Key_Return) << true << "Zan";
        QTest::newRow("escape") << int(Qt::Key_Escape) << false << "";
    }
    void keyboardReachesEveryControl()
    {
        QFETCH(int, key);
        QFETCH(bool, confirmed);
        QFETCH(QString, searchText);
        SearchDialog dialog;
        dialog.setTitle("Startnummer oder Namen eingeben");
        QStringList reached;
        answerNextModal([&](QWidget* window) {
            QVERIFY(QTest::qWaitForWindowActive(window));
            auto* field = window->findChild<QLineEdit*>("searchEdit");
            QCOMPARE(QApplication::focusWidget(), field);
            QTest::keyClicks(field, "Zan");
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                reached.append(QApplication::focusWidget()->objectName());
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        });
        QCOMPARE(dialog.run(), confirmed);
        QCOMPARE(reached, QStringList({"okButton", "cancelButton", "searchEdit"}));
        QCOMPARE(dialog.searchText(), searchText);
    }
};

QTEST_MAIN(TestSearchDialog)
#include "TestSearchDialog.moc"
