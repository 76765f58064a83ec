#include "data/TournamentData.h"
#include "status/gui/LiveDisplayDialog.h"
#include "status/gui/LiveDisplayWindow.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/TournamentHome.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The live display on a station with two screens, the main window on the first and a projector
// as the second: the display goes to the projector, and leaves when the projector is unplugged.
class TestLiveDisplayScreens : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_judges;
    std::unique_ptr<LiveDisplayWindow> m_display;

    static QScreen* screenNamed(const QString& name)
    {
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->name() == name)
                return screen;
        }
        return nullptr;
    }
    static QScreen* monitor() { return screenNamed(QStringLiteral("Monitor")); }
    static QScreen* projector() { return screenNamed(QStringLiteral("Beamer")); }

private slots:
    void init()
    {
        QVERIFY(monitor() && projector());
        m_home = new TournamentHome;
        m_prompter = std::make_unique<ScriptedPrompter>();
        QVERIFY(Tournament::createAndOpen(QStringLiteral("Turnier")));
        QVERIFY(Tournament::add(tournamentData().table(), QStringLiteral("Weber"), QStringLiteral("Anna"),
            {{"Geschlecht", "W"}, {"Jahrgang", 2002}, {"Klasse", "4b"}, {"A1", 1}}));
        QVERIFY(tournamentData().lists().loadGroups().succeeded());
        m_judges = std::make_unique<QWidget>();
        m_judges->setScreen(monitor());
        m_judges->show();
        m_display = std::make_unique<LiveDisplayWindow>(tournamentData(), m_judges.get());
    }
    void cleanup()
    {
        m_display.reset();
        m_judges.reset();
        m_prompter.reset();
        delete m_home;
        m_home = nullptr;
    }

    // Nothing remembered: the screen beside the judges' is offered, and the display fills it.
    void goesToTheSecondScreen()
    {
        answerNextModal([](QWidget* modal) {
            auto* screens = modal->findChild<QComboBox*>(QStringLiteral("screenBox"));
            QCOMPARE(screens->count(), 2);
            QVERIFY2(screens->currentText().contains(QStringLiteral("Beamer (1280 × 720)")),
                qPrintable(screens->currentText()));
            const int other = 1 - screens->currentIndex();
            QVERIFY2(screens->itemText(other).endsWith(QStringLiteral("Monitor (1366 × 768), mit dem Hauptfenster")),
                qPrintable(screens->itemText(other)));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("showButton")), Qt::LeftButton);
        });
        m_display->choose(*m_prompter, m_judges.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_display.get()));
        QCOMPARE(m_display->screen(), projector());
        QCOMPARE(m_display->geometry(), projector()->geometry());
        // The type follows the projector's height: the same rows fit.
        QCOMPARE(m_display->rowsPerPage(), LiveDisplayWindow::rowsPerScreen);
        QCOMPARE(m_display->content().groups.value(0).rows.value(0).name, QStringLiteral("Anna W., 4b"));
    }

    // A projector unplugged takes the display with it: the screen left to the judges stays theirs.
    void closesWhenItsScreenIsUnplugged()
    {
        m_display->showOn(projector(), {QStringLiteral("W 1")}, 8);
        QVERIFY(QTest::qWaitForWindowExposed(m_display.get()));
        emit qApp->screenRemoved(monitor());
        QVERIFY(m_display->isVisible());
        emit qApp->screenRemoved(projector());
        QVERIFY(!m_display->isVisible());
    }
};

// Two screens of different sizes, before the application starts.
int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
        {"name": "Monitor", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "Beamer", "x": 1366, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication application(argc, argv);
    TestLiveDisplayScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestLiveDisplayScreens.moc"
