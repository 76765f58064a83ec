#include "print/gui/ListPreviewWindow.h"
#include "print/gui/ReportPageWidget.h"
#include "print/ListLayouts.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

std::unique_ptr<ReportGenerator> resultList(int riders)
{
    Query::Result result;
    result.columns = {"Name", "Vorname", "Gruppe", "Punkte_Summe", "Zeit_S"};
    for (int i = 0; i < riders; ++i)
        result.rows.append({QStringLiteral("Name%1").arg(i), "Kim", "W 1", i, 20.0});
    return std::make_unique<ReportGenerator>(ListLayouts::build(ListKind::ResultsByGroup, {}), ReportData(result));
}

// Runs the generation the window started, as the event loop would.
void generateAll(ListPreviewWindow& preview)
{
    while (!preview.generator().isFinished())
        QCoreApplication::processEvents();
}

int pdfPages(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().count("/Type /Page\n"));
}

} // namespace

class TestListPreviewWindow : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;

    static QString text(ListPreviewWindow& preview, const char* name) { return preview.findChild<QLabel*>(name)->text(); }
    static QToolButton* button(ListPreviewWindow& preview, const char* name)
    {
        return preview.findChild<QToolButton*>(name);
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
    }
    void cleanupTestCase() { delete m_home; }

    void statusAndButtonsFollowThePages_data()
    {
        QTest::addColumn<int>("riders");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<bool>("paging");
        QTest::newRow("one page") << 3 << " 1  Seite" << false;
        QTest::newRow("three pages") << 120 << " 3  Seiten" << true;
    }
    void statusAndButtonsFollowThePages()
    {
        QFETCH(int, riders);
        QFETCH(QString, pages);
        QFETCH(bool, paging);
        ListPreviewWindow preview(resultList(riders));
        preview.show();
        QCOMPARE(preview.windowTitle(), " Druckvorschau");
        QVERIFY(!button(preview, "printButton")->isVisible());
        generateAll(preview);
        QCOMPARE(text(preview, "pagesPanel"), pages);
        QCOMPARE(text(preview, "progressPanel"), "100%");
        QVERIFY(button(preview, "printButton")->isVisible());
        QVERIFY(button(preview, "pdfButton")->isVisible());
        QCOMPARE(button(preview, "nextPageButton")->isVisible(), paging);
        QCOMPARE(button(preview, "previousPageButton")->isVisible(), paging);
        QCOMPARE(button(preview, "closeButton")->toolTip(), "Druckvorschau schließen ESC");
    }

    void firstPageShowsBeforeTheRestIsGenerated()
    {
        ListPreviewWindow preview(resultList(200));
        preview.show();
        QCoreApplication::processEvents();
        QVERIFY(preview.generator().pageCount() >= 1);
        QVERIFY(!preview.generator().isFinished());
        QCOMPARE(text(preview, "pagesPanel").isEmpty(), false);
        generateAll(preview);
    }

    void paging()
    {
        ListPreviewWindow preview(resultList(120));
        preview.show();
        generateAll(preview);
        ReportPageWidget* view = preview.pageView();
        QCOMPARE(view->pageNumber(), 1);
        button(preview, "previousPageButton")->click();
        QCOMPARE(view->pageNumber(), 1);
        button(preview, "nextPageButton")->click();
        button(preview, "nextPageButton")->click();
        button(preview, "nextPageButton")->click();
        QCOMPARE(view->pageNumber(), 3);
        view->setPageNumber(0);
        QCOMPARE(view->pageNumber(), 3);
    }

    void zoom()
    {
        ListPreviewWindow preview(resultList(3));
        preview.resize(800, 600);
        preview.show();
        generateAll(preview);
        ReportPageWidget* view = preview.pageView();
        button(preview, "zoom100Button")->click();
        QCOMPARE(view->zoom(), 100);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(view->zoom(), 110);
        view->setZoom(25);
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(view, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(view->zoom(), 5);
        view->setZoom(1995);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(view->zoom(), 1995);
        button(preview, "pageWidthButton")->click();
        QCOMPARE(view->zoomMode(), ReportPageWidget::ZoomMode::PageWidth);
        const int pageWidth = view->zoom();
        button(preview, "wholePageButton")->click();
        QVERIFY(view->zoom() < pageWidth);
        // The page fits the viewport's height at whole-page zoom.
        QVERIFY(view->height() <= preview.findChild<QScrollArea*>()->viewport()->height());
    }

    void escapeCloses()
    {
        ListPreviewWindow preview(resultList(3));
        preview.show();
        QVERIFY(preview.isVisible());
        QTest::keyClick(preview.pageView(), Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    }

    void printsEveryCopyAndKeepsTheDefaultPrinter()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("druck.pdf");
        ListPreviewWindow preview(resultList(120));
        QStringList defaults;
        preview.setDefaultPrinter = [&](const QString& name) { defaults.append(name); };
        preview.runPrintDialog = [&](QPrinter& printer) {
            printer.setOutputFileName(file);
            printer.setCopyCount(3);
            return true;
        };
        preview.show();
        button(preview, "printButton")->setVisible(true);
        button(preview, "printButton")->click();
        QCOMPARE(pdfPages(file), 9);
        QCOMPARE(defaults, QStringList());
    }

    void cancelledPrintDialogPrintsNothing()
    {
        ListPreviewWindow preview(resultList(3));
        int dialogs = 0;
        preview.runPrintDialog = [&](QPrinter&) { return ++dialogs == 0; };
        preview.show();
        generateAll(preview);
        button(preview, "printButton")->click();
        QCOMPARE(dialogs, 1);
    }

    void savesPdfUnderTheListsName()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("liste.pdf");
        ScriptedPrompter prompter;
        prompter.answer(file);
        ListPreviewWindow preview(resultList(70));
        preview.show();
        button(preview, "pdfButton")->setVisible(true);
        button(preview, "pdfButton")->click();
        QCOMPARE(prompter.last().kind, "save");
        QVERIFY(prompter.last().text.endsWith("/Auswertung nach Altersgruppen.pdf"));
        QCOMPARE(prompter.last().instruction, "PDF-Dateien (*.pdf)");
        QCOMPARE(pdfPages(file), 2);
    }

    void pdfThatCannotBeWrittenIsReported()
    {
        ScriptedPrompter prompter;
        prompter.answer(m_home->path() + "/fehlt/liste.pdf");
        ListPreviewWindow preview(resultList(3));
        preview.savePdf();
        QCOMPARE(prompter.last().kind, "error");
        QVERIFY(prompter.last().text.startsWith("Die PDF-Datei "));
    }
};

QTEST_MAIN(TestListPreviewWindow)
#include "TestListPreviewWindow.moc"
