#include "TestConfig.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "print/ListLayouts.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/gui/CertificatePreviewWindow.h"
#include "print/gui/ListPreviewWindow.h"
#include "print/gui/PreviewParts.h"
#include "print/gui/PrintCommands.h"
#include "print/gui/PrintSelectionDialog.h"
#include "print/gui/PrinterSetup.h"
#include "print/printer/PrinterOutput.h"
#include "print/printer/PrinterQueue.h"
#include "support/CupsServer.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

const QString defaultTemplate = QStringLiteral(PEDALO_SOURCE_DIR "/resources/dbdata/Urkunde Pedalo.fr3");

std::vector<CertificatePage> certificates(int count)
{
    QString error;
    const auto form = CertificateTemplate::load(defaultTemplate, &error);
    if (!form)
        return {};
    return CertificateRenderer::prepare(*form, count, [](int row) {
        CertificateVariables::Sources sources;
        sources.participant = [row](const QString& field) -> QVariant {
            return field.compare("Name", Qt::CaseInsensitive) == 0 ? QVariant(QStringLiteral("Name%1").arg(row + 1))
                                                                   : QVariant();
        };
        return CertificateVariables(sources);
    });
}

std::unique_ptr<ReportGenerator> resultList(int riders)
{
    ListRows result;
    result.columns = {"Name", "Vorname", "Gruppe", "Punkte_Summe", "Zeit_S"};
    for (int i = 0; i < riders; ++i)
        result.rows.append({QStringLiteral("Name%1").arg(i), "Kim", "W 1", i, 20.0});
    return std::make_unique<ReportGenerator>(ListLayouts::build(ListKind::ResultsByGroup, {}), ReportData(result));
}

int pages(const QByteArray& pdf)
{
    return pdf.startsWith("%PDF") ? int(pdf.count("/Type /Page\n")) : -1;
}

int pdfPages(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? pages(file.readAll()) : -1;
}

QToolButton* toolButton(QWidget& window, const char* name)
{
    return window.findChild<QToolButton*>(name);
}

} // namespace

