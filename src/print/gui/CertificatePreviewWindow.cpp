#include "CertificatePreviewWindow.h"

#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/TextFields.h"
#include "print/gui/CertificatePageView.h"
#include "print/certificate/PrintCalibration.h"
#include "print/gui/PreviewParts.h"
#include "print/gui/PrintCalibrationDialog.h"
#include "print/gui/PrinterSetup.h"
#include "print/gui/TextFieldDialog.h"
#include "print/printer/PrinterOutput.h"
#include "print/printer/PrinterQueue.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace {
// Added to the zoom for each wheel notch: 1.0 becomes 1.1.
constexpr double ZoomStep = 0.1;
}

CertificatePreviewWindow::CertificatePreviewWindow(ProgramEnvironment& environment, Prompter& prompter,
    std::vector<CertificatePage> pages, const QString& templateFile, QWidget* parent)
    : QDialog(parent)
    , m_environment(environment)
    , m_prompter(prompter)
    , m_pages(std::move(pages))
    , m_templateFile(templateFile)
{
    setObjectName(QStringLiteral("certificatePreviewWindow"));
    setWindowTitle(QStringLiteral(" Druckvorschau"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(550, 300);
    runPrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        PrinterSetup::offerPages(dialog, int(m_pages.size()));
        return dialog.exec() == QDialog::Accepted;
    };

    QHBoxLayout* tools = nullptr;
    QWidget* toolbar = PreviewParts::create(this, &tools);
    buildToolBar(tools);

    m_view = new CertificatePageView;
    m_view->setObjectName(QStringLiteral("pageView"));
    m_view->setPages(&m_pages);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_deletePageAction = new QAction(QStringLiteral("aktuelle Seite löschen"), m_view);
    m_deletePageAction->setObjectName(QStringLiteral("deletePageAction"));
    m_view->addAction(m_deletePageAction);
    connect(m_deletePageAction, &QAction::triggered, this, &CertificatePreviewWindow::deleteCurrentPage);
    connect(m_view, &CertificatePageView::objectClicked, this, &CertificatePreviewWindow::objectClicked);
    connect(m_view, &CertificatePageView::zoomWheelTurned, this, &CertificatePreviewWindow::zoomBy);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setAccessibleName(QStringLiteral("Druckvorschau"));
    m_scroll->setWidget(m_view);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &CertificatePreviewWindow::followScrolling);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_pagesPanel = new QLabel(status);
    m_pagesPanel->setObjectName(QStringLiteral("pagesPanel"));
    m_pagesPanel->setFixedWidth(110);
    m_templatePanel = new QLabel(status);
    m_templatePanel->setObjectName(QStringLiteral("templatePanel"));
    m_templatePanel->setMinimumWidth(50);
    status->addWidget(m_pagesPanel);
    status->addWidget(m_templatePanel, 1);

    PreviewParts::arrange(this, toolbar, m_scroll, status);

    m_view->setFocus();
    updateStatus();
}

