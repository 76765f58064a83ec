#include "ListPreviewWindow.h"

#include "platform/Prompter.h"
#include "platform/TextFields.h"
#include "print/gui/ListPrinter.h"
#include "print/gui/ReportPageWidget.h"
#include "print/gui/SystemPrinter.h"
#include "print/report/ReportPainter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

ListPreviewWindow::ListPreviewWindow(std::unique_ptr<ReportGenerator> generator, QWidget* parent)
    : QDialog(parent)
    , setDefaultPrinter(&SystemPrinter::setDefault)
    , m_generator(std::move(generator))
{
    setObjectName(QStringLiteral("listPreviewWindow"));
    setWindowTitle(QStringLiteral(" Druckvorschau"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(350, 150);
    runPrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        return dialog.exec() == QDialog::Accepted;
    };

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setFixedHeight(32);
    toolbar->setAutoFillBackground(true);
    QPalette white = toolbar->palette();
    white.setColor(QPalette::Window, Qt::white);
    toolbar->setPalette(white);
    auto* tools = new QHBoxLayout(toolbar);
    // The zoom buttons end 5 pixels before the right edge, 2 pixels apart.
    tools->setContentsMargins(2, 1, 5, 1);
    tools->setSpacing(2);
    const auto icon = [this](const char* theme, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QString::fromLatin1(theme), style()->standardIcon(fallback));
    };
    QToolButton* btClose = addButton(QStringLiteral("btClose"), icon("window-close", QStyle::SP_DialogCloseButton),
        QStringLiteral("Schließen"), QStringLiteral("Druckvorschau schließen ESC"));
    const QString print = QStringLiteral("Drucken");
    m_btPrint = addButton(QStringLiteral("btPrint"), icon("document-print", QStyle::SP_FileIcon), print, print);
    m_btPdf = addButton(QStringLiteral("btPdf"), icon("document-save-as", QStyle::SP_DialogSaveButton),
        QStringLiteral("PDF"), QStringLiteral("Liste als PDF-Datei speichern"));
    m_btPrior = addButton(QStringLiteral("btPrior"), icon("go-previous", QStyle::SP_ArrowLeft), QString(),
        QStringLiteral("vorherige Seite"));
    m_btNext = addButton(
        QStringLiteral("btNext"), icon("go-next", QStyle::SP_ArrowRight), QString(), QStringLiteral("nächste Seite"));
    for (QToolButton* button : {btClose, m_btPrint, m_btPdf, m_btPrior, m_btNext})
        tools->addWidget(button);
    tools->addStretch();
    QToolButton* btZoom100 = addButton(QStringLiteral("btZoom100"), icon("zoom-original", QStyle::SP_DesktopIcon),
        QString(), QStringLiteral("Zoom 100%"));
    QToolButton* btPageWidth
        = addButton(QStringLiteral("btPageWidth"), icon("zoom-fit-width", QStyle::SP_ToolBarHorizontalExtensionButton),
            QString(), QStringLiteral("Zoom: Seitenbreite"));
    QToolButton* btWholePage = addButton(QStringLiteral("btWholePage"),
        icon("zoom-fit-best", QStyle::SP_TitleBarMaxButton), QString(), QStringLiteral("Zoom: ganze Seite"));
    for (QToolButton* button : {btZoom100, btPageWidth, btWholePage})
        tools->addWidget(button);
    for (QToolButton* button : {m_btPrint, m_btPdf, m_btPrior, m_btNext})
        button->setVisible(false);

    m_page = new ReportPageWidget;
    m_page->setObjectName(QStringLiteral("pageView"));
    m_page->setReport(&m_generator->prepared());
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_page);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->viewport()->installEventFilter(this);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_pagesPanel = new QLabel(status);
    m_pagesPanel->setObjectName(QStringLiteral("pagesPanel"));
    m_pagesPanel->setFixedWidth(100);
    m_progressPanel = new QLabel(status);
    m_progressPanel->setObjectName(QStringLiteral("progressPanel"));
    m_progressPanel->setFixedWidth(50);
    status->addWidget(m_pagesPanel);
    status->addWidget(m_progressPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(status);

    connect(btClose, &QToolButton::clicked, this, &QDialog::close);
    connect(m_btPrint, &QToolButton::clicked, this, &ListPreviewWindow::btPrintClick);
    connect(m_btPdf, &QToolButton::clicked, this, &ListPreviewWindow::savePdf);
    connect(m_btPrior, &QToolButton::clicked, this, [this] { m_page->setPageNumber(m_page->pageNumber() - 1); });
    connect(m_btNext, &QToolButton::clicked, this, [this] { m_page->setPageNumber(m_page->pageNumber() + 1); });
    connect(btZoom100, &QToolButton::clicked, this, [this] { m_page->setZoom(100); });
    connect(btPageWidth, &QToolButton::clicked, this,
        [this] { m_page->setZoomMode(ReportPageWidget::ZoomMode::PageWidth); });
    connect(btWholePage, &QToolButton::clicked, this,
        [this] { m_page->setZoomMode(ReportPageWidget::ZoomMode::WholePage); });
    connect(m_generator.get(), &ReportGenerator::pageAvailable, this, &ListPreviewWindow::generatorPageAvailable);
    connect(m_generator.get(), &ReportGenerator::progress, this, &ListPreviewWindow::generatorProgress);
    // One page per turn of the event loop: the first page shows while the rest is generated.
    QTimer::singleShot(0, this, &ListPreviewWindow::generateStep);
}

