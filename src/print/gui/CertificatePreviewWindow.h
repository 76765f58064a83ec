#pragma once

#include "print/certificate/CertificateRenderer.h"

#include <QDialog>

#include <functional>
#include <vector>

class Prompter;
class CertificatePageView;
class ProgramEnvironment;
class QAction;
class QHBoxLayout;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

// The certificate preview: shows the prepared certificates, lets the user correct texts and tick
// boxes for this printout only, delete pages, print them and save them as a PDF file. Closes
// after printing or saving. The template file and the participants stay as they were.
class CertificatePreviewWindow : public QDialog
{
    Q_OBJECT

public:
    // The environment gives the printers' offsets and the name written into PDF files.
    CertificatePreviewWindow(ProgramEnvironment& environment, Prompter& prompter, std::vector<CertificatePage> pages,
        const QString& templateFile, QWidget* parent = nullptr);

    // Shows the window maximised and returns once it has been closed.
    static void showPages(ProgramEnvironment& environment, Prompter& prompter, std::vector<CertificatePage> pages,
        const QString& templateFile, QWidget* parent = nullptr);

    const std::vector<CertificatePage>& pages() const { return m_pages; }
    CertificatePageView* pageView() const { return m_view; }
    void deleteCurrentPage();
    void print();
    void savePdf();
    // Lets the user type the print offsets of a printer and print a test page.
    void calibratePrintPosition();

    // Runs the print dialog on the printer; replaceable for tests.
    std::function<bool(QPrinter&)> runPrintDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(const char* name, const QIcon& icon, const QString& caption, const QString& hint);
    void buildToolBar(QHBoxLayout* tools);
    void updateStatus();
    void setEditMode(bool on);
    void objectClicked(int page, int object, Qt::KeyboardModifiers modifiers);
    void editText(CertificateObject& text);
    void zoomBy(double steps);
    void followScrolling();

    ProgramEnvironment& m_environment;
    Prompter& m_prompter;
    std::vector<CertificatePage> m_pages;
    QString m_templateFile;
    CertificatePageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QToolButton* m_editButton = nullptr;
    QAction* m_deletePageAction = nullptr;
    QLabel* m_pagesPanel = nullptr;
    QLabel* m_templatePanel = nullptr;
};
