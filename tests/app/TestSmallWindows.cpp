/*
 * Checks the splash, password, wait and about windows from the outside: size, caption, colours,
 * label texts and what their buttons and keys lead to. Child widgets are looked up by object name,
 * so renaming one in a window breaks the cases here. Dialogs that block in a modal loop are
 * operated by a callback registered with answerNextModal before the call that opens them. The link
 * case uses a RecordingShell to see which address was opened.
 */
#include "app/AboutWindow.h"
#include "app/SplashWindow.h"
#include "platform/gui/PasswordDialog.h"
#include "platform/gui/WaitWindow.h"
#include "support/ModalAnswer.h"
#include "support/RecordingShell.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// A missing label gives a marker instead of a null access, so the failed comparison names it: for
// "titleLabel" the result is "<no titleLabel>".
QString labelText(const QWidget* window, const char* name)
{
    const auto* label = window->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Builds the about window with fixed texts shared by several cases. The flag false stands for an
// installation that is not portable, so the version line reads "Version 1.0.0".
std::unique_ptr<AboutWindow> aboutWindow()
{
    return std::make_unique<AboutWindow>(QStringLiteral("Pedalo"), AboutWindow::versionLine("1.0.0", false),
        QStringLiteral("https://www.larkwell-software.de/pedalo"),
        QStringLiteral("Copyright © 2026 Larkwell Software"));
}
} // namespace

class TestSmallWindows : public QObject
{
    Q_OBJECT

private slots:
    void windowsHaveTheirSizeAndCaption_data()
    {
        // The windows are created while the table is built and outlive this function. The shared
        // pointer lets the table and the fetched copy refer to one window and deletes it with the
        // last of them.
        QTest::addColumn<QSharedPointer<QWidget>>("window");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("caption");
        QTest::newRow("splash") << QSharedPointer<QWidget>(new SplashWindow(QStringLiteral("Pedalo")))
                                << QSize(464, 171) << QString();
        QTest::newRow("password") << QSharedPointer<QWidget>(new PasswordDialog) << QSize(327, 219)
                                  << QStringLiteral("Bitte Kennwort eingeben");
        QTest::newRow("wait") << QSharedPointer<QWidget>(new WaitWindow) << QSize(318, 90) << QString();
        // release() gives up the unique ownership, so the shared pointer becomes the sole owner
        // and the window is not deleted twice.
        QTest::newRow("about") << QSharedPointer<QWidget>(aboutWindow().release()) << QSize(494, 304)
                               << QStringLiteral(" Infos zum Programm");
    }

    void windowsHaveTheirSizeAndCaption()
    {
        QFETCH(QSharedPointer<QWidget>, window);
        QFETCH(QSize, size);
        QFETCH(QString, caption);
        // Showing the window applies its layout first, so the size read below is the one the user
        // gets.
        window->show();
        QCOMPARE(window->size(), size);
        // Minimum and maximum both equal to the size mean that the user cannot resize the window.
        QCOMPARE(window->minimumSize(), size);
        QCOMPARE(window->maximumSize(), size);
        QCOMPARE(window->windowTitle(), caption);
        // family() returns the requested name, not the font the system picked, so this holds even
        // where Arial is not installed.
        QCOMPARE(window->font().family(), QStringLiteral("Arial"));
    }

    void windowsShowTheirColours_data()
    {
        QTest::addColumn<QSharedPointer<QWidget>>("window");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("colour");
        // One splash window serves three rows; each row looks at another point of it.
        QSharedPointer<QWidget> splash(new SplashWindow(QStringLiteral("Pedalo")));
        QTest::newRow("splash strip") << splash << QPoint(40, 150) << QColor(255, 255, 0);
        QTest::newRow("splash panel") << splash << QPoint(300, 160) << QColor(Qt::white);
        // The row y = 0 is the topmost line of pixels, so this point tests the frame itself and
        // not the panel inside it.
        QTest::newRow("splash frame") << splash << QPoint(300, 0) << QColor(0, 0, 128);
        QSharedPointer<QWidget> password(new PasswordDialog);
        QTest::newRow("password band") << password << QPoint(2, 2) << QColor(0, 128, 192);
        QSharedPointer<QWidget> about(aboutWindow().release());
        // This row and the next enclose the right edge of the strip: at y = 280 the pixel x = 76
        // still has the strip's colour and x = 78 is already white.
        QTest::newRow("about strip") << about << QPoint(76, 280) << QColor(255, 177, 100);
        QTest::newRow("about panel") << about << QPoint(78, 280) << QColor(Qt::white);
        // The window is 318 by 90, so this point lies close to its lower left corner.
        QTest::newRow("wait panel") << QSharedPointer<QWidget>(new WaitWindow) << QPoint(4, 86)
                                    << QColor(Qt::white);
    }

