#pragma once

#include "status/BrowserDisplay.h"
#include "status/LiveDisplayContent.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class Prompter;
class QScreen;
class TournamentData;

// The live display ("Anzeige"): the result lists of chosen age groups, full screen on a second
// monitor or a projector, in type large enough to read from across the hall, paging by itself and
// following every save of this station. It is shown without taking the keyboard from the judges'
// windows; Escape (once it has been clicked) or a double click closes it.
class LiveDisplayWindow : public QWidget
{
    Q_OBJECT

public:
    // The rows a page holds on a screen of any height: the type grows with the screen.
    static constexpr int rowsPerScreen = 15;

    explicit LiveDisplayWindow(TournamentData& data, QWidget* parent = nullptr);

    // Asks what to show and where (dialogs on `parent`), then shows it, or closes the display.
    void choose(Prompter& prompter, QWidget* parent);
    // Shows the groups full screen on `screen`, a page every `seconds`, from their first page.
    void showOn(QScreen* screen, const QStringList& groups, int seconds);
    // Reads the content again, staying on the page shown where it still exists.
    void refresh();
    void showNextPage();

    const LiveDisplayContent& content() const { return m_content; }
    const QList<LiveDisplayContent::Page>& pages() const { return m_pages; }
    int pageIndex() const { return m_pageIndex; }
    int pagingInterval() const { return m_pageTimer.interval(); }
    // How often the content has been read, to tell that a burst of saves reads it once.
    int refreshCount() const { return m_refreshCount; }
    // Saves have come in that are not drawn yet.
    bool refreshPending() const { return m_refreshTimer.isActive(); }
    int rowsPerPage() const;
    // The same content for browsers, switched on in the dialog; it stops with the program.
    BrowserDisplay& browserDisplay() { return m_browserDisplay; }
    // The footer's note of where the lists are in a browser, for those in the hall with a phone;
    // empty while the browser display is off.
    QString browserNote() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The height of one row: the heading takes one and a half, the column captions and the
    // footer one each.
    qreal unit() const;
    void scheduleRefresh();
    void paginate();
    void rememberShownGroup();

    TournamentData& m_data;
    QStringList m_groups;
    LiveDisplayContent m_content;
    QList<LiveDisplayContent::Page> m_pages;
    int m_pageIndex = 0;
    // The group of the page shown, as the content named it before it was read again.
    QString m_shownGroup;
    int m_refreshCount = 0;
    QString m_failure;
    // The screen chosen: when it is unplugged the display closes rather than cover the judges'
    // windows on the screen that is left.
    QPointer<QScreen> m_chosenScreen;
    QTimer m_pageTimer;
    QTimer m_refreshTimer;
    BrowserDisplay m_browserDisplay;
};
