#include "ListPreviewWindow.h"

#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"
#include "platform/TextFields.h"
#include "print/gui/PreviewParts.h"
#include "print/gui/PrinterSetup.h"
#include "print/gui/ReportPageWidget.h"
#include "print/gui/SystemPrinter.h"
#include "print/printer/PrinterOutput.h"
#include "print/report/ReportPainter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

ListPreviewWindow::ListPreviewWindow(
    ProgramEnvironment& environment, Prompter& prompter, std::unique_ptr<ReportGenerator> generator, QWidget* parent)
    : QDialog(parent)
    , setDefaultPrinter(&SystemPrinter::setDefault)
    , m_environment(environment)
    , m_prompter(prompter)
    , m_generator(std::move(generator))
{
    setObjectName(QStringLiteral("listPreviewWindow"));
    setWindowTitle(QStringLiteral(" Druckvorschau"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(350, 150);
    runPrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        PrinterSetup::offerPages(dialog, m_generator->pageCount());
        return dialog.exec() == QDialog::Accepted;
    };

    QHBoxLayout* tools = nullptr;
    // The zoom buttons end 5 pixels before the right edge, 2 pixels apart.
    QWidget* toolbar = PreviewParts::create(this, &tools);
    toolbar->setFixedHeight(32);
    const auto icon = [this](const char* theme, QStyle::StandardPixmap fallback) {
        return PreviewParts::icon(this, theme, fallback);
    };
    QToolButton* closeButton = addButton(QStringLiteral("closeButton"), icon("window-close", QStyle::SP_DialogCloseButton),
        QStringLiteral("Schließen"), QStringLiteral("Druckvorschau schließen ESC"));
    const QString print = QStringLiteral("Drucken");
    m_printButton = addButton(QStringLiteral("printButton"), PreviewParts::printIcon(), print, print);
    m_pdfButton = addButton(QStringLiteral("pdfButton"), icon("document-save-as", QStyle::SP_DialogSaveButton),
        QStringLiteral("PDF"), QStringLiteral("Liste als PDF-Datei speichern"));
    m_previousPageButton = addButton(QStringLiteral("previousPageButton"), icon("go-previous", QStyle::SP_ArrowLeft), QString(),
        QStringLiteral("vorherige Seite"));
    m_nextPageButton = addButton(
        QStringLiteral("nextPageButton"), icon("go-next", QStyle::SP_ArrowRight), QString(), QStringLiteral("nächste Seite"));
    for (QToolButton* button : {closeButton, m_printButton, m_pdfButton, m_previousPageButton, m_nextPageButton})
        tools->addWidget(button);
    tools->addStretch();
    QToolButton* zoom100Button = addButton(QStringLiteral("zoom100Button"), icon("zoom-original", QStyle::SP_DesktopIcon),
        QString(), QStringLiteral("Zoom 100%"));
    QToolButton* pageWidthButton
        = addButton(QStringLiteral("pageWidthButton"), icon("zoom-fit-width", QStyle::SP_ToolBarHorizontalExtensionButton),
            QString(), QStringLiteral("Zoom: Seitenbreite"));
    QToolButton* wholePageButton = addButton(QStringLiteral("wholePageButton"),
        icon("zoom-fit-best", QStyle::SP_TitleBarMaxButton), QString(), QStringLiteral("Zoom: ganze Seite"));
    for (QToolButton* button : {zoom100Button, pageWidthButton, wholePageButton})
        tools->addWidget(button);
    for (QToolButton* button : {m_printButton, m_pdfButton, m_previousPageButton, m_nextPageButton})
        button->setVisible(false);

    m_page = new ReportPageWidget;
    m_page->setObjectName(QStringLiteral("pageView"));
    m_page->setReport(&m_generator->prepared());
    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("Seitenansicht"));
    m_scroll->setWidget(m_page);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->viewport()->installEventFilter(this);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_pagePanel = new QLabel(status);
    m_pagePanel->setObjectName(QStringLiteral("pagePanel"));
    m_pagePanel->setMinimumWidth(110);
    m_pagesPanel = new QLabel(status);
    m_pagesPanel->setObjectName(QStringLiteral("pagesPanel"));
    m_pagesPanel->setFixedWidth(100);
    m_progressPanel = new QLabel(status);
    m_progressPanel->setObjectName(QStringLiteral("progressPanel"));
    m_progressPanel->setFixedWidth(50);
    status->addWidget(m_pagePanel);
    status->addWidget(m_pagesPanel);
    status->addWidget(m_progressPanel);

    PreviewParts::arrange(this, toolbar, m_scroll, status);

    connect(closeButton, &QToolButton::clicked, this, &QDialog::close);
    connect(m_printButton, &QToolButton::clicked, this, &ListPreviewWindow::printWithDialog);
    connect(m_pdfButton, &QToolButton::clicked, this, &ListPreviewWindow::savePdf);
    connect(m_previousPageButton, &QToolButton::clicked, this, [this] { m_page->setPageNumber(m_page->pageNumber() - 1); });
    connect(m_nextPageButton, &QToolButton::clicked, this, [this] { m_page->setPageNumber(m_page->pageNumber() + 1); });
    connect(zoom100Button, &QToolButton::clicked, this, [this] { m_page->setZoom(100); });
    connect(pageWidthButton, &QToolButton::clicked, this,
        [this] { m_page->setZoomMode(ReportPageWidget::ZoomMode::PageWidth); });
    connect(wholePageButton, &QToolButton::clicked, this,
        [this] { m_page->setZoomMode(ReportPageWidget::ZoomMode::WholePage); });
    connect(m_page, &ReportPageWidget::pageChanged, this, &ListPreviewWindow::showPageNumber);
    addKeys();
    // The page has the keyboard first, so that the arrow keys scroll it; Tab reaches the tool bar.
    m_scroll->setFocus();
    connect(m_generator.get(), &ReportGenerator::pageAvailable, this, &ListPreviewWindow::showPages);
    connect(m_generator.get(), &ReportGenerator::progress, this, &ListPreviewWindow::showProgress);
    // One page per turn of the event loop: the first page shows while the rest is generated.
    QTimer::singleShot(0, this, &ListPreviewWindow::generateNextPage);
}

