#include "environment/ProgramEnvironment.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"
#include "print/gui/CertificatePageView.h"
#include "print/gui/CertificatePreviewWindow.h"
#include "print/gui/PrintCalibrationDialog.h"
#include "support/AccessibilityCheck.h"
#include "support/CupsServer.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "TestConfig.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The macro has to be a string literal, as it is joined to the rest of the path at compile time.
// This file belongs to the source tree, so a test that wants to prove the template stays unchanged
// works on a copy.
const QString defaultTemplate = QStringLiteral(PEDALO_SOURCE_DIR "/resources/dbdata/Urkunde Pedalo.fr3");

// Stands in for the participant data of one certificate. Rows count from 0 but names from 1, so
// row 0 gives "Name1" and row 2 gives "Name3", which lets a test tell which page survived a
// deletion. Fields other than the two names come back as an invalid QVariant.
CertificateVariables pupil(int row)
{
    CertificateVariables::Sources sources;
    sources.participant = [row](const QString& field) -> QVariant {
        if (field.compare("Name", Qt::CaseInsensitive) == 0)
            return QStringLiteral("Name%1").arg(row + 1);
        if (field.compare("Vorname", Qt::CaseInsensitive) == 0)
            return QStringLiteral("Kim");
        return {};
    };
    return CertificateVariables(sources);
}

// Loads the template and has one certificate prepared per row, with pupil() called back for the
// values. A template that can't be loaded gives an empty list, and the error text is dropped, so
// the failure surfaces later in the test's own checks.
std::vector<CertificatePage> certificates(const QString& templateFile, int count)
{
    QString error;
    const auto form = CertificateTemplate::load(templateFile, &error);
    if (!form)
        return {};
    return CertificateRenderer::prepare(*form, count, pupil);
}

// A text and a group of two check boxes (tag 3) on an A5 page without a participant band.
std::vector<CertificatePage> formWithBoxes()
{
    // The line break is written as character references because an XML parser would turn a raw one
    // inside an attribute into a space. "Nein" starts checked and "Ja" unchecked, so one click on
    // "Ja" has to change both boxes.
    const QByteArray xml
        = "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"148\" PaperHeight=\"210\">"
          "<TfrxMemoView Name=\"MemoSchuleMemo\" Left=\"37.7953\" Top=\"37.7953\" Width=\"300\" Height=\"40\" "
          "Text=\"Grundschule&#13;&#10;am See\"/>"
          "<TfrxCheckBoxView Name=\"Ja\" Left=\"37.7953\" Top=\"189\" Width=\"30\" Height=\"30\" Tag=\"3\" Checked=\"False\"/>"
          "<TfrxCheckBoxView Name=\"Nein\" Left=\"113.386\" Top=\"189\" Width=\"30\" Height=\"30\" Tag=\"3\" "
          "Checked=\"True\"/>"
          "</TfrxReportPage></TfrxReport>";
    QString error;
    const auto document = TemplateDocument::parse(xml, "Kreuze.fr3", &error);
    // The document is dereferenced only if parsing succeeded; otherwise the form stays empty and
    // the function returns no pages.
    const auto form = document ? CertificateTemplate::fromDocument(*document, "Kreuze.fr3", &error) : std::nullopt;
    if (!form)
        return {};
    return CertificateRenderer::prepare(*form, 1, pupil);
}

// Finds the first object of that name on a page counted from 0, or gives nullptr. The pointer
// leads into the preview's own page data, so look the object up again after an action that may
// change the pages instead of keeping it.
const CertificateObject* object(const CertificatePreviewWindow& preview, int page, const QString& name)
{
    for (const CertificateObject& object : preview.pages().at(size_t(page)).objects) {
        if (object.name == name)
            return &object;
    }
    return nullptr;
}

// Where the middle of an object is shown.
QPoint positionOf(const CertificatePreviewWindow& preview, int page, const QString& name)
{
    // The view translates page coordinates into its own, which depends on zoom and layout. Ask for
    // the position after the window is shown and sized, right before the click. An unknown name
    // gives (-1, -1), a point outside the view.
    const CertificateObject* found = object(preview, page, name);
    return found ? preview.pageView()->positionOf(page, found->rect.center()) : QPoint(-1, -1);
}

