#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "print/gui/ListPreviewWindow.h"
#include "print/gui/PrintSelectionDialog.h"
#include "print/gui/ReportPageWidget.h"
#include "print/ListLayouts.h"
#include "support/AccessibilityCheck.h"
#include "support/CupsServer.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Values stand in the same order as the columns named first. The riders share the group "W 1" and
// the time 20.0, and their points equal their index. Tests pick the count for its pages: 3 riders
// give one page, 70 give two and 120 give three, so a layout change that moves these limits breaks
// the page numbers expected below.
std::unique_ptr<ReportGenerator> resultList(int riders)
{
    ListRows result;
    result.columns = {"Name", "Vorname", "Gruppe", "Punkte_Summe", "Zeit_S"};
    for (int i = 0; i < riders; ++i)
        result.rows.append({QStringLiteral("Name%1").arg(i), "Kim", "W 1", i, 20.0});
    return std::make_unique<ReportGenerator>(ListLayouts::build(ListKind::ResultsByGroup, {}), ReportData(result));
}

// Runs the generation the window started, as the event loop would.
void generateAll(ListPreviewWindow& preview)
{
    // There is no timeout: a generation that was not started, or does not end, hangs the test, so
    // the callers show the window first.
    while (!preview.generator().isFinished())
        QCoreApplication::processEvents();
}

// Shows the window with the keyboard, as the user gets it, and its list complete.
bool showActive(ListPreviewWindow& preview)
{
    preview.show();
    // Key tests send their keys to QApplication::focusWidget(), which is null while no window of
    // the program is active. Waiting here turns a missing activation into a failed check in the
    // caller instead of a key sent to nothing.
    if (!QTest::qWaitForWindowActive(&preview))
        return false;
    generateAll(preview);
    return true;
}