void CertificatePreviewWindow::buildToolBar(QHBoxLayout* tools)
{
    const auto icon = [this](const char* theme, QStyle::StandardPixmap fallback) {
        return PreviewParts::icon(this, theme, fallback);
    };
    QToolButton* close = addButton("closeButton", icon("window-close", QStyle::SP_DialogCloseButton),
                                   QStringLiteral(" Schließen"), QStringLiteral("Fenster schließen [ESC]"));
    QToolButton* print = addButton("printButton", PreviewParts::printIcon(), QStringLiteral("Drucken"),
                                   QStringLiteral("Formular drucken"));
    QToolButton* calibrate = addButton("calibrateButton", icon("preferences-system", QStyle::SP_FileDialogInfoView),
                                       QStringLiteral("Druckposition"),
                                       QStringLiteral("Druckposition für vorgedruckte Formulare einstellen"));
    QToolButton* pdf = addButton("pdfButton", icon("document-save-as", QStyle::SP_DialogSaveButton),
                                 QStringLiteral("PDF"), QStringLiteral("Formular als PDF-Datei speichern"));
    m_editButton = addButton("editButton", icon("document-edit", QStyle::SP_FileDialogDetailedView), QString(),
                             QStringLiteral("Formular-Texte bearbeiten\n\nWenn dieser Schalter eingedrückt ist, \n"
                                            "können Sie Texte direkt in der Druckvorschau anklicken und ändern.\n\n"
                                            "Diese Änderung gilt nur für den nachfolgenden Druck\n"
                                            "und wird nicht gespeichert."));
    m_editButton->setCheckable(true);
    m_editButton->setAccessibleName(QStringLiteral("Formular-Texte bearbeiten"));
    QToolButton* zoom100 = addButton("zoom100Button", icon("zoom-original", QStyle::SP_DesktopIcon), QString(),
                                     QStringLiteral("Zoom 100%"));
    QToolButton* pageWidth = addButton("pageWidthButton",
                                       icon("zoom-fit-width", QStyle::SP_ToolBarHorizontalExtensionButton), QString(),
                                       QStringLiteral("Zoom Seitenbreite"));
    QToolButton* wholePage = addButton("wholePageButton", icon("zoom-fit-best", QStyle::SP_TitleBarMaxButton),
                                       QString(), QStringLiteral("Zoom ganze Seite"));

    // The zoom buttons end 5 pixels before the right edge, 2 pixels apart; the text-edit button
    // stands 5 pixels left of them.
    tools->addWidget(close);
    tools->addWidget(print);
    tools->addWidget(calibrate);
    tools->addWidget(pdf);
    tools->addStretch(1);
    tools->addWidget(m_editButton);
    tools->addSpacing(5 - tools->spacing());
    tools->addWidget(zoom100);
    tools->addWidget(pageWidth);
    tools->addWidget(wholePage);

    connect(close, &QToolButton::clicked, this, &QDialog::close);
    connect(print, &QToolButton::clicked, this, &CertificatePreviewWindow::print);
    connect(calibrate, &QToolButton::clicked, this, &CertificatePreviewWindow::calibratePrintPosition);
    connect(pdf, &QToolButton::clicked, this, &CertificatePreviewWindow::savePdf);
    connect(m_editButton, &QToolButton::toggled, this, &CertificatePreviewWindow::setEditMode);
    connect(zoom100, &QToolButton::clicked, this, [this] { m_view->setZoom(1.0); });
    connect(pageWidth, &QToolButton::clicked, this,
            [this] { m_view->setZoomMode(CertificatePageView::ZoomMode::PageWidth); });
    connect(wholePage, &QToolButton::clicked, this,
            [this] { m_view->setZoomMode(CertificatePageView::ZoomMode::WholePage); });
}

