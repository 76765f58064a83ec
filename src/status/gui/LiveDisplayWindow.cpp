#include "LiveDisplayWindow.h"

#include "data/Participants.h"
#include "data/TournamentData.h"
#include "status/gui/LiveDisplayDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {
// White on black: a dark screen beside the course does not dazzle the riders or the hall, and
// the white type stands out on it as on a scoreboard. The heading is yellow, still far above the
// contrast large type needs.
const QColor background(Qt::black);
const QColor foreground(Qt::white);
const QColor headingColour(255, 221, 0);
const QColor stripe(38, 38, 38);
constexpr qreal headingUnits = 1.5;
constexpr qreal framingUnits = headingUnits + 2.0; // heading, column captions, footer

// Saves arrive one by one while a list is imported or recalculated: they are drawn together once
// the burst has passed.
constexpr int refreshDelayMs = 300;

// The columns as shares of the width: place, name, points, time.
struct Columns
{
    QRectF place, name, points, time;
};

Columns columnsOf(const QRectF& line)
{
    const qreal width = line.width();
    const auto part = [&](qreal from, qreal to) {
        return QRectF(line.left() + from * width, line.top(), (to - from) * width, line.height());
    };
    return {part(0.02, 0.11), part(0.14, 0.66), part(0.66, 0.83), part(0.83, 0.97)};
}
} // namespace

LiveDisplayWindow::LiveDisplayWindow(TournamentData& data, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_data(data)
    , m_browserDisplay(data)
{
    setObjectName(QStringLiteral("liveDisplayWindow"));
    setWindowTitle(QStringLiteral("Anzeige"));
    setAccessibleName(QStringLiteral("Anzeige"));
    // The judges go on typing in their windows while the display opens and pages.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::BlankCursor);

    connect(&m_pageTimer, &QTimer::timeout, this, &LiveDisplayWindow::showNextPage);
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(refreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &LiveDisplayWindow::refresh);
    connect(&m_data.participants(), &Participants::dataRefreshed, this, &LiveDisplayWindow::scheduleRefresh);
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        if (screen == m_chosenScreen)
            close();
    });
}

void LiveDisplayWindow::choose(Prompter& prompter, QWidget* parent)
{
    LiveDisplayDialog dialog(m_data, prompter, isVisible(), m_browserDisplay, parent);
    switch (dialog.execute()) {
    case LiveDisplayDialog::Choice::Show:
        showOn(dialog.chosenScreen(), dialog.settings().groups, dialog.settings().seconds);
        break;
    case LiveDisplayDialog::Choice::Stop:
        close();
        break;
    case LiveDisplayDialog::Choice::Cancel:
        break;
    }
}

void LiveDisplayWindow::showOn(QScreen* screen, const QStringList& groups, int seconds)
{
    m_groups = groups;
    m_chosenScreen = screen;
    if (screen && screen != this->screen()) {
        if (isVisible())
            hide();
        setScreen(screen);
    }
    if (screen)
        setGeometry(screen->geometry());
    m_pages.clear();
    m_pageIndex = 0;
    refresh();
    // Not showFullScreen(): it activates the window, and the keyboard would leave the judges.
    setWindowState(windowState() | Qt::WindowFullScreen);
    show();
    m_pageTimer.start(std::max(1, seconds) * 1000);
}