// The fixed size gives the tests the same starting layout. The result is false if the window
// doesn't become active in time, so callers wrap it in QVERIFY before sending input.
bool showActive(CertificatePreviewWindow& preview)
{
    preview.resize(1000, 700);
    preview.show();
    return QTest::qWaitForWindowActive(&preview);
}

// Sends one wheel event to the middle of the widget. A delta of 120 is one notch of a common mouse
// wheel, positive for turning away from the user. sendEvent delivers at once, so zoom and scroll
// position can be checked on the next line.
void turnWheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF position = widget->rect().center();
    QWheelEvent event(position, widget->mapToGlobal(position), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestCertificatePreviewWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    // Printing asks for an installed printer first.
    CupsServer m_cups;

    // A missing label yields a text naming it, so the comparison fails with a readable message
    // instead of a null pointer access.
    static QString text(CertificatePreviewWindow& preview, const char* name)
    {
        const auto* label = preview.findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("(no label %1)").arg(name);
    }
    // Finds a button by object name, nullptr if there is none. Callers use the result directly, so
    // renaming a button in the window means changing the name here too.
    static QToolButton* button(CertificatePreviewWindow& preview, const char* name)
    {
        return preview.findChild<QToolButton*>(name);
    }
    static QAction* deleteAction(CertificatePreviewWindow& preview)
    {
        return preview.findChild<QAction*>("deletePageAction");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        programEnvironment().programName = "Pedalo";
        QVERIFY2(m_cups.start() && m_cups.addQueue("Schule", true), qPrintable(m_cups.error()));
    }

private:
    // The program's form with a back: the front's page once more.
    QString twoSidedTemplate()
    {
        QFile file(defaultTemplate);
        if (!file.open(QIODevice::ReadOnly) || !QDir(m_folder.path()).mkpath("beidseitig"))
            return {};
        QByteArray xml = file.readAll();
        const qsizetype start = xml.indexOf("<TfrxReportPage");
        const qsizetype end = xml.indexOf("</TfrxReportPage>") + qsizetype(qstrlen("</TfrxReportPage>"));
        xml.insert(end, xml.mid(start, end - start));
        QFile twoSided(m_folder.filePath("beidseitig/Urkunde Pedalo.fr3"));
        if (!twoSided.open(QIODevice::WriteOnly) || twoSided.write(xml) != xml.size())
            return {};
        return twoSided.fileName();
    }

private slots:
    void statusFollowsThePages_data()
    {
        QTest::addColumn<int>("participants");
        QTest::addColumn<bool>("twoSided");
        QTest::addColumn<QString>("pagesText");
        QTest::addColumn<QColor>("frame");
        QTest::newRow("one page") << 1 << false << " 1  Seite" << QColor(0, 0, 128);
        QTest::newRow("three pages") << 3 << false << " 3  Seiten" << QColor(Qt::red);
        QTest::newRow("front and back of one") << 1 << true << " 2  Seiten" << QColor(Qt::red);
        QTest::newRow("front and back of two") << 2 << true << " 4  Seiten" << QColor(Qt::red);
    }
    void statusFollowsThePages()
    {
        QFETCH(int, participants);
        QFETCH(bool, twoSided);
        QFETCH(QString, pagesText);
        QFETCH(QColor, frame);
        const QString form = twoSided ? twoSidedTemplate() : defaultTemplate;
        QVERIFY(!form.isEmpty());
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), certificates(form, participants), form);
        QCOMPARE(preview.windowTitle(), " Druckvorschau");
        QCOMPARE(preview.minimumSize(), QSize(550, 300));
        // Opened, it shows a whole certificate at once.
        QCOMPARE(preview.pageView()->zoomMode(), CertificatePageView::ZoomMode::WholePage);
        QCOMPARE(text(preview, "pagesPanel"), pagesText);
        QCOMPARE(text(preview, "templatePanel"), "Formular:  Urkunde Pedalo.fr3");
        QCOMPARE(preview.pageView()->activeFrameColour(), frame);
        QCOMPARE(deleteAction(preview)->text(), "aktuelle Seite löschen");
        QCOMPARE(deleteAction(preview)->isEnabled(), participants > 1 || twoSided);
    }

    void deletingThePageShownLeavesTheOthers()
    {
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), certificates(defaultTemplate, 3), defaultTemplate);
        QVERIFY(showActive(preview));
        // Index 1 is the second of three certificates. Clicking on it makes it the current page,
        // which is the one the delete action removes.
        QTest::mouseClick(preview.pageView(), Qt::LeftButton, {}, positionOf(preview, 1, "Line1") + QPoint(40, 40));
        QCOMPARE(preview.pageView()->currentPage(), 1);
        deleteAction(preview)->trigger();
        QCOMPARE(preview.pages().size(), size_t(2));
        // With Name2 gone, the third certificate has moved up from index 2 to index 1.
        QCOMPARE(object(preview, 1, "MemoName")->text, "Kim Name3");
        QCOMPARE(text(preview, "pagesPanel"), " 2  Seiten");
        deleteAction(preview)->trigger();
        QCOMPARE(text(preview, "pagesPanel"), " 1  Seite");
        QCOMPARE(preview.pageView()->activeFrameColour(), QColor(0, 0, 128));
        QVERIFY(!deleteAction(preview)->isEnabled());
        // Triggering a disabled action does nothing in Qt, so the single page must still be there.
        deleteAction(preview)->trigger();
        QCOMPARE(preview.pages().size(), size_t(1));
    }

    void zoomButtonsStayAtTheRightEnd()
    {
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), certificates(defaultTemplate, 1), defaultTemplate);
        QVERIFY(showActive(preview));
        for (int width : {700, 1100}) {
            preview.resize(width, 600);
            // Lets the resize and the new layout take effect before the geometry is read.
            QApplication::processEvents();
            const QWidget* toolbar = preview.findChild<QWidget*>("toolbar");
            const QRect whole = button(preview, "wholePageButton")->geometry();
            const QRect pageWidth = button(preview, "pageWidthButton")->geometry();
            const QRect zoom100 = button(preview, "zoom100Button")->geometry();
            const QRect edit = button(preview, "editButton")->geometry();
            // QRect::right() is the last pixel inside, hence the + 1. A button at 100 with width
            // 30 has right() 129, so its edge is 130, and a neighbour starting at 132 leaves a gap
            // of 2.
            QCOMPARE(toolbar->width() - (whole.right() + 1), 5);
            QCOMPARE(whole.left() - (pageWidth.right() + 1), 2);
            QCOMPARE(pageWidth.left() - (zoom100.right() + 1), 2);
            QCOMPARE(zoom100.left() - (edit.right() + 1), 5);
            QVERIFY(button(preview, "pdfButton")->geometry().right() < edit.left());
        }
        QCOMPARE(button(preview, "closeButton")->text(), " Schließen");
        QCOMPARE(button(preview, "closeButton")->toolTip(), "Fenster schließen [ESC]");
        QCOMPARE(button(preview, "printButton")->toolTip(), "Formular drucken");
        QCOMPARE(button(preview, "pdfButton")->toolTip(), "Formular als PDF-Datei speichern");
        QCOMPARE(unnamedControls({&preview}), QString());
    }

    void zoomByButtonsAndWheel()
    {
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), certificates(defaultTemplate, 3), defaultTemplate);
        QVERIFY(showActive(preview));
        CertificatePageView* view = preview.pageView();
        button(preview, "zoom100Button")->click();
        QCOMPARE(view->zoom(), 1.0);
        QWidget* viewport = preview.findChild<QScrollArea*>()->viewport();
        turnWheel(view, 120, Qt::ControlModifier);
        QCOMPARE(view->zoom(), 1.1);
        turnWheel(viewport, 120, Qt::ControlModifier);
        // A notch adds 0.1 instead of multiplying: from 1.1 a factor would lead to 1.21 and fail
        // here.
        QCOMPARE(view->zoom(), 1.2);
        // Twenty notches of 0.1 would take 2.0 off a zoom of 1.2, so the lower limit must stop it.
        // These events go to the window itself, which has to zoom just as the view and viewport
        // do.
        for (int i = 0; i < 20; ++i)
            turnWheel(&preview, -120, Qt::ControlModifier);
        QCOMPARE(view->zoom(), CertificatePageView::minZoom);
        button(preview, "wholePageButton")->click();
        QVERIFY(view->pageRect(0).height() <= viewport->height());
        button(preview, "pageWidthButton")->click();
        // The page leaves 20 pixels of the viewport's width free, with one pixel of tolerance for
        // rounding. For a viewport of 980, widths from 959 to 961 pass.
        QVERIFY(qAbs(view->pageRect(0).width() - (viewport->width() - 20)) <= 1);
        QScrollBar* scroll = preview.findChild<QScrollArea*>()->verticalScrollBar();
        // Starting at the top makes the next checks meaningful: without Ctrl the wheel must scroll
        // down from here, first over the viewport and then over the window.
        QCOMPARE(scroll->value(), 0);
        turnWheel(viewport, -120, {});
        QVERIFY(scroll->value() > 0);
        const int scrolled = scroll->value();
        turnWheel(&preview, -120, {});
        QVERIFY(scroll->value() > scrolled);
    }

    void escCloses()
    {
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), certificates(defaultTemplate, 1), defaultTemplate);
        QVERIFY(showActive(preview));
        QTest::keyClick(&preview, Qt::Key_Escape);
        // The window is a local variable, so closing may hide it but must not delete it.
        QVERIFY(!preview.isVisible());
    }

    void editModeSaysWhatItDoes()
    {
        // Has to exist before the window is built, because the window is given the current
        // prompter and the checks read this one.
        ScriptedPrompter prompter;
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), certificates(defaultTemplate, 1), defaultTemplate);
        button(preview, "editButton")->click();
        QCOMPARE(prompter.shown().size(), 1);
        const ScriptedPrompter::Shown shown = prompter.last();
        QCOMPARE(shown.kind, "task");
        QCOMPARE(shown.title, "Druckvorschau");
        QCOMPARE(shown.instruction, "Ausdruck anpassen");
        QCOMPARE(shown.text, "<b>Der Bearbeitungsmodus wurde aktiviert.</b><br><br>Sie können jetzt kleine Änderungen "
                             "am Ausdruckergebnis vornehmen, indem Sie direkt in der Druckvorschau Texte anklicken und "
                             "ändern.<br><br>Diese Änderung gilt nur für den nachfolgenden Druck und wird nicht "
                             "gespeichert.");
        QVERIFY(shown.buttons.isEmpty()); // the one OK button
        button(preview, "editButton")->click();
        // The second click shows no further message, so the count stays at 1.
        QCOMPARE(prompter.shown().size(), 1);
    }

    void checkBoxesAnswerClicksAsAGroup()
    {
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), formWithBoxes(), "Kreuze.fr3");
        QVERIFY(showActive(preview));
        QTest::mouseClick(preview.pageView(), Qt::LeftButton, {}, positionOf(preview, 0, "Ja"));
        QVERIFY(object(preview, 0, "Ja")->checked);
        QVERIFY(!object(preview, 0, "Nein")->checked);
        // A second click on the checked box clears it and leaves "Nein" alone. Unlike radio
        // buttons, the group may end up with nothing checked.
        QTest::mouseClick(preview.pageView(), Qt::LeftButton, {}, positionOf(preview, 0, "Ja"));
        QVERIFY(!object(preview, 0, "Ja")->checked);
        QVERIFY(!object(preview, 0, "Nein")->checked);
    }

    void textsAreEditedInTheEditModeOrWithCtrl_data()
    {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("plain click") << false << Qt::KeyboardModifiers() << false;
        QTest::newRow("ctrl click") << false << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
        // Ctrl must be the sole modifier; together with Shift the click doesn't open the editor.
        QTest::newRow("ctrl and shift") << false << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                        << false;
        QTest::newRow("edit mode") << true << Qt::KeyboardModifiers() << true;
    }
    void textsAreEditedInTheEditModeOrWithCtrl()
    {
        QFETCH(bool, editMode);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, opens);
        ScriptedPrompter prompter;
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), formWithBoxes(), "Kreuze.fr3");
        QVERIFY(showActive(preview));
        if (editMode)
            button(preview, "editButton")->click();
        QString title = "(no dialog)";
        QString shownText;
        if (opens) {
            // Set up before the click, as the dialog is answered while the click is still being
            // handled. It is armed just for the rows that expect a dialog; in the others the title
            // would keep its "(no dialog)" text.
            answerNextModal([&](QWidget* dialog) {
                title = dialog->findChild<QLabel*>("titleLabel")->text();
                auto* edit = dialog->findChild<QPlainTextEdit*>("textEdit");
                shownText = edit->toPlainText();
                // Typed without moving the cursor. The expected result ends in " 1", so the dialog
                // must open with the cursor behind the text.
                QTest::keyClicks(edit, " 1");
                dialog->findChild<QPushButton*>("okButton")->click();
            });
        }
        QTest::mouseClick(preview.pageView(), Qt::LeftButton, modifiers, positionOf(preview, 0, "MemoSchuleMemo"));
        if (!opens) {
            // The carriage return and line feed of the template have become a single "\n", and a
            // click that opens nothing leaves it in place.
            QCOMPARE(object(preview, 0, "MemoSchuleMemo")->text, "Grundschule\nam See");
            return;
        }
        // The title drops "emo" wherever it occurs in the object name: "MemoSchuleMemo" becomes
        // "MSchuleM".
        QCOMPARE(title, "Textfeld:  MSchuleM");
        // The editor shows the text without its line break, and accepting it stores the joined
        // line, as the next check shows.
        QCOMPARE(shownText, "Grundschuleam See");
        QCOMPARE(object(preview, 0, "MemoSchuleMemo")->text, "Grundschuleam See 1");
    }

    void cancelledCorrectionKeepsTheText()
    {
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), formWithBoxes(), "Kreuze.fr3");
        QVERIFY(showActive(preview));
        answerNextModal([&](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QPlainTextEdit*>("textEdit"), "xyz");
            // Escape goes to the text field, which has the focus while typing, and must still
            // cancel the dialog from there.
            QTest::keyClick(dialog->findChild<QPlainTextEdit*>("textEdit"), Qt::Key_Escape);
        });
        QTest::mouseClick(preview.pageView(), Qt::LeftButton, Qt::ControlModifier,
                          positionOf(preview, 0, "MemoSchuleMemo"));
        // The line break is a second witness: the editor's text has none, so writing it back would
        // show even without the typed letters.
        QCOMPARE(object(preview, 0, "MemoSchuleMemo")->text, "Grundschule\nam See");
    }

    void correctionReachesThePdfButNotTheTemplate()
    {
        const QString form = m_folder.filePath("Urkunde Pedalo.fr3");
        QFile::remove(form);
        QVERIFY(QFile::copy(defaultTemplate, form));
        QFile original(form);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();

        ScriptedPrompter prompter;
        RecordingShell shell;
        const QString pdf = m_folder.filePath("Klasse 4b.pdf");
        prompter.answer(pdf);
        CertificatePreviewWindow preview(programEnvironment(), currentScriptedPrompter(), certificates(form, 2), form);
        QVERIFY(showActive(preview));
        answerNextModal([&](QWidget* dialog) {
            auto* edit = dialog->findChild<QPlainTextEdit*>("textEdit");
            edit->selectAll();
            QTest::keyClicks(edit, "Kim Nahme");
            dialog->findChild<QPushButton*>("okButton")->click();
        });
        QTest::mouseClick(preview.pageView(), Qt::LeftButton, Qt::ControlModifier, positionOf(preview, 0, "MemoName"));
        QCOMPARE(object(preview, 0, "MemoName")->text, "Kim Nahme");

        button(preview, "pdfButton")->click();
        QCOMPARE(prompter.last().kind, "save");
        QCOMPARE(prompter.last().title, "Formular als PDF-Datei speichern");
        QVERIFY(prompter.last().text.endsWith("/Formular.pdf"));
        QVERIFY(!preview.isVisible());
        QCOMPARE(shell.urls, QList<QUrl>({QUrl::fromLocalFile(pdf)}));
        QCOMPARE(programEnvironment().saveFolder(), m_folder.path() + "/");
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray content = written.readAll();
        QVERIFY(content.startsWith("%PDF"));
        QCOMPARE(content.count("/Type /Page\n"), 2);
        // The creator is the program's name (the document information holds it in UTF-16).
        QByteArray creator;
        for (QChar c : QStringLiteral("Pedalo"))
            creator += QByteArray(1, '\0') + char(c.unicode());
        QVERIFY(content.contains(creator));

        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
        // Opened again, the template makes the participant's own name.
        QCOMPARE(certificates(form, 1).at(0).objects.size(), preview.pages().at(0).objects.size());
        CertificatePreviewWindow again(programEnvironment(), currentScriptedPrompter(), certificates(form, 1), form);
        QCOMPARE(object(again, 0, "MemoName")->text, "Kim Name1");
    }

    void cancelledPdfClosesWithoutAFile()
    {
        ScriptedPrompter prompter;
        RecordingShell shell;
        // Makes the save prompt return as cancelled. The preview closes all the same, but no file
        // is passed to the shell.
        prompter.cancelNext();
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), certificates(defaultTemplate, 1), defaultTemplate);
        QVERIFY(showActive(preview));
        button(preview, "pdfButton")->click();
        QVERIFY(!preview.isVisible());
        QVERIFY(shell.urls.isEmpty());
    }

    void printGoesThroughThePrintDialogThenCloses_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("printed") << true;
        QTest::newRow("dialog cancelled") << false;
    }
    void printGoesThroughThePrintDialogThenCloses()
    {
        QFETCH(bool, confirmed);
        // The bool becomes 1 or 0, giving Drucker1.pdf and Drucker0.pdf. With a shared name, the
        // file printed in the first row would spoil the check that cancelling leaves none.
        const QString output = m_folder.filePath(QStringLiteral("Drucker%1.pdf").arg(confirmed));
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), certificates(defaultTemplate, 3), defaultTemplate);
        QVERIFY(showActive(preview));
        // Leaves two of three pages, so the printout shows whether deleted pages are really left
        // out.
        deleteAction(preview)->trigger();
        int dialogs = 0;
        // Takes the place of the real print dialog. It redirects the printer to a PDF file and
        // returns whether the user confirmed, so the test needs no printer.
        preview.runPrintDialog = [&](QPrinter& printer) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            return confirmed;
        };
        button(preview, "printButton")->click();
        QCOMPARE(dialogs, 1);
        QVERIFY(!preview.isVisible());
        QFile printed(output);
        // The file name is set in both rows, but a file may appear only after confirmation. The
        // preview closes either way.
        QCOMPARE(printed.exists(), confirmed);
        if (confirmed) {
            QVERIFY(printed.open(QIODevice::ReadOnly));
            QCOMPARE(printed.readAll().count("/Type /Page\n"), 2);
        }
    }

    void printPositionIsSetFromTheToolbar()
    {
        IsolatedHome home;
        // Sets up the environment for the isolated home, after which the program name is assigned
        // again. The home is declared first so that it outlives the preview.
        buildTestEnvironment(home);
        programEnvironment().programName = "Pedalo";
        CertificatePreviewWindow preview(
            programEnvironment(), currentScriptedPrompter(), certificates(defaultTemplate, 1), defaultTemplate);
        QVERIFY(showActive(preview));
        QToolButton* calibrate = button(preview, "calibrateButton");
        QCOMPARE(calibrate->text(), "Druckposition");
        QVERIFY(calibrate->geometry().right() < button(preview, "editButton")->geometry().left());
        QString title;
        // The title is copied while the dialog is open, then Escape ends it so that the click
        // below can return.
        answerNextModal([&](QWidget* dialog) {
            QVERIFY(qobject_cast<PrintCalibrationDialog*>(dialog));
            title = dialog->windowTitle();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        calibrate->click();
        QCOMPARE(title, "Druckposition einstellen");
        // Unlike printing and saving as PDF, setting the print position leaves the preview open.
        QVERIFY(preview.isVisible());
    }
};

// Supplies main() with the application object and runs the test class. The .moc include after it
// is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestCertificatePreviewWindow)
#include "TestCertificatePreviewWindow.moc"