// Counts the page objects in the raw bytes of the PDF and gives -1 when the file cannot be opened,
// which matches no expected count. The line break in the search text matters: without it the
// "/Type /Pages" node of the page tree would be counted too. The result depends on how Qt's PDF
// writer spells these entries.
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
    // Printing asks for an installed printer first.
    CupsServer m_cups;

    static QString text(ListPreviewWindow& preview, const char* name)
    {
        // A label that is missing yields a text naming it, so the comparison fails with a readable
        // message instead of a crash.
        const auto* label = preview.findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("(no label %1)").arg(name);
    }
    static QToolButton* button(ListPreviewWindow& preview, const char* name)
    {
        // Gives null for an unknown name, and the callers use the result unchecked, so a renamed
        // button has to be renamed here in the tests as well.
        return preview.findChild<QToolButton*>(name);
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        QVERIFY2(m_cups.start() && m_cups.addQueue("Schule", true), qPrintable(m_cups.error()));
    }
    void cleanupTestCase() { delete m_home; }

    void statusAndButtonsFollowThePages_data()
    {
        QTest::addColumn<int>("riders");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<bool>("paging");
        // The panel's blanks are part of the comparison: one before the number and two after it.
        QTest::newRow("one page") << 3 << " 1  Seite" << false;
        QTest::newRow("three pages") << 120 << " 3  Seiten" << true;
    }
    void statusAndButtonsFollowThePages()
    {
        QFETCH(int, riders);
        QFETCH(QString, pages);
        QFETCH(bool, paging);
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(riders));
        preview.show();
        QCOMPARE(preview.windowTitle(), " Druckvorschau");
        // The list is not complete yet, and the print button has to stay hidden until
        // generateAll() below has finished it.
        QVERIFY(!button(preview, "printButton")->isVisible());
        generateAll(preview);
        QCOMPARE(text(preview, "pagesPanel"), pages);
        QCOMPARE(text(preview, "progressPanel"), "fertig");
        QVERIFY(button(preview, "printButton")->isVisible());
        QVERIFY(button(preview, "pdfButton")->isVisible());
        // With a single page there is nothing to turn to, so both paging buttons stay hidden; with
        // three pages both show.
        QCOMPARE(button(preview, "nextPageButton")->isVisible(), paging);
        QCOMPARE(button(preview, "previousPageButton")->isVisible(), paging);
        QCOMPARE(button(preview, "closeButton")->toolTip(), "Druckvorschau schließen ESC");
    }

    void firstPageShowsBeforeTheRestIsGenerated()
    {
        // 200 riders are enough that one pass over the event queue yields a first page but not the
        // whole list. If generation did more work in one pass, this test would need more riders.
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(200));
        preview.show();
        QCoreApplication::processEvents();
        QVERIFY(preview.generator().pageCount() >= 1);
        QVERIFY(!preview.generator().isFinished());
        QCOMPARE(text(preview, "pagesPanel").isEmpty(), false);
        generateAll(preview);
    }

    void paging()
    {
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(120));
        preview.show();
        generateAll(preview);
        ReportPageWidget* view = preview.pageView();
        QCOMPARE(view->pageNumber(), 1);
        button(preview, "previousPageButton")->click();
        QCOMPARE(view->pageNumber(), 1);
        // Three clicks from page 1 of 3 go to 2, then 3, and the last one has no effect.
        button(preview, "nextPageButton")->click();
        button(preview, "nextPageButton")->click();
        button(preview, "nextPageButton")->click();
        QCOMPARE(view->pageNumber(), 3);
        // A number outside the list is ignored rather than moved to the nearest page: 0 leaves
        // page 3 in view, not page 1.
        view->setPageNumber(0);
        QCOMPARE(view->pageNumber(), 3);
    }

    void zoom()
    {
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(3));
        // The two fitted zooms further down depend on the viewport, so the window gets a fixed
        // size before it is shown.
        preview.resize(800, 600);
        preview.show();
        generateAll(preview);
        ReportPageWidget* view = preview.pageView();
        button(preview, "zoom100Button")->click();
        QCOMPARE(view->zoom(), 100);
        // A left click on the page zooms in by 10, a right click zooms out by 10.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(view->zoom(), 110);
        // Five right clicks from 25 go to 15 and 5 and then change nothing, because the next step
        // would give -5.
        view->setZoom(25);
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(view, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(view->zoom(), 5);
        // The upper end refuses a step in the same way: 1995 plus 10 would be 2005, so the zoom
        // stays at 1995 and does not move to some limit in between.
        view->setZoom(1995);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(view->zoom(), 1995);
        button(preview, "pageWidthButton")->click();
        QCOMPARE(view->zoomMode(), ReportPageWidget::ZoomMode::PageWidth);
        // Kept before the next click, which replaces the zoom with the one for the whole page.
        const int pageWidth = view->zoom();
        button(preview, "wholePageButton")->click();
        QVERIFY(view->zoom() < pageWidth);
        // The page fits the viewport's height at whole-page zoom.
        QVERIFY(view->height() <= preview.findChild<QScrollArea*>()->viewport()->height());
    }

    void pagingKeys_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("Bild ab") << 1 << int(Qt::Key_PageDown) << 2;
        QTest::newRow("Bild ab on the last page") << 3 << int(Qt::Key_PageDown) << 3;
        QTest::newRow("Bild auf") << 3 << int(Qt::Key_PageUp) << 2;
        QTest::newRow("Bild auf on the first page") << 1 << int(Qt::Key_PageUp) << 1;
        QTest::newRow("Pos1") << 3 << int(Qt::Key_Home) << 1;
        QTest::newRow("Ende") << 1 << int(Qt::Key_End) << 3;
    }
    // The keys reach the pages from the scroll area, which has the focus when the window opens.
    void pagingKeys()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(120));
        QVERIFY(showActive(preview));
        QCOMPARE(QApplication::focusWidget(), preview.findChild<QScrollArea*>());
        // Sets the row's starting page directly. The panel has to follow this call just as it
        // follows the key, for example with " Seite 3 von 3".
        preview.pageView()->setPageNumber(from);
        QCOMPARE(text(preview, "pagePanel"), QStringLiteral(" Seite %1 von 3").arg(from));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(preview.pageView()->pageNumber(), to);
        QCOMPARE(text(preview, "pagePanel"), QStringLiteral(" Seite %1 von 3").arg(to));
    }

    void zoomKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("zoom");
        QTest::newRow("+") << int(Qt::Key_Plus) << 110;
        QTest::newRow("-") << int(Qt::Key_Minus) << 90;
    }
    void zoomKeys()
    {
        QFETCH(int, key);
        QFETCH(int, zoom);
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(3));
        QVERIFY(showActive(preview));
        // The expected 110 and 90 are one step away from 100, so the start is set here and not
        // left to the zoom the window opens with.
        preview.pageView()->setZoom(100);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(preview.pageView()->zoom(), zoom);
    }

    void ctrlPPrintsAndCtrlSSavesPdf()
    {
        // The window is handed currentScriptedPrompter() while the script and the checks use this
        // local object, so the test relies on both leading to the same prompter.
        ScriptedPrompter prompter;
        prompter.cancelNext();
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(3));
        int dialogs = 0;
        // Counts the call and cancels the dialog in one expression: ++dialogs gives 1 the first
        // time, and 1 == 0 is false.
        preview.runPrintDialog = [&](QPrinter&) { return ++dialogs == 0; };
        QVERIFY(showActive(preview));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(dialogs, 1);
        QVERIFY(prompter.shown().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompter.last().kind, "save");
        // The suggested text is a whole path; section('/', -1) keeps the part after the last
        // slash, so the folder does not matter here.
        QCOMPARE(prompter.last().text.section('/', -1), "Auswertung nach Altersgruppen.pdf");
    }

    void tabReachesTheToolbar()
    {
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(120));
        QVERIFY(showActive(preview));
        // The scroll area has the focus at first, so coming back to it marks a full round.
        QWidget* page = QApplication::focusWidget();
        QStringList reached;
        // The test for an empty list lets the first Tab through, when the focus is still on the
        // starting widget. The limit of 12 ends the loop if the focus never returns; a full round
        // takes nine steps, eight buttons and the page area.
        for (int i = 0; i < 12 && (reached.isEmpty() || QApplication::focusWidget() != page); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(reached,
                 QStringList({"closeButton", "printButton", "pdfButton", "previousPageButton", "nextPageButton",
                              "zoom100Button", "pageWidthButton", "wholePageButton", page->objectName()}));
    }

    void escapeCloses()
    {
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(3));
        preview.show();
        QVERIFY(preview.isVisible());
        // The key goes straight to the page widget, so this test does not need the window to be
        // active.
        QTest::keyClick(preview.pageView(), Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    }

    void printsEveryCopyAndKeepsTheDefaultPrinter()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("druck.pdf");
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(120));
        QStringList defaults;
        preview.setDefaultPrinter = [&](const QString& name) { defaults.append(name); };
        // Takes the place of the print dialog: it directs the output to a PDF file, asks for three
        // copies and returns true, as a confirmed dialog would.
        preview.runPrintDialog = [&](QPrinter& printer) {
            printer.setOutputFileName(file);
            printer.setCopyCount(3);
            return true;
        };
        preview.show();
        // The button is hidden until the list is complete, and this test does not wait for that.
        button(preview, "printButton")->setVisible(true);
        button(preview, "printButton")->click();
        // Three pages in three copies make nine. As generateAll() was not called, this also shows
        // that printing does not stop at the pages that happen to be ready.
        QCOMPARE(pdfPages(file), 9);
        // The hook must not have been called at all, not even to set a printer and put the old one
        // back.
        QCOMPARE(defaults, QStringList());
    }

    void cancelledPrintDialogPrintsNothing()
    {
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(3));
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
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(70));
        preview.show();
        button(preview, "pdfButton")->setVisible(true);
        button(preview, "pdfButton")->click();
        QCOMPARE(prompter.last().kind, "save");
        QVERIFY(prompter.last().text.endsWith("/Auswertung nach Altersgruppen.pdf"));
        QCOMPARE(prompter.last().instruction, "PDF-Dateien (*.pdf)");
        // 70 riders fill two pages, and both have to be in the file although the test did not wait
        // for the generation.
        QCOMPARE(pdfPages(file), 2);
    }

    // The save dialog starts in a folder that exists: first where the last file of this run went,
    // before that the documents folder, and the home folder when there is none (the file dialog
    // would otherwise show the folder a class list was last imported from).
    void pdfSaveStartsWhereTheLastFileWent()
    {
        programEnvironment().run.saveFolder.clear();
        QVERIFY(QDir(m_home->documents()).removeRecursively());
        const auto documentsBack = qScopeGuard([this] { QDir().mkpath(m_home->documents()); });
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        prompter.answer(dir.filePath("liste.pdf"));
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(3));
        preview.savePdf();
        QCOMPARE(prompter.last().kind, "save");
        QCOMPARE(prompter.last().text, m_home->path() + "/Auswertung nach Altersgruppen.pdf");
        QCOMPARE(pdfPages(dir.filePath("liste.pdf")), 1);
        prompter.cancelNext();
        preview.savePdf();
        QCOMPARE(prompter.last().text, dir.path() + "/Auswertung nach Altersgruppen.pdf");
    }

    void pdfThatCannotBeWrittenIsReported()
    {
        ScriptedPrompter prompter;
        // The folder "fehlt" is not created, so the file cannot be opened for writing.
        const QString file = m_home->path() + "/fehlt/liste.pdf";
        prompter.answer(file);
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(3));
        preview.savePdf();
        QCOMPARE(prompter.last().kind, "error");
        // Just the beginning is compared, because the operating system's own message follows and
        // differs between platforms.
        QVERIFY2(prompter.last().text.startsWith("Die Datei \"" + file + "\" konnte nicht geschrieben werden. Sie "
                                                 "kann an diesem Ort nicht angelegt werden (Meldung des Betriebssystems: "),
            qPrintable(prompter.last().text));
        QVERIFY(!QFileInfo::exists(file));
    }

    void pdfNeverReplacesATournamentsFile()
    {
        QTemporaryDir dir;
        // The file lies in a fresh temporary folder and holds plain text, so the refusal cannot
        // depend on the path of an open tournament or on real table contents.
        const QString table = dir.filePath("turnierdaten.dat");
        QFile file(table);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Tabelle");
        // Closing writes the text to disk before savePdf() runs and lets the same QFile be opened
        // again for the check at the end.
        file.close();
        ScriptedPrompter prompter;
        prompter.answer(table);
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(3));
        preview.savePdf();
        QCOMPARE(prompter.last().kind, "error");
        QCOMPARE(prompter.last().text, "Die Datei \"" + QDir::toNativeSeparators(table) + "\" gehört zu den "
                 "Turnierdaten des Programms und wird nicht überschrieben. Bitte wählen Sie einen anderen Dateinamen "
                 "oder Ordner.");
        // The message alone would not prove much; the old contents must still be there.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Tabelle"));
    }

    // A screen reader names every control of the print windows, the buttons that show only an
    // icon included.
    void everyControlHasAName()
    {
        ListPreviewWindow preview(programEnvironment(), currentScriptedPrompter(), resultList(120));
        QVERIFY(showActive(preview));
        QVERIFY(button(preview, "nextPageButton")->isVisible());
        QCOMPARE(accessibleName(button(preview, "nextPageButton")), QStringLiteral("nächste Seite"));
        QCOMPARE(accessibleName(button(preview, "wholePageButton")), QStringLiteral("Zoom: ganze Seite"));
        PrintSelectionDialog selection(tournamentData(), currentScriptedPrompter());
        // unnamedControls() returns text, so a failure prints what it found, and an empty string
        // means that nothing lacks a name.
        QCOMPARE(unnamedControls({&preview, &selection}), QString());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the .moc file made from it has to be
// included after it.
QTEST_MAIN(TestListPreviewWindow)
#include "TestListPreviewWindow.moc"
