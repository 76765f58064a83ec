#include "data/TournamentData.h"
#include "dbadmin/gui/SelectDatabaseDialog.h"
#include "environment/ProgramEnvironment.h"
#include "support/ModalAnswer.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTreeWidget>

// "Turnier auswählen" with the server several stations share: the fields typed by keyboard, the
// server's tournaments listed, one opened; a list never stays beside an address it is not of.
class TestServerSelection : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

    static ServerAddress address()
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), "pedalo_auswahl", server.superuser()};
    }

    static QStringList names(QWidget* dialog)
    {
        auto* tree = dialog->findChild<QTreeWidget*>("databaseList");
        QStringList result;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            result << tree->topLevelItem(i)->text(0);
        return result;
    }

    // Types the address as a user would: each field reached by its label's key.
    static void typeAddress(QWidget* dialog, const ServerAddress& typed)
    {
        const auto retype = [dialog](Qt::Key key, const char* field, const QString& text) {
            QTest::keyClick(dialog, key, Qt::AltModifier);
            auto* edit = dialog->findChild<QLineEdit*>(field);
            QCOMPARE(QApplication::focusWidget(), edit);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        retype(Qt::Key_S, "serverHostEdit", typed.host);
        auto* port = dialog->findChild<QSpinBox*>("serverPortEdit");
        QTest::keyClick(dialog, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), port);
        port->setValue(typed.port);
        retype(Qt::Key_B, "serverDatabaseEdit", typed.database);
        retype(Qt::Key_U, "serverUserEdit", typed.user);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE pedalo_auswahl", &error), qPrintable(error));
        m_home = new TournamentHome;
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(tournamentData().createServerDatabase(address(), "Hallenturnier", QDate(2026, 6, 12))));
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        programEnvironment().run.onServer = false;
        delete m_home;
    }

    void serverTournamentIsChosenByKeyboard()
    {
        ScriptedPrompter prompter;
        programEnvironment().run.onServer = false;
        programEnvironment().server = {};
        answerNextModal([](QWidget* dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QVERIFY(!dialog->findChild<QWidget*>("serverAddressBox")->isVisible());
            // A button's key clicks it as the mouse would, a moment later.
            QTest::keyClick(dialog, Qt::Key_R, Qt::AltModifier);
            QTRY_VERIFY(dialog->findChild<QRadioButton*>("serverSourceButton")->isChecked());
            QVERIFY(dialog->findChild<QWidget*>("serverAddressBox")->isVisible());
            QVERIFY(names(dialog).isEmpty());
            typeAddress(dialog, address());
            QTest::keyClick(dialog, Qt::Key_V, Qt::AltModifier);
            QTRY_COMPARE(names(dialog), QStringList {"Hallenturnier"});
            auto* tree = dialog->findChild<QTreeWidget*>("databaseList");
            QCOMPARE(QApplication::focusWidget(), tree);
            // Chosen already, as in the data folder's list: Enter opens it.
            QCOMPARE(tree->selectedItems().size(), 1);
            QTest::keyClick(tree, Qt::Key_Return);
        });
        SelectDatabaseDialog::selectDatabase(tournamentData(), prompter, nullptr);
        QVERIFY(tournamentData().isOpen());
        QCOMPARE(programEnvironment().run.onServer, true);
        QCOMPARE(programEnvironment().server, address());
        QCOMPARE(programEnvironment().run.databaseName, QStringLiteral("Hallenturnier"));
        QCOMPARE(tournamentData().settings().date, QDate(2026, 6, 12));

        // Next time the dialog starts on the server, its tournaments listed at once.
        answerNextModal([](QWidget* dialog) {
            QVERIFY(dialog->findChild<QRadioButton*>("serverSourceButton")->isChecked());
            QCOMPARE(names(dialog), QStringList {"Hallenturnier"});
            QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        SelectDatabaseDialog::selectDatabase(tournamentData(), prompter, nullptr);
        QVERIFY(tournamentData().isOpen());
    }

    // The hint in the "Server" field is read whole when the dialog opens at its own width.
    void serverHintFitsTheField()
    {
        ScriptedPrompter prompter;
        answerNextModal([](QWidget* dialog) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QTest::keyClick(dialog, Qt::Key_R, Qt::AltModifier);
            QTRY_VERIFY(dialog->findChild<QWidget*>("serverAddressBox")->isVisible());
            auto* host = dialog->findChild<QLineEdit*>("serverHostEdit");
            QVERIFY(host->parentWidget()->contentsRect().contains(host->geometry()));
            QStyleOptionFrame frame;
            frame.initFrom(host);
            frame.lineWidth = host->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, host);
            const QRect text = host->style()->subElementRect(QStyle::SE_LineEditContents, &frame, host);
            const int needed = host->fontMetrics().horizontalAdvance(host->placeholderText());
            QVERIFY2(text.width() - 4 >= needed, qPrintable(QString("%1 < %2").arg(text.width() - 4).arg(needed)));
            QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        SelectDatabaseDialog::selectDatabase(tournamentData(), prompter, nullptr);
    }

    void listGoesWithTheAddressItIsOf()
    {
        ScriptedPrompter prompter;
        answerNextModal([](QWidget* dialog) {
            QCOMPARE(names(dialog), QStringList {"Hallenturnier"});
            auto* host = dialog->findChild<QLineEdit*>("serverHostEdit");
            QVERIFY(host->parentWidget()->contentsRect().contains(host->geometry()));
            host->setFocus();
            QTest::keyClick(host, Qt::Key_End);
            QTest::keyClick(host, Qt::Key_X);
            QVERIFY(names(dialog).isEmpty());
            QVERIFY(!dialog->findChild<QPushButton*>("okButton")->isEnabled());
            QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        SelectDatabaseDialog::selectDatabase(tournamentData(), prompter, nullptr);
    }

    void badAddressIsToldAndNothingListed_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("told");
        QTest::newRow("no host") << ""
                                 << "Bitte geben Sie den Namen oder die Adresse des Servers ein.";
        QTest::newRow("no server there") << "/tmp/kein-server-hier"
                                         << "Server";
    }

    void badAddressIsToldAndNothingListed()
    {
        QFETCH(QString, host);
        QFETCH(QString, told);
        ScriptedPrompter prompter;
        answerNextModal([host](QWidget* dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto* edit = dialog->findChild<QLineEdit*>("serverHostEdit");
            edit->setText(host);
            QTest::mouseClick(dialog->findChild<QPushButton*>("connectButton"), Qt::LeftButton);
            QVERIFY(names(dialog).isEmpty());
            if (host.isEmpty())
                QCOMPARE(QApplication::focusWidget(), edit);
            QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        SelectDatabaseDialog::selectDatabase(tournamentData(), prompter, nullptr);
        QVERIFY(!prompter.shown().isEmpty());
        QVERIFY2(prompter.last().text.contains(told), qPrintable(prompter.last().text));
        // The tournament open before stays open.
        QVERIFY(tournamentData().isOpen());
    }
};

QTEST_MAIN(TestServerSelection)
#include "TestServerSelection.moc"
