#include "app/MainWindow.h"
#include "app/WindowPlacement.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
    }
    void cleanupTestCase() { delete m_home; }

    // Installations keep the main window's placement under the name it was stored with, whatever
    // the window class is called now.
    void mainWindowFindsAPlacementStoredBeforeTheRename()
    {
        QWidget earlier;
        earlier.setGeometry(120, 90, 700, 520);
        const QByteArray geometry = earlier.saveGeometry();
        {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Larkwell Software", "Pedalo");
            settings.clear();
            settings.setValue("Ansicht/frmMain", geometry);
        }
        // On Unix the native user settings lie under .config in the home directory, so this path
        // also shows that the isolated home is in use.
        const QString file = m_home->path() + "/.config/Larkwell Software/Pedalo.conf";
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(stored.readAll().contains("[Ansicht]\nfrmMain=@ByteArray("));
        stored.close();

        ScriptedPrompter prompter;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        QCOMPARE(window.geometry().size(), QSize(700, 520));
        window.close();
        // Opened after close() to see what closing wrote: the old key is still there and no second
        // one was added.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Larkwell Software", "Pedalo");
        QVERIFY(settings.contains("Ansicht/frmMain"));
        QVERIFY(!settings.contains("Ansicht/mainWindow"));
    }

    // The first start, with nothing stored: a share of the screen, not the size the window was built with.
    void firstStartTakesAShareOfTheScreen()
    {
        {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Larkwell Software", "Pedalo");
            settings.clear();
        }
        ScriptedPrompter prompter;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(window.geometry().size(), QSize(available.width() * 4 / 5, available.height() * 4 / 5));
        QCOMPARE(window.geometry().center(), available.center());
        window.close();
    }

    void firstPlacement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("1366 x 800") << QRect(0, 0, 1366, 800) << QRect(137, 80, 1092, 640);
        QTest::newRow("panel at the top") << QRect(0, 27, 1366, 741) << QRect(137, 102, 1092, 592);
        QTest::newRow("right-hand monitor") << QRect(1920, 0, 1920, 1080) << QRect(2112, 108, 1536, 864);
        QTest::newRow("small screen: the minimum") << QRect(0, 0, 600, 360) << QRect(50, 30, 500, 300);
        QTest::newRow("tiny screen: never larger") << QRect(0, 0, 400, 250) << QRect(0, 0, 400, 250);
    }
    void firstPlacement()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::firstPlacement(available, QSize(500, 300)), expected);
    }

    void windowIsKeptOnScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1280, 800);
        QTest::newRow("inside") << QRect(100, 50, 640, 480) << QRect(100, 50, 640, 480);
        // x = 1500 lies beyond the 1280 wide screen, so x becomes 0 while y stays 50. The row
        // "below screen" does the same for y: 900 becomes 0 and x stays 100.
        QTest::newRow("second monitor") << QRect(1500, 50, 640, 480) << QRect(0, 50, 640, 480);
        QTest::newRow("left of screen") << QRect(-300, 50, 640, 480) << QRect(0, 50, 640, 480);
        QTest::newRow("below screen") << QRect(100, 900, 640, 480) << QRect(100, 0, 640, 480);
        // A window wider than the screen is cut from 2000 to 1280 and put at the origin, although
        // y = 50 would have fitted.
        QTest::newRow("too wide") << QRect(100, 50, 2000, 480) << QRect(0, 0, 1280, 480);
    }

    void windowIsKeptOnScreen()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::keptOnScreen(window, QRect(0, 0, 1280, 800)), expected);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "TestWindowPlacement.moc"