void CertificatePreviewWindow::showPages(ProgramEnvironment& environment, Prompter& prompter,
    std::vector<CertificatePage> pages, const QString& templateFile, QWidget* parent)
{
    // The window lives on the stack and exec blocks, so its pages, with whatever was changed in
    // them, are gone on return.
    CertificatePreviewWindow preview(environment, prompter, std::move(pages), templateFile, parent);
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

QToolButton* CertificatePreviewWindow::addButton(const char* name, const QIcon& icon, const QString& caption,
                                                 const QString& hint)
{
    return PreviewParts::button(this, QString::fromLatin1(name), icon, caption, hint);
}

void CertificatePreviewWindow::updateStatus()
{
    const int count = int(m_pages.size());
    m_pagesPanel->setText(QStringLiteral(" ") + countText(count, QStringLiteral(" Seite"), QStringLiteral(" Seiten")));
    m_templatePanel->setText(QStringLiteral("Formular:  ") + QFileInfo(m_templateFile).fileName());
    // Red when there are several pages to tell apart, dark blue for a single one.
    m_view->setActiveFrameColour(count == 1 ? QColor(0, 0, 128) : QColor(Qt::red));
    // Goes with the check in deleteCurrentPage: at least one page has to stay.
    m_deletePageAction->setEnabled(count > 1);
}

void CertificatePreviewWindow::deleteCurrentPage()
{
    // This method is public and can be called without the action, so the disabled action alone
    // would not keep the last page.
    if (m_pages.size() <= 1)
        return;
    // The view's index is not touched by the erase and must be put right before it is used again.
    // With three pages and index 1 it stays 1 and then means the former third page; with index 2
    // pagesChanged lowers it to 1.
    m_pages.erase(m_pages.begin() + m_view->currentPage());
    m_view->pagesChanged();
    updateStatus();
}

void CertificatePreviewWindow::setEditMode(bool on)
{
    // Only switching on is announced; switching off needs no work, as the button's state is what
    // counts.
    if (!on)
        return;
    Prompter::TaskDialog dialog;
    dialog.title = QStringLiteral("Druckvorschau");
    dialog.instruction = QStringLiteral("Ausdruck anpassen");
    dialog.content = QStringLiteral(
        "<b>Der Bearbeitungsmodus wurde aktiviert.</b><br><br>Sie können jetzt kleine Änderungen am "
        "Ausdruckergebnis vornehmen, indem Sie direkt in der Druckvorschau Texte anklicken und ändern.<br><br>Diese "
        "Änderung gilt nur für den nachfolgenden Druck und wird nicht gespeichert.");
    dialog.icon = Prompter::Icon::Information;
    m_prompter.taskDialog(dialog);
}

// Check boxes answer a click in any mode; texts in the edit mode or with Ctrl alone held.
void CertificatePreviewWindow::objectClicked(int page, int object, Qt::KeyboardModifiers modifiers)
{
    // A negative index is a click on a page that hit no object. The check must come first, as the
    // index is used for access below.
    if (object < 0)
        return;
    CertificatePage& clicked = m_pages[size_t(page)];
    CertificateObject& target = clicked.objects[size_t(object)];
    if (target.kind == CertificateObject::Kind::CheckBox) {
        clicked.toggleCheckBox(object);
        // A repaint is enough, since a toggled box does not change the page's size.
        m_view->update();
    } else if (target.kind == CertificateObject::Kind::Text
               && (m_editButton->isChecked() || modifiers == Qt::ControlModifier)) {
        editText(target);
    }
}

// The reference points into m_pages, so no page may be erased while the dialog is open.
void CertificatePreviewWindow::editText(CertificateObject& text)
{
    TextFieldDialog dialog(this);
    // replace works in place, hence the copy, which keeps the object's name as it is. "Memo12" is
    // shown as "M12".
    dialog.setTitle(QStringLiteral("Textfeld:  ") + QString(text.name).replace(QStringLiteral("Memo"), QStringLiteral("M")));
    // Line feeds are taken out of a copy only, so a cancelled dialog leaves the text untouched. Of
    // a "\r\n" the "\r" remains.
    dialog.setText(QString(text.text).remove(QLatin1Char('\n')));
    if (!dialog.run())
        return;
    text.text = dialog.text();
    m_view->update();
}

// Closes once the certificates are printed, or when the print dialog is cancelled; stays open
// when the printer did not take them, so that they can go to another one.
void CertificatePreviewWindow::print()
{
    bool savePdfInstead = false;
    if (!PrinterSetup::printerInstalled(m_prompter, QStringLiteral("die Urkunden"), &savePdfInstead)) {
        if (savePdfInstead)
            savePdf();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    PrinterSetup::prepare(printer, m_environment, QFileInfo(m_templateFile).completeBaseName(), int(m_pages.size()));
    if (!runPrintDialog(printer)) {
        close();
        return;
    }
    CommandResult result;
    {
        BusyCursor busy(m_prompter);
        result = PrinterOutput::printCertificates(m_pages, printer,
            PrintCalibration::offsetFor(m_environment, printer.printerName()), PrinterSetup::chosenPages(printer));
    }
    m_prompter.show(result);
    if (result.succeeded())
        close();
}

void CertificatePreviewWindow::calibratePrintPosition()
{
    PrintCalibrationDialog dialog(
        m_environment, PrinterQueue::names(), PrinterOutput::currentPrinter(m_environment), this);
    dialog.printTestPage = [this](const QString& printerName, QPointF offsetMm) {
        if (m_pages.empty())
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(printerName);
        printer.setDocName(QStringLiteral("Testseite"));
        CommandResult result;
        {
            BusyCursor busy(m_prompter);
            result = PrinterOutput::printCertificates({PrintCalibration::testPage(m_pages.front())}, printer, offsetMm);
        }
        m_prompter.show(result);
    };
    dialog.exec();
}

void CertificatePreviewWindow::savePdf()
{
    const QString fileName = m_prompter.chooseSaveFile(QStringLiteral("Formular als PDF-Datei speichern"),
        m_environment.saveFolder() + QStringLiteral("Formular.pdf"), QStringLiteral("PDF-Dateien (*.pdf)"));
    if (!fileName.isEmpty()) {
        QString error;
        bool written = false;
        {
            BusyCursor busy(m_prompter);
            written = CertificateRenderer::writePdf(
                m_pages, fileName, m_environment.dataFolder(), m_environment.programName, &error);
        }
        if (written) {
            m_environment.rememberSaveFolder(fileName);
            if (!Shell::instance().openUrl(QUrl::fromLocalFile(fileName)))
                m_prompter.message(QStringLiteral("Die Urkunden wurden gespeichert:\r\n%1\r\n\r\nAuf diesem Computer ist "
                                                  "kein Programm zum Anzeigen von PDF-Dateien eingerichtet.")
                                       .arg(QDir::toNativeSeparators(fileName)));
        } else
            m_prompter.error(error);
    }
    close();
}

void CertificatePreviewWindow::zoomBy(double steps)
{
    // Starts from the zoom in effect, so in a fitting mode the wheel goes on from the fitted size:
    // 0.73 becomes 0.83 after one notch. setZoom then leaves that mode and holds the lower limit.
    m_view->setZoom(m_view->zoom() + steps * ZoomStep);
}

// The page in the middle of the visible area becomes the active one.
void CertificatePreviewWindow::followScrolling()
{
    // Turns the centre of the visible area into view coordinates, which include how far the pages
    // are scrolled.
    const QPoint middle = m_view->mapFrom(m_scroll->viewport(), m_scroll->viewport()->rect().center());
    // Only the height is to decide. The x comes from the centre of the current page, because the
    // visible middle could lie beside a narrow page. In a gap between pages the result is -1 and
    // the active page stays.
    const int page = m_view->pageAt(QPoint(int(m_view->pageRect(m_view->currentPage()).center().x()), middle.y()));
    if (page >= 0)
        m_view->setCurrentPage(page);
}

void CertificatePreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same way as the close button; QDialog itself would call reject.
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QDialog::keyPressEvent(event);
}

// A wheel turned over the tool bar or the status bar scrolls or zooms the pages, too.
void CertificatePreviewWindow::wheelEvent(QWheelEvent* event)
{
    // A turn away from the user is positive. It raises the zoom, but has to lower the scroll
    // value, so the delta is subtracted there: one notch of 120 units scrolls up by 120 pixels.
    if (event->modifiers() & Qt::ControlModifier)
        zoomBy(event->angleDelta().y() / 120.0);
    else
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->value() - event->angleDelta().y());
    event->accept();
}

bool CertificatePreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport()) {
        // The event is only observed; it goes on below, as the scroll area needs it to adjust its
        // scroll bars.
        if (event->type() == QEvent::Resize)
            m_view->setViewportSize(m_scroll->viewport()->size());
        // Ctrl turns that reach the viewport would otherwise scroll, so they are used up here.
        // Those over the view are accepted there and arrive as a signal, so no turn zooms twice.
        if (event->type() == QEvent::Wheel && (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)) {
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