void LiveDisplayWindow::scheduleRefresh()
{
    // Not restarted by every save: a steady stream of saves still shows within the delay.
    if (isVisible() && !m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void LiveDisplayWindow::refresh()
{
    m_refreshTimer.stop();
    ++m_refreshCount;
    const PublicName::Names names
        = m_data.settings().publicFullNames ? PublicName::Names::Full : PublicName::Names::Abbreviated;
    QString error;
    std::optional<LiveDisplayContent> content
        = m_data.isOpen() ? LiveDisplayContent::generate(m_data.lists(), m_groups, names, &error) : std::nullopt;
    // What was shown stays while the participants cannot be read (a lock held by another station).
    if (!content) {
        m_failure = m_content.groups.isEmpty() ? QStringLiteral("Die Ergebnisse können gerade nicht gelesen werden.")
                                               : QString();
        update();
        return;
    }
    m_failure.clear();
    m_content = std::move(*content);
    paginate();
    update();
}

void LiveDisplayWindow::paginate()
{
    const bool wasShowing = !m_pages.isEmpty();
    const LiveDisplayContent::Page shown = m_pages.value(m_pageIndex);
    const QString shownGroup = wasShowing ? m_shownGroup : QString();
    m_pages = m_content.pages(rowsPerPage());
    // The same group and page, or the group's last page where it has become shorter.
    int index = 0;
    for (int i = 0; wasShowing && i < m_pages.size(); ++i) {
        if (m_content.groups[m_pages[i].group].name == shownGroup && m_pages[i].number <= shown.number)
            index = i;
    }
    m_pageIndex = index;
    rememberShownGroup();
}

void LiveDisplayWindow::rememberShownGroup()
{
    m_shownGroup = m_pages.isEmpty() ? QString() : m_content.groups.value(m_pages[m_pageIndex].group).name;
}

int LiveDisplayWindow::rowsPerPage() const
{
    return std::max(1, int(std::floor(height() / unit() - framingUnits + 0.001)));
}

qreal LiveDisplayWindow::unit() const
{
    return std::max(1.0, height() / (rowsPerScreen + framingUnits));
}

void LiveDisplayWindow::showNextPage()
{
    if (m_pages.isEmpty())
        return;
    m_pageIndex = (m_pageIndex + 1) % int(m_pages.size());
    rememberShownGroup();
    update();
}

void LiveDisplayWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), background);
    const qreal line = unit();
    const qreal margin = width() * 0.02;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(8, int(line * 0.72)));
    const auto write = [&](const QRectF& box, const QString& text, int alignment, const QColor& colour, bool bold) {
        QFont shown = font;
        shown.setBold(bold);
        painter.setFont(shown);
        painter.setPen(colour);
        painter.drawText(
            box, alignment | Qt::AlignVCenter, QFontMetrics(shown).elidedText(text, Qt::ElideRight, int(box.width())));
    };

    const QRectF body(margin, 0.0, width() - 2.0 * margin, height());
    if (m_pages.isEmpty()) {
        const QString text = !m_failure.isEmpty() ? m_failure : QStringLiteral("Keine Gruppe gewählt.");
        write(body, text, Qt::AlignHCenter, foreground, false);
        return;
    }
    const LiveDisplayContent::Page& page = m_pages[std::clamp(m_pageIndex, 0, int(m_pages.size()) - 1)];
    const LiveDisplayContent::Group& group = m_content.groups[page.group];

    QFont headingFont = font;
    headingFont.setPixelSize(std::max(10, int(line * headingUnits * 0.72)));
    headingFont.setBold(true);
    const QRectF heading(body.left(), 0.0, body.width(), line * headingUnits);
    painter.setFont(headingFont);
    painter.setPen(headingColour);
    painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, group.heading);
    write(heading, page.pageText(), Qt::AlignRight, headingColour, true);

    const QRectF captions(body.left(), heading.bottom(), body.width(), line);
    const Columns captionColumns = columnsOf(captions);
    write(captionColumns.place, QStringLiteral("Platz"), Qt::AlignRight, foreground, true);
    write(captionColumns.name, QStringLiteral("Name"), Qt::AlignLeft, foreground, true);
    write(captionColumns.points, QStringLiteral("Fehlerpunkte"), Qt::AlignHCenter, foreground, true);
    write(captionColumns.time, QStringLiteral("Zeit (s)"), Qt::AlignRight, foreground, true);
    painter.fillRect(QRectF(body.left(), captions.bottom() - 2.0, body.width(), 2.0), foreground);

    if (group.rows.isEmpty()) {
        write(QRectF(body.left(), captions.bottom(), body.width(), line * 2.0), QStringLiteral("Noch keine Ergebnisse"),
            Qt::AlignHCenter, foreground, false);
    }
    for (int i = 0; i < page.count; ++i) {
        const LiveDisplayContent::Row& row = group.rows[page.first + i];
        const QRectF box(body.left(), captions.bottom() + i * line, body.width(), line);
        if (i % 2 == 1)
            painter.fillRect(box, stripe);
        const Columns columns = columnsOf(box);
        write(columns.place, row.place, Qt::AlignRight, foreground, true);
        write(columns.name, row.name, Qt::AlignLeft, foreground, false);
        write(columns.points, row.points, Qt::AlignHCenter, foreground, false);
        write(columns.time, row.time, Qt::AlignRight, foreground, false);
    }

    const QString note = browserNote();
    if (!note.isEmpty()) {
        write(QRectF(body.center().x(), height() - line, body.width() / 2.0, line), note, Qt::AlignRight, headingColour,
            false);
    }
    if (group.waiting > 0) {
        const QRectF footer(body.left(), height() - line, note.isEmpty() ? body.width() : body.width() / 2.0, line);
        write(footer,
            group.waiting == 1 ? QStringLiteral("1 Teilnehmer ist noch nicht gefahren")
                               : QStringLiteral("%1 Teilnehmer sind noch nicht gefahren").arg(group.waiting),
            Qt::AlignLeft, foreground, false);
    }
}

QString LiveDisplayWindow::browserNote() const
{
    if (!m_browserDisplay.isListening())
        return {};
    return QStringLiteral("Im Browser: ") + LiveDisplayServer::urls(m_browserDisplay.server().port()).first();
}

void LiveDisplayWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LiveDisplayWindow::mouseDoubleClickEvent(QMouseEvent*)
{
    close();
}

void LiveDisplayWindow::hideEvent(QHideEvent* event)
{
    // A closed display neither pages nor reads.
    m_pageTimer.stop();
    m_refreshTimer.stop();
    QWidget::hideEvent(event);
}

void LiveDisplayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    paginate();
}
