#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "status/LiveDisplaySettings.h"
#include "status/gui/LiveDisplayDialog.h"
#include "status/gui/LiveDisplayWindow.h"
#include "support/AccessibilityCheck.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/TournamentHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <memory>

// The live display as a station runs it: chosen groups full screen, paging by itself, following
// saves without redrawing for every one of a burst, closed by Escape or a double click, and the
// choice of groups, screen and seconds remembered.
class TestLiveDisplayWindow : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<LiveDisplayWindow> m_display;

    static void rider(const QString& surname, const QString& sex, const QVariantHash& results = {})
    {
        QVariantHash values = results;
        values.insert(QStringLiteral("Geschlecht"), sex);
        values.insert(QStringLiteral("Jahrgang"), 2002);
        values.insert(QStringLiteral("Klasse"), QStringLiteral("4a"));
        QVERIFY(Tournament::add(tournamentData().table(), surname, QStringLiteral("Kim"), values));
    }
    // The page shown as "heading page".
    QString shownPage() const
    {
        const LiveDisplayContent::Page page = m_display->pages().value(m_display->pageIndex());
        return m_display->content().groups.value(page.group).heading + QLatin1Char(' ') + page.pageText();
    }
    void show(const QStringList& groups)
    {
        m_display->showOn(QGuiApplication::primaryScreen(), groups, 8);
        QVERIFY(QTest::qWaitForWindowExposed(m_display.get()));
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init()
    {
        m_home = new TournamentHome;
        m_prompter = std::make_unique<ScriptedPrompter>();
        QVERIFY(Tournament::createAndOpen(QStringLiteral("Turnier")));
        for (int i = 0; i < 20; ++i)
            rider(QStringLiteral("Weber%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("W"), {{"A1", i % 7}});
        rider(QStringLiteral("Huber"), QStringLiteral("M"), {{"A1", 1}});
        QVERIFY(tournamentData().lists().loadGroups().succeeded());
        m_display = std::make_unique<LiveDisplayWindow>(tournamentData());
    }
    void cleanup()
    {
        m_display.reset();
        m_prompter.reset();
        delete m_home;
        m_home = nullptr;
    }

    // Full screen with the type grown to the screen, so that every screen holds the same rows.
    void fillsTheScreen()
    {
        show({QStringLiteral("W 1")});
        QVERIFY(m_display->isFullScreen());
        QCOMPARE(m_display->geometry(), QGuiApplication::primaryScreen()->geometry());
        QCOMPARE(m_display->rowsPerPage(), LiveDisplayWindow::rowsPerScreen);
        QCOMPARE(m_display->pagingInterval(), 8000);
        QCOMPARE(m_display->windowTitle(), QStringLiteral("Anzeige"));
    }

    // Page after page of a group, then the next group, then from the start again.
    void pagesThroughTheGroups()
    {
        show({QStringLiteral("W 1"), QStringLiteral("M 1")});
        QStringList order;
        for (int turn = 0; turn < 4; ++turn) {
            order << shownPage();
            m_display->showNextPage();
        }
        QCOMPARE(order,
            QStringList({"Gruppe W 1 Seite 1 von 2", "Gruppe W 1 Seite 2 von 2", "Gruppe M 1 Seite 1 von 1",
                "Gruppe W 1 Seite 1 von 2"}));
        const LiveDisplayContent::Page second = m_display->pages().value(1);
        QCOMPARE(second.first, LiveDisplayWindow::rowsPerScreen);
        QCOMPARE(second.count, 20 - LiveDisplayWindow::rowsPerScreen);
    }

    // A burst of saves is drawn once when it has passed, with what the last save wrote; the page
    // shown stays.
    void followsSavesOncePerBurst()
    {
        show({QStringLiteral("W 1"), QStringLiteral("M 1")});
        m_display->showNextPage();
        m_display->showNextPage();
        QCOMPARE(shownPage(), QStringLiteral("Gruppe M 1 Seite 1 von 1"));
        const int before = m_display->refreshCount();
        for (int i = 0; i < 100; ++i)
            rider(QStringLiteral("Zander%1").arg(i), QStringLiteral("M"), {{"A2", 2}});
        QCOMPARE(m_display->refreshCount(), before);
        QVERIFY(m_display->refreshPending());
        QTRY_COMPARE(m_display->refreshCount(), before + 1);
        QCoreApplication::processEvents();
        QCOMPARE(m_display->refreshCount(), before + 1);
        QCOMPARE(m_display->content().groups.value(1).rows.size(), 101);
        QCOMPARE(shownPage(), QStringLiteral("Gruppe M 1 Seite 1 von 7"));
    }

    // The school's consent is read with every refresh.
    void fullNamesWithConsent()
    {
        show({QStringLiteral("M 1")});
        QCOMPARE(m_display->content().groups.value(0).rows.value(0).name, QStringLiteral("Kim H., 4a"));
        tournamentData().settings().publicFullNames = true;
        m_display->refresh();
        QCOMPARE(m_display->content().groups.value(0).rows.value(0).name, QStringLiteral("Kim Huber, 4a"));
    }

    // The display is shown without activating it, and neither paging nor following saves nor
    // being shown again takes the keyboard from the window the judges type in. (The offscreen
    // platform activates every window it shows, so the first showing is seen on a real screen.)
    void leavesTheFocusWithTheJudges()
    {
        QVERIFY(m_display->testAttribute(Qt::WA_ShowWithoutActivating));
        show({QStringLiteral("W 1")});
        QWidget judges;
        auto* edit = new QLineEdit(&judges);
        judges.show();
        judges.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&judges));
        edit->setFocus();
        m_display->showNextPage();
        rider(QStringLiteral("Zander"), QStringLiteral("W"), {{"A2", 2}});
        QTRY_COMPARE(m_display->content().groups.value(0).rows.size(), 21);
        m_display->showOn(QGuiApplication::primaryScreen(), {QStringLiteral("W 1")}, 8);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), &judges);
        QVERIFY(edit->hasFocus());
    }

    void closesByEscapeOrDoubleClick_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("double click") << false;
    }
    void closesByEscapeOrDoubleClick()
    {
        QFETCH(bool, escape);
        show({QStringLiteral("W 1")});
        if (escape)
            QTest::keyClick(m_display.get(), Qt::Key_Escape);
        else
            QTest::mouseDClick(m_display.get(), Qt::LeftButton);
        QVERIFY(!m_display->isVisible());
        // Closed, it reads nothing on later saves.
        const int before = m_display->refreshCount();
        rider(QStringLiteral("Zander"), QStringLiteral("M"), {{"A2", 2}});
        QCoreApplication::processEvents();
        QVERIFY(!m_display->refreshPending());
        QCOMPARE(m_display->refreshCount(), before);
    }

    // The choice is kept for this station and offered again; the groups not chosen stay unchosen.
    void dialogRemembersTheChoice()
    {
        answerNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<LiveDisplayDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Anzeige"));
            QCOMPARE(unnamedControls({dialog}), QString());
            QListWidget* groups = dialog->groupList();
            QCOMPARE(groups->count(), 2);
            // Nothing chosen yet: all groups.
            QCOMPARE(groups->item(0)->checkState(), Qt::Checked);
            QCOMPARE(groups->item(1)->checkState(), Qt::Checked);
            QCOMPARE(dialog->secondsBox()->value(), 8);
            QVERIFY(!dialog->fullNamesBox()->isChecked());
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("stopButton")));
            groups->item(0)->setCheckState(Qt::Unchecked); // "M 1"
            dialog->secondsBox()->setValue(5);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("showButton")), Qt::LeftButton);
        });
        m_display->choose(*m_prompter, nullptr);
        QVERIFY(m_display->isVisible());
        QCOMPARE(m_display->pagingInterval(), 5000);
        QCOMPARE(m_display->content().groups.size(), 1);
        QCOMPARE(m_display->content().groups[0].name, QStringLiteral("W 1"));

        const LiveDisplaySettings stored = LiveDisplaySettings::load(tournamentData().environment());
        QCOMPARE(stored.groups, QStringList({"W 1"}));
        QCOMPARE(stored.seconds, 5);
        QCOMPARE(stored.screen, QGuiApplication::screens().value(0)->name());
        QCOMPARE(stored.screenNumber, 1);

        // Offered again as chosen; cancelling changes nothing, and the open display may be ended.
        answerNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<LiveDisplayDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->groupList()->item(0)->checkState(), Qt::Unchecked);
            QCOMPARE(dialog->groupList()->item(1)->checkState(), Qt::Checked);
            QCOMPARE(dialog->secondsBox()->value(), 5);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        m_display->choose(*m_prompter, nullptr);
        QVERIFY(m_display->isVisible());
        answerNextModal([](QWidget* modal) {
            auto* stop = modal->findChild<QPushButton*>(QStringLiteral("stopButton"));
            QVERIFY(stop);
            QTest::mouseClick(stop, Qt::LeftButton);
        });
        m_display->choose(*m_prompter, nullptr);
        QVERIFY(!m_display->isVisible());
        QCOMPARE(LiveDisplaySettings::load(tournamentData().environment()).seconds, 5);
    }

    // No group chosen, nothing to show: the dialog does not offer to show it.
    void noGroupNoDisplay()
    {
        answerNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<LiveDisplayDialog*>(modal);
            QVERIFY(dialog);
            for (int row = 0; row < dialog->groupList()->count(); ++row)
                dialog->groupList()->item(row)->setCheckState(Qt::Unchecked);
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("showButton"))->isEnabled());
        });
        m_display->choose(*m_prompter, nullptr);
        QVERIFY(!m_display->isVisible());
    }

    // Full names are the tournament's consent, kept in its settings file.
    void consentIsKeptWithTheTournament()
    {
        answerNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<LiveDisplayDialog*>(modal);
            QVERIFY(dialog);
            dialog->fullNamesBox()->setChecked(true);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("showButton")), Qt::LeftButton);
        });
        m_display->choose(*m_prompter, nullptr);
        QCOMPARE(m_display->content().groups.value(0).rows.value(0).name, QStringLiteral("Kim Huber, 4a"));
        TournamentSettings reread;
        reread.iniFileName = tournamentData().settings().iniFileName;
        reread.load();
        QVERIFY(reread.publicFullNames);
        QCOMPARE(m_prompter->texts(), QStringList());
    }

    // "Auch im Browser zeigen" switches the browser display on at once, on the port given, and
    // shows where to find it; it follows the groups ticked, stays on when the dialog is
    // cancelled and listens no more once switched off. A port in use is said so and the box
    // stays unticked.
    void browserSwitchedInTheDialog()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::Any, 0));
        const int port = probe.serverPort();
        probe.close();
        BrowserDisplay& browser = m_display->browserDisplay();
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<LiveDisplayDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(unnamedControls({dialog}), QString());
            QVERIFY(!dialog->browserBox()->isChecked());
            QVERIFY(!dialog->addressLabel()->isVisibleTo(dialog));
            QCOMPARE(dialog->portBox()->value(), 8080);
            dialog->portBox()->setValue(port);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_R, Qt::AltModifier);
            // A button's key clicks it the way a mouse would, a moment later.
            QTRY_VERIFY(browser.isListening());
            QVERIFY(dialog->browserBox()->isChecked());
            QVERIFY(dialog->addressLabel()->isVisibleTo(dialog));
            QVERIFY2(dialog->addressLabel()->text().contains(QStringLiteral("http://localhost:%1/").arg(port)),
                qPrintable(dialog->addressLabel()->text()));
            QVERIFY(!dialog->qrCodeLabel()->pixmap().isNull());
            QVERIFY(!dialog->portBox()->isEnabled());
            dialog->groupList()->item(0)->setCheckState(Qt::Unchecked);
            QCOMPARE(browser.groups(), QStringList({"W 1"}));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        m_display->choose(*m_prompter, nullptr);
        QVERIFY(browser.isListening());
        QCOMPARE(int(browser.server().port()), port);
        // The display in the hall tells where to find the lists on a phone.
        QVERIFY2(m_display->browserNote().startsWith(QStringLiteral("Im Browser: http://")),
            qPrintable(m_display->browserNote()));
        QVERIFY(m_display->browserNote().endsWith(QStringLiteral(":%1/").arg(port)));
        // Nothing remembered: all groups again.
        QCOMPARE(browser.groups(), QStringList());
        QCOMPARE(LiveDisplaySettings::load(tournamentData().environment()).port, port);

        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<LiveDisplayDialog*>(modal);
            QVERIFY(dialog);
            QVERIFY(dialog->browserBox()->isChecked());
            QCOMPARE(dialog->portBox()->value(), port);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_R, Qt::AltModifier);
            QTRY_VERIFY(!browser.isListening());
            QVERIFY(!dialog->addressLabel()->isVisibleTo(dialog));
            QVERIFY(dialog->portBox()->isEnabled());
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        m_display->choose(*m_prompter, nullptr);
        QVERIFY(!browser.isListening());
        QCOMPARE(m_display->browserNote(), QString());

        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::Any, quint16(port)));
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<LiveDisplayDialog*>(modal);
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            const qsizetype shown = m_prompter->shown().size();
            QTest::keyClick(dialog->focusWidget(), Qt::Key_R, Qt::AltModifier);
            QTRY_COMPARE(m_prompter->shown().size(), shown + 1);
            QVERIFY(!dialog->browserBox()->isChecked());
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        m_display->choose(*m_prompter, nullptr);
        QVERIFY(!browser.isListening());
        QVERIFY2(m_prompter->last().text.startsWith(
                     QStringLiteral("Die Anzeige im Browser kann nicht gestartet werden.\rDer Port %1 ist schon belegt")
                         .arg(port)),
            qPrintable(m_prompter->last().text));
    }
};

QTEST_MAIN(TestLiveDisplayWindow)
#include "TestLiveDisplayWindow.moc"
