#pragma once

#include "print/report/ReportGenerator.h"

#include <QDialog>
#include <functional>
#include <memory>

class ProgramEnvironment;
class Prompter;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;
class ReportPageWidget;

// The list preview: shows the pages while the report is still generating them, pages and zooms,
// prints on a chosen printer and saves the list as a PDF file. Owns the report's pages.
class ListPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    // The environment's data folder is kept off the PDF files it saves; it remembers where they went.
    ListPreviewWindow(ProgramEnvironment& environment, Prompter& prompter, std::unique_ptr<ReportGenerator> generator,
        QWidget* parent = nullptr);
    ~ListPreviewWindow() override;

    // Shows the window maximised and returns once it has been closed.
    static void showPreview(ProgramEnvironment& environment, Prompter& prompter,
        std::unique_ptr<ReportGenerator> generator, QWidget* parent = nullptr);

    ReportGenerator& generator() { return *m_generator; }
    ReportPageWidget* pageView() const { return m_page; }
    // Saves the list as a PDF file after asking for its name.
    void savePdf();

    // Makes a printer the system's default; replaceable for tests.
    std::function<void(const QString&)> setDefaultPrinter;
    // Runs the print dialog on the printer; replaceable for tests.
    std::function<bool(QPrinter&)> runPrintDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QIcon& icon, const QString& caption, const QString& hint);
    void generateNextPage();
    void showPages(int pages);
    void showPageNumber();
    void addKeys();
    void showProgress(int percent);
    void printWithDialog();

    ProgramEnvironment& m_environment;
    Prompter& m_prompter;
    std::unique_ptr<ReportGenerator> m_generator;
    QScrollArea* m_scroll = nullptr;
    ReportPageWidget* m_page = nullptr;
    QToolButton* m_printButton = nullptr;
    QToolButton* m_pdfButton = nullptr;
    QToolButton* m_previousPageButton = nullptr;
    QToolButton* m_nextPageButton = nullptr;
    QLabel* m_pagePanel = nullptr;
    QLabel* m_pagesPanel = nullptr;
    QLabel* m_progressPanel = nullptr;
};
