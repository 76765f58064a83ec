/*
 * Builds a small modal dialog of fixed size whose texts are all handed in from outside, and makes
 * one of its labels behave like a link. The constructor places the labels beside a painted strip
 * and installs the dialog as event filter on the link label. A left click there reaches
 * eventFilter(), which colours the link and passes the stored address to the shell.
 * showForProgram() is the way in for callers with a program environment: it collects the texts and
 * blocks until the dialog is closed.
 */
#include "AboutWindow.h"

#include "app/ProgramLinks.h"
#include "environment/ProgramEnvironment.h"
#include "platform/gui/SmallWindow.h"
#include "platform/Shell.h"
#include "Version.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

AboutWindow::AboutWindow(const QString& title, const QString& versionLine, const QString& webAddress,
    const QString& copyright, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_webAddress(webAddress)
{
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(QStringLiteral(" Infos zum Programm"));
    setFixedSize(494, 304);
    setFont(SmallWindow::arial(13));
    SmallWindow::stripIcon(this);

    // The fixed size has to be set by now, as width() is read here. The local width hides the
    // method of the same name, hence this->width() here and for the button.
    const int left = SmallWindow::stripWidth + 20;
    const int width = this->width() - left - 16;
    SmallWindow::label(
        this, "makerLabel", QStringLiteral(PEDALO_MAKER), SmallWindow::arial(13, true, true), {left, 20, width, 18});
    SmallWindow::label(this, "titleLabel", title, SmallWindow::arial(30, true), {left, 44, width, 40});
    SmallWindow::label(this, "versionLabel", versionLine, SmallWindow::arial(13), {left, 100, width, 18});

    m_link = SmallWindow::label(this, "linkLabel", webAddress, SmallWindow::arial(13, true, true), {left, 128, width, 18});
    // Only the text is the link: the rest of the panel keeps the normal cursor.
    m_link->adjustSize();
    m_link->setCursor(Qt::PointingHandCursor);
    SmallWindow::setTextColour(m_link, SmallWindow::navy);
    // A QLabel has no click signal, so the dialog watches its mouse events.
    m_link->installEventFilter(this);

    SmallWindow::label(this, "copyrightLabel", copyright, SmallWindow::arial(13), {left, 156, width, 18});

    QPushButton* ok = SmallWindow::okButton(this);
    ok->setToolTip(QStringLiteral("Fenster schließen"));
    // In the 494 x 304 window this puts the button at 388, 258, leaving 16 pixels to the right and
    // below.
    ok->setGeometry(this->width() - 16 - 90, height() - 16 - 30, 90, 30);
}

QString AboutWindow::versionLine(const QString& version, bool portable)
{
    // "4.2" becomes "Version 4.2 (P)" for a portable installation, otherwise "Version 4.2".
    return QStringLiteral("Version ") + version + (portable ? QStringLiteral(" (P)") : QString());
}

void AboutWindow::paintEvent(QPaintEvent*)
{
    SmallWindow::paintStripPanel(this, QColor(255, 177, 100));
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openWebAddress();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A visited link turns red, so the user sees that the click was taken while the browser starts.
void AboutWindow::openWebAddress()
{
    SmallWindow::setTextColour(m_link, QColor(255, 0, 0));
    // repaint() draws the new colour before the shell is called; update() would wait until control
    // returns to the event loop.
    m_link->repaint();
    Shell::instance().openUrl(QUrl(m_webAddress));
}

void AboutWindow::showForProgram(const ProgramEnvironment& environment, QWidget* parent, const QString& title)
{
    const ProgramEnvironment& env = environment;
    AboutWindow window(title.isEmpty() ? env.programName : title, versionLine(env.version, env.portable),
        ProgramLinks::webAddress(), env.copyright, parent);
    window.exec();
}