ListPreviewWindow::~ListPreviewWindow() = default;

void ListPreviewWindow::showPreview(std::unique_ptr<ReportGenerator> generator, QWidget* parent)
{
    ListPreviewWindow preview(std::move(generator), parent);
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

QToolButton* ListPreviewWindow::addButton(
    const QString& name, const QIcon& icon, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return button;
}

void ListPreviewWindow::generateStep()
{
    if (m_generator->generateNextPage())
        QTimer::singleShot(0, this, &ListPreviewWindow::generateStep);
}

void ListPreviewWindow::generatorPageAvailable(int pages)
{
    m_pagesPanel->setText(QStringLiteral(" ") + countText(pages, QStringLiteral(" Seite"), QStringLiteral(" Seiten")));
    m_btPrint->setVisible(pages > 0);
    m_btPdf->setVisible(pages > 0);
    m_btPrior->setVisible(pages > 1);
    m_btNext->setVisible(pages > 1);
    m_page->pagesChanged();
}

void ListPreviewWindow::generatorProgress(int percent)
{
    m_progressPanel->setText(QString::number(percent) + QLatin1Char('%'));
}

bool ListPreviewWindow::printPages(QPrinter& printer, int copies)
{
    m_generator->generateAll();
    return ListPrinter::print(m_generator->prepared(), printer, copies);
}

void ListPreviewWindow::btPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    const QString before = printer.printerName();
    if (!runPrintDialog(printer))
        return;
    BusyCursor busy;
    if (printer.printerName() != before && printer.outputFormat() == QPrinter::NativeFormat)
        setDefaultPrinter(printer.printerName());
    const int copies = qMax(1, printer.copyCount());
    printPages(printer, copies);
}

void ListPreviewWindow::savePdf()
{
    const QString title = m_generator->prepared().title;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString fileName = prompter().chooseSaveFile(QStringLiteral("Liste als PDF-Datei speichern"),
        QDir(folder).filePath(title + QStringLiteral(".pdf")), QStringLiteral("PDF-Dateien (*.pdf)"));
    if (fileName.isEmpty())
        return;
    BusyCursor busy;
    m_generator->generateAll();
    QString error;
    if (!ReportPainter::writePdf(m_generator->prepared(), fileName, &error))
        prompter().error(QStringLiteral("Die PDF-Datei %1 konnte nicht gespeichert werden.\r\n%2")
                             .arg(QDir::toNativeSeparators(fileName), error));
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
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        m_page->setViewportSize(m_scroll->viewport()->size());
    return QDialog::eventFilter(watched, event);
}