    void windowsShowTheirColours()
    {
        QFETCH(QSharedPointer<QWidget>, window);
        QFETCH(QPoint, point);
        QFETCH(QColor, colour);
        // grab() renders the widget without it having to be shown. The point is given in widget
        // coordinates but read as an image pixel, which agree at a device pixel ratio of 1.
        QCOMPARE(window->grab().toImage().pixelColor(point), colour);
    }

    void splashShowsMakerTitleAndStartLine()
    {
        SplashWindow splash(QStringLiteral("Pedalo"));
        QCOMPARE(labelText(&splash, "makerLabel"), QStringLiteral("Larkwell Software"));
        QCOMPARE(labelText(&splash, "titleLabel"), QStringLiteral("Pedalo"));
        QCOMPARE(labelText(&splash, "startLabel"), QStringLiteral("Programm wird gestartet...."));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // A label without a picture returns a null pixmap, so this fails if the icon could not be
        // loaded.
        QVERIFY(!splash.findChild<QLabel*>(QStringLiteral("iconLabel"))->pixmap().isNull());
    }

    void passwordReturnsTypedTextOnOk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("explanation");
        // An empty text makes the dialog fall back to its standard explanation; the second row's
        // text must appear unchanged.
        QTest::newRow("standard explanation")
            << QString()
            << QStringLiteral("Die gewünschte Funktion ist nur für Personen mit entsprechender Berechtigung "
                              "verfügbar. Bitte geben Sie das gültige Kennwort ein.");
        QTest::newRow("own explanation") << QStringLiteral("Datenbank Turnier 2026") << "Datenbank Turnier 2026";
    }

    void passwordReturnsTypedTextOnOk()
    {
        QFETCH(QString, text);
        QFETCH(QString, explanation);
        // ask() returns only after the dialog has closed, so the callback has to be registered
        // before it. The checks inside run while the dialog is open, and the click on OK at the
        // end is what lets ask() return.
        answerNextModal([explanation](QWidget* modal) {
            QCOMPARE(labelText(modal, "titleLabel"), QStringLiteral("Administratorkennwort"));
            QCOMPARE(labelText(modal, "explanationLabel"), explanation);
            auto* field = modal->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
            // The password field has the focus from the start, so the user can type without
            // clicking first.
            QCOMPARE(modal->focusWidget(), field);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QTest::keyClicks(field, QStringLiteral("Geheim"));
            auto* ok = modal->findChild<QPushButton*>(QStringLiteral("okButton"));
            QCOMPARE(ok->text(), QStringLiteral("&OK"));
            QVERIFY(ok->isDefault());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QCOMPARE(PasswordDialog::ask(nullptr, QStringLiteral("Administratorkennwort"), text),
            std::optional<QString>(QStringLiteral("Geheim")));
    }

    // Enter must work like OK although no button is touched. Closing the window must give no value
    // even though text was typed, which keeps a cancelled prompt distinct from an entered
    // password.
    void passwordEnterAcceptsAndClosingCancels()
    {
        answerNextModal([](QWidget* modal) {
            QTest::keyClicks(modal->focusWidget(), QStringLiteral("abc"));
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(PasswordDialog::ask(nullptr, QStringLiteral("Programmkennwort"), {}),
            std::optional<QString>(QStringLiteral("abc")));

        answerNextModal([](QWidget* modal) {
            QTest::keyClicks(modal->focusWidget(), QStringLiteral("abc"));
            modal->close();
        });
        QCOMPARE(PasswordDialog::ask(nullptr, QStringLiteral("Programmkennwort"), {}), std::nullopt);
        // The plain prompt has no cancel button; the one that askForDatabase opens has.
        QVERIFY(!PasswordDialog().findChild<QPushButton*>(QStringLiteral("cancelButton")));
    }

    // The prompt for a protected database names it, says why the password is asked for, and
    // answers Enter with "Weiter" and Escape with "Abbrechen".
    void databasePasswordPrompt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<std::optional<QString>>("answer");
        // Both rows type the same password and differ in the final key, so Escape has to discard
        // text that is already in the field.
        QTest::newRow("Weiter") << int(Qt::Key_Return) << std::optional<QString>("Rad2026");
        QTest::newRow("Abbrechen") << int(Qt::Key_Escape) << std::optional<QString>();
    }

    void databasePasswordPrompt()
    {
        QFETCH(int, key);
        QFETCH(std::optional<QString>, answer);
        answerNextModal([key](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Pedalo"));
            QCOMPARE(labelText(modal, "titleLabel"), QStringLiteral("Datenbankkennwort"));
            QCOMPARE(labelText(modal, "databaseLabel"), QStringLiteral("Datenbank: Sportfest 2026"));
            QCOMPARE(labelText(modal, "explanationLabel"),
                QStringLiteral("Bitte geben Sie zum Öffnen der Datenbank das Kennwort ein, das zum Schutz der Daten "
                               "vergeben wurde."));
            auto* proceed = modal->findChild<QPushButton*>(QStringLiteral("okButton"));
            QCOMPARE(proceed->text(), QStringLiteral("Weiter"));
            QVERIFY(proceed->isDefault());
            QCOMPARE(
                modal->findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(), QStringLiteral("Abbrechen"));
            QTest::keyClicks(modal->focusWidget(), QStringLiteral("Rad2026"));
            // The column holds the key as an int, so it is cast back to the enumeration that
            // keyClick expects.
            QTest::keyClick(modal->focusWidget(), Qt::Key(key));
        });
        QCOMPARE(PasswordDialog::askForDatabase(nullptr, QStringLiteral("Pedalo"), QStringLiteral("Datenbankkennwort"),
                     QStringLiteral("Sportfest 2026")),
            answer);
    }

    void waitWindowShowsMessageBelowTitle()
    {
        WaitWindow wait;
        wait.setMessage(QStringLiteral("Datenbank wird geprüft"));
        QCOMPARE(labelText(&wait, "titleLabel"), QStringLiteral("Bitte warten!"));
        QCOMPARE(labelText(&wait, "messageLabel"), QStringLiteral("Datenbank wird geprüft"));
        QCOMPARE(wait.findChild<QLabel*>(QStringLiteral("titleLabel"))->palette().color(QPalette::WindowText),
            QColor(255, 0, 0));
        QVERIFY(wait.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(wait.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // With this attribute close() deletes the window. The one here lives on the stack and must
        // therefore not be closed.
        QVERIFY(wait.testAttribute(Qt::WA_DeleteOnClose));
    }

    void waitWindowIsCentredOnItsParent()
    {
        QWidget main;
        main.setGeometry(100, 80, 600, 400);
        main.show();
        // Allocated on the heap because the window deletes itself when closed; here it stays open
        // and is destroyed with its parent.
        auto* wait = new WaitWindow(&main);
        wait->show();
        // The wait window is frameless, so its geometry is its whole outline. It is compared with
        // the parent's outer frame, which includes a title bar where there is one.
        QCOMPARE(wait->geometry().center(), main.frameGeometry().center());
    }

    void versionLineMarksPortableInstallation_data()
    {
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("line");
        QTest::newRow("installed") << false << QStringLiteral("Version 1.0.0");
        // The portable flag adds " (P)" to the same version number.
        QTest::newRow("portable") << true << QStringLiteral("Version 1.0.0 (P)");
    }

    void versionLineMarksPortableInstallation()
    {
        QFETCH(bool, portable);
        QFETCH(QString, line);
        QCOMPARE(AboutWindow::versionLine(QStringLiteral("1.0.0"), portable), line);
    }

    void aboutShowsItsLines()
    {
        const auto about = aboutWindow();
        QCOMPARE(labelText(about.get(), "makerLabel"), QStringLiteral("Larkwell Software"));
        QCOMPARE(labelText(about.get(), "titleLabel"), QStringLiteral("Pedalo"));
        QCOMPARE(labelText(about.get(), "versionLabel"), QStringLiteral("Version 1.0.0"));
        QCOMPARE(labelText(about.get(), "linkLabel"), QStringLiteral("https://www.larkwell-software.de/pedalo"));
        QCOMPARE(labelText(about.get(), "copyrightLabel"), QStringLiteral("Copyright © 2026 Larkwell Software"));
        auto* ok = about->findChild<QPushButton*>(QStringLiteral("okButton"));
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
        QCOMPARE(ok->toolTip(), QStringLiteral("Fenster schließen"));
    }

    void aboutLinkOpensTheWebAddress()
    {
        // Records the opened address in urls, which is compared after the click.
        RecordingShell shell;
        const auto about = aboutWindow();
        about->show();
        auto* link = about->findChild<QLabel*>(QStringLiteral("linkLabel"));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // The hand cursor belongs to the link alone; the window around it keeps the arrow.
        QCOMPARE(about->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QVERIFY(link->font().bold() && link->font().underline());

        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(shell.urls, QList<QUrl> {QUrl(QStringLiteral("https://www.larkwell-software.de/pedalo"))});
        // The click also recolours the link, from the dark blue checked above to red.
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }

    void aboutOkCloses()
    {
        answerNextModal([](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        // The temporary window lives until the end of the whole expression, so it outlasts exec().
        // The callback's click on OK ends the modal loop with Accepted.
        QCOMPARE(aboutWindow()->exec(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestSmallWindows)
#include "TestSmallWindows.moc"