// Lists and certificates printed through a CUPS scheduler of the test's own: the queue "Schule"
// (the default) and "Zwei" take jobs, "Gesperrt" takes none, "Angehalten" is stopped.
class TestPrinting : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    CupsServer m_cups;
    QTemporaryDir m_folder;

    static const QStringList& queues()
    {
        static const QStringList names {"Schule", "Zwei", "Gesperrt", "Angehalten"};
        return names;
    }
    bool addQueues()
    {
        return m_cups.addQueue("Schule", true) && m_cups.addQueue("Zwei") && m_cups.addQueue("Gesperrt")
            && m_cups.reject("Gesperrt") && m_cups.addQueue("Angehalten") && m_cups.stop("Angehalten");
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        programEnvironment().programName = "Pedalo";
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
        QVERIFY2(addQueues(), qPrintable(m_cups.error()));
        Tournament::create("Druck");
        programEnvironment().run.databaseName = "Druck";
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        for (int i = 0; i < 3; ++i)
            QVERIFY(Tournament::add(tournamentData().table(), QStringLiteral("Name%1").arg(i), "Kim",
                {{"Geschlecht", "W"}, {"Jahrgang", 2001}, {"Zeit_S", 20.0 + i}}));
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        delete m_home;
    }
    void init() { programEnvironment().run.printer.clear(); }

    void aQueueThatTakesNoJobsIsTold_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("message");
        QTest::newRow("not accepting jobs")
            << "Gesperrt"
            << "Der Drucker \"Gesperrt\" nimmt keine Aufträge an. Es wurde nichts gedruckt.";
        QTest::newRow("stopped") << "Angehalten"
                                 << "Der Drucker \"Angehalten\" ist angehalten. Es wurde nichts gedruckt.\r\n\r\n"
                                    "Bitte beheben Sie die Störung und geben Sie den Drucker in der "
                                    "Druckerverwaltung wieder frei.";
    }
    // Qt's printer reports such a job as printed; the queue is asked instead, and the
    // certificates stay in their preview for another printer.
    void aQueueThatTakesNoJobsIsTold()
    {
        QFETCH(QString, queue);
        QFETCH(QString, message);
        ScriptedPrompter prompter;
        ListPreviewWindow list(programEnvironment(), prompter, resultList(3));
        QStringList defaults;
        list.setDefaultPrinter = [&](const QString& name) { defaults << name; };
        list.runPrintDialog = [&](QPrinter& printer) {
            printer.setPrinterName(queue);
            return true;
        };
        list.show();
        while (!list.generator().isFinished())
            QCoreApplication::processEvents();
        toolButton(list, "printButton")->click();
        QCOMPARE(prompter.last().kind, "error");
        QCOMPARE(prompter.last().text, message);
        QCOMPARE(defaults, QStringList());

        prompter.clear();
        CertificatePreviewWindow preview(programEnvironment(), prompter, certificates(2), defaultTemplate);
        preview.runPrintDialog = [&](QPrinter& printer) {
            printer.setPrinterName(queue);
            return true;
        };
        preview.show();
        toolButton(preview, "printButton")->click();
        QCOMPARE(prompter.texts(), QStringList {message});
        QCOMPARE(prompter.last().kind, "error");
        QVERIFY(preview.isVisible());
        QVERIFY(m_cups.jobs(queue).isEmpty());
    }

    // What became of a job is asked after it was handed over: none there, or one cancelled.
    void theJobsFateIsTold()
    {
        int last = PrinterQueue::lastJob("Schule");
        QCOMPARE(PrinterQueue::jobRefusal("Schule", last, "Nie gesendet"),
            "Der Drucker \"Schule\" hat den Auftrag nicht angenommen. Es wurde nichts gedruckt.");

        // Qt hands a job to a stopped queue all the same; there it waits until it is cancelled.
        last = PrinterQueue::lastJob("Angehalten");
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName("Angehalten");
        printer.setDocName("Wartet");
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        painter.drawText(100, 100, "Seite");
        QVERIFY(painter.end());
        QCOMPARE(PrinterQueue::jobRefusal("Angehalten", last, "Wartet"), QString());
        QVERIFY2(m_cups.cancelJobs("Angehalten"), qPrintable(m_cups.error()));
        QCOMPARE(PrinterQueue::jobRefusal("Angehalten", last, "Wartet"),
            "Der Auftrag an den Drucker \"Angehalten\" wurde abgebrochen. Bitte prüfen Sie, was gedruckt wurde.");
    }

    void certificatesOfTheChosenPagesOnly()
    {
        ScriptedPrompter prompter;
        const int before = int(m_cups.jobs("Schule").size());
        CertificatePreviewWindow preview(programEnvironment(), prompter, certificates(5), defaultTemplate);
        QPair<int, int> offered;
        preview.runPrintDialog = [&](QPrinter& printer) {
            offered = {printer.fromPage(), printer.toPage()};
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            return true;
        };
        preview.show();
        toolButton(preview, "printButton")->click();
        QCOMPARE(offered, qMakePair(1, 5));
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.texts().join('\n')));
        QVERIFY(!preview.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.jobs("Schule").size(), before + 1, 30000);
        QCOMPARE(pages(m_cups.jobs("Schule").last()), 2);
    }

    void listPagesChosenAndCopies()
    {
        ScriptedPrompter prompter;
        const int before = int(m_cups.jobs("Zwei").size());
        ListPreviewWindow preview(programEnvironment(), prompter, resultList(120));
        QStringList defaults;
        preview.setDefaultPrinter = [&](const QString& name) { defaults << name; };
        QString documentName;
        QPair<int, int> offered;
        preview.runPrintDialog = [&](QPrinter& printer) {
            documentName = printer.docName();
            offered = {printer.fromPage(), printer.toPage()};
            printer.setPrinterName("Zwei");
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            printer.setCopyCount(2);
            return true;
        };
        preview.show();
        while (!preview.generator().isFinished())
            QCoreApplication::processEvents();
        toolButton(preview, "printButton")->click();
        QCOMPARE(documentName, "Auswertung nach Altersgruppen");
        QCOMPARE(offered, qMakePair(1, 3));
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.texts().join('\n')));
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.jobs("Zwei").size(), before + 1, 30000);
        QCOMPARE(pages(m_cups.jobs("Zwei").last()), 4);
        // The printer chosen there is the program's printer from now on, and the system's default.
        QCOMPARE(PrinterOutput::currentPrinter(programEnvironment()), "Zwei");
        QCOMPARE(defaults, QStringList {"Zwei"});
    }

    // The system's print dialog itself starts at "1 bis N" and lets the pages be chosen.
    void thePrintDialogOffersEveryPage()
    {
        ScriptedPrompter prompter;
        CertificatePreviewWindow preview(programEnvironment(), prompter, certificates(5), defaultTemplate);
        preview.show();
        bool rangeOffered = false;
        QPair<int, int> limits;
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            QVERIFY(dialog);
            rangeOffered = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
            limits = {dialog->minPage(), dialog->maxPage()};
            dialog->reject();
        });
        toolButton(preview, "printButton")->click();
        QVERIFY(rangeOffered);
        QCOMPARE(limits, qMakePair(1, 5));

        ListPreviewWindow list(programEnvironment(), prompter, resultList(120));
        list.setDefaultPrinter = [](const QString&) {};
        list.show();
        while (!list.generator().isFinished())
            QCoreApplication::processEvents();
        rangeOffered = false;
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            QVERIFY(dialog);
            rangeOffered = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
            limits = {dialog->minPage(), dialog->maxPage()};
            dialog->reject();
        });
        toolButton(list, "printButton")->click();
        QVERIFY(rangeOffered);
        QCOMPARE(limits, qMakePair(1, 3));
    }

    // "Drucker einrichten..." keeps the printer chosen, and the next direct print goes there.
    void printerSetupChoosesThePrinterOfDirectPrints()
    {
        ScriptedPrompter prompter;
        QString okText;
        answerNextModal([&](QWidget* modal) {
            QVERIFY(qobject_cast<QPrintDialog*>(modal));
            for (QComboBox* box : modal->findChildren<QComboBox*>()) {
                if (box->findText("Zwei") >= 0)
                    box->setCurrentIndex(box->findText("Zwei"));
            }
            QPushButton* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            okText = ok->text();
            ok->click();
        });
        QVERIFY(PrinterSetup::run(programEnvironment(), prompter, nullptr));
        QCOMPARE(okText, "OK");
        QCOMPARE(programEnvironment().run.printer, "Zwei");

        const int before = int(m_cups.jobs("Zwei").size());
        const int onDefault = int(m_cups.jobs("Schule").size());
        PrintCommands(tournamentData(), prompter)
            .printList("Teilnehmerliste nach Namen", PrintCommands::Output::Printer);
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.texts().join('\n')));
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.jobs("Zwei").size(), before + 1, 30000);
        QCOMPARE(pages(m_cups.jobs("Zwei").last()), 1);
        QCOMPARE(m_cups.jobs("Schule").size(), onDefault);
    }

    void withoutPrinterThePdfIsOffered()
    {
        for (const QString& queue : queues())
            QVERIFY2(m_cups.removeQueue(queue), qPrintable(m_cups.error()));
        const auto restore = qScopeGuard([this] { QVERIFY2(addQueues(), qPrintable(m_cups.error())); });
        const QString question
            = "Es ist kein Drucker eingerichtet.\r\n\r\nMöchten Sie %1 stattdessen als PDF-Datei speichern?";

        ScriptedPrompter prompter;
        prompter.answer(true);
        prompter.answer(m_folder.filePath("direkt.pdf"));
        PrintCommands(tournamentData(), prompter)
            .printList("Teilnehmerliste nach Namen", PrintCommands::Output::Printer);
        QCOMPARE(prompter.texts().value(0), question.arg("die Liste"));
        QCOMPARE(prompter.shown().value(0).defaultAnswer, Prompter::Answer::Yes);
        QCOMPARE(prompter.last().kind, "save");
        QCOMPARE(pdfPages(m_folder.filePath("direkt.pdf")), 1);

        RecordingShell shell;
        shell.openSucceeds = false;
        prompter.clear();
        prompter.answer(true);
        prompter.answer(m_folder.filePath("urkunden.pdf"));
        CertificatePreviewWindow preview(programEnvironment(), prompter, certificates(2), defaultTemplate);
        int dialogs = 0;
        preview.runPrintDialog = [&](QPrinter&) { return ++dialogs > 0; };
        preview.show();
        toolButton(preview, "printButton")->click();
        QCOMPARE(dialogs, 0);
        QCOMPARE(prompter.texts().value(0), question.arg("die Urkunden"));
        QCOMPARE(pdfPages(m_folder.filePath("urkunden.pdf")), 2);
        // A computer without a PDF viewer is told where the file went.
        QCOMPARE(prompter.last().kind, "message");
        QCOMPARE(prompter.last().text,
            "Die Urkunden wurden gespeichert:\r\n" + QDir::toNativeSeparators(m_folder.filePath("urkunden.pdf"))
                + "\r\n\r\nAuf diesem Computer ist kein Programm zum Anzeigen von PDF-Dateien eingerichtet.");

        prompter.clear();
        prompter.answer(false);
        ListPreviewWindow list(programEnvironment(), prompter, resultList(3));
        list.setDefaultPrinter = [](const QString&) {};
        list.runPrintDialog = [&](QPrinter&) { return ++dialogs > 0; };
        list.show();
        while (!list.generator().isFinished())
            QCoreApplication::processEvents();
        toolButton(list, "printButton")->click();
        QCOMPARE(prompter.texts(), QStringList {question.arg("die Liste")});
        QCOMPARE(dialogs, 0);

        prompter.clear();
        QVERIFY(!PrinterSetup::run(programEnvironment(), prompter, nullptr));
        QCOMPARE(prompter.texts(), QStringList {"Es ist kein Drucker eingerichtet."});
    }

    void printButtonsShowAPrinter()
    {
        PrintSelectionDialog dialog(tournamentData(), currentScriptedPrompter());
        const QImage shown = dialog.findChild<QToolButton*>("printButton")->icon().pixmap(32).toImage();
        QCOMPARE(shown, PreviewParts::printIcon().pixmap(32).toImage());
        QVERIFY(shown != dialog.style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(32).toImage());
    }
};

QTEST_MAIN(TestPrinting)
#include "TestPrinting.moc"