ListPreviewWindow::~ListPreviewWindow() = default;

void ListPreviewWindow::showPreview(ProgramEnvironment& environment, Prompter& prompter,
    std::unique_ptr<ReportGenerator> generator, QWidget* parent)
{
    ListPreviewWindow preview(environment, prompter, std::move(generator), parent);
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

QToolButton* ListPreviewWindow::addButton(
    const QString& name, const QIcon& icon, const QString& caption, const QString& hint)
{
    return PreviewParts::button(this, name, icon, caption, hint);
}

void ListPreviewWindow::generateNextPage()
{
    // Going back to the event loop between pages lets painting and key presses have their turn.
    // The chain ends when the generator returns false, and because this window is the timer's
    // context object, a call still pending when the window is destroyed is dropped.
    if (m_generator->generateNextPage())
        QTimer::singleShot(0, this, &ListPreviewWindow::generateNextPage);
}

void ListPreviewWindow::showPages(int pages)
{
    m_pagesPanel->setText(QStringLiteral(" ") + countText(pages, QStringLiteral(" Seite"), QStringLiteral(" Seiten")));
    // One page is enough to print or save, but paging needs two: with 0 pages all four buttons are
    // hidden, with 1 the first two show, and from 2 on all of them.
    m_printButton->setVisible(pages > 0);
    m_pdfButton->setVisible(pages > 0);
    m_previousPageButton->setVisible(pages > 1);
    m_nextPageButton->setVisible(pages > 1);
    // The widget is told first, because showPageNumber reads the current page number back from it.
    m_page->pagesChanged();
    showPageNumber();
}

void ListPreviewWindow::showPageNumber()
{
    // The total is the generator's present count, so the text is refreshed as pages arrive and
    // also whenever the user changes the page. With no page the panel stays empty.
    const int pages = m_generator->pageCount();
    m_pagePanel->setText(pages > 0 ? QStringLiteral(" Seite %1 von %2").arg(m_page->pageNumber()).arg(pages) : QString());
}

// The keys reach the pages wherever the focus is, also in the scroll area, which would take the
// paging keys for itself. A key whose button is not shown yet (no page, one page) does nothing.
void ListPreviewWindow::addKeys()
{
    const auto addKey = [this](const QKeySequence& key, const std::function<void()>& command) {
        // The shortcut is a child of the window, which deletes it, and by default it works
        // throughout that window.
        connect(new QShortcut(key, this), &QShortcut::activated, this, command);
    };
    const auto whenShown = [](QToolButton* button) {
        return [button] {
            // isHidden() is true only for a button that was itself hidden, whereas isVisible()
            // would also depend on the window being shown. click() then takes the same path as the
            // mouse.
            if (!button->isHidden())
                button->click();
        };
    };
    addKey(Qt::Key_PageDown, whenShown(m_nextPageButton));
    addKey(Qt::Key_PageUp, whenShown(m_previousPageButton));
    // Home and End have no button to click, so they set the page directly. End goes to the page
    // count at that moment.
    addKey(Qt::Key_Home, [this] { m_page->setPageNumber(1); });
    addKey(Qt::Key_End, [this] { m_page->setPageNumber(m_generator->pageCount()); });
    addKey(Qt::Key_Plus, [this] { m_page->zoomIn(); });
    addKey(Qt::Key_Minus, [this] { m_page->zoomOut(); });
    addKey(Qt::CTRL | Qt::Key_P, whenShown(m_printButton));
    addKey(Qt::CTRL | Qt::Key_S, whenShown(m_pdfButton));
}

// A value of 45 is shown as "45%", and anything from 100 upwards as the word.
void ListPreviewWindow::showProgress(int percent)
{
    // "100%" beside the zoom read as a zoom factor; the end of the work says so in words.
    m_progressPanel->setText(percent >= 100 ? QStringLiteral("fertig") : QString::number(percent) + QLatin1Char('%'));
}

void ListPreviewWindow::printWithDialog()
{
    bool savePdfInstead = false;
    if (!PrinterSetup::printerInstalled(m_prompter, QStringLiteral("die Liste"), &savePdfInstead)) {
        if (savePdfInstead)
            savePdf();
        return;
    }
    {
        // The dialog offers the pages of the whole list.
        BusyCursor busy(m_prompter);
        m_generator->generateAll();
    }
    QPrinter printer(QPrinter::HighResolution);
    PrinterSetup::prepare(printer, m_environment, m_generator->prepared().title, m_generator->pageCount());
    const QString before = printer.printerName();
    if (!runPrintDialog(printer))
        return;
    CommandResult result;
    {
        BusyCursor busy(m_prompter);
        result = PrinterOutput::printList(
            m_generator->prepared(), printer, qMax(1, printer.copyCount()), PrinterSetup::chosenPages(printer));
    }
    m_prompter.show(result);
    // A printer that took the list becomes the default; one that refused it does not.
    if (result.succeeded() && printer.outputFormat() == QPrinter::NativeFormat && printer.printerName() != before) {
        setDefaultPrinter(printer.printerName());
        m_environment.run.printer = printer.printerName();
    }
}

void ListPreviewWindow::savePdf()
{
    const QString title = m_generator->prepared().title;
    const QString fileName = m_prompter.chooseSaveFile(QStringLiteral("Liste als PDF-Datei speichern"),
        m_environment.saveFolder() + title + QStringLiteral(".pdf"), QStringLiteral("PDF-Dateien (*.pdf)"));
    if (fileName.isEmpty())
        return;
    BusyCursor busy(m_prompter);
    m_generator->generateAll();
    QString error;
    if (ReportPainter::writePdf(m_generator->prepared(), fileName, m_environment.dataFolder(), &error))
        m_environment.rememberSaveFolder(fileName);
    else
        m_prompter.error(error);
}

void ListPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QDialog::keyPressEvent(event);
}

// The fitting zoom modes follow the visible area of the page.
bool ListPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport already has its new size when the resize event arrives. The event is passed on
    // to the base class rather than swallowed, so the viewport still handles its own resize.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        m_page->setViewportSize(m_scroll->viewport()->size());
    return QDialog::eventFilter(watched, event);
}
