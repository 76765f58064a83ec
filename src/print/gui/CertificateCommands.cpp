#include "CertificateCommands.h"

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Prompter.h"
#include "print/certificate/CertificatePrint.h"
#include "print/gui/CertificatePreviewWindow.h"
#include "print/gui/CertificateSelectionDialog.h"
#include "print/gui/TemplateChooserDialog.h"
#include "print/gui/designer/DesignerWindow.h"

#include <QFileInfo>

void CertificateCommands::showCertificates(
    TournamentData& data, Prompter& prompter, const QString& templateName, QWidget* parent)
{
    const QString templateFile
        = CertificatePrint::findTemplate(templateName, data.databaseFolder(), data.environment().formsFolder());
    if (templateFile.isEmpty())
        return;
    CertificateSelection selection;
    {
        CertificateSelectionDialog dialog(data, prompter, parent);
        dialog.setHeading(QStringLiteral("Urkunden drucken"));
        if (!dialog.run())
            return;
        selection = dialog.selection();
    }
    showSelected(data, prompter, templateFile, selection, parent);
}

void CertificateCommands::showGroupCertificates(
    TournamentData& data, Prompter& prompter, const QString& templateName, const QString& group, QWidget* parent)
{
    const QString templateFile
        = CertificatePrint::findTemplate(templateName, data.databaseFolder(), data.environment().formsFolder());
    if (templateFile.isEmpty())
        return;
    CertificateSelection selection;
    selection.group = group;
    showSelected(data, prompter, templateFile, selection, parent);
}

void CertificateCommands::showSelected(TournamentData& data, Prompter& prompter, const QString& templateFile,
    const CertificateSelection& selection, QWidget* parent)
{
    QString error;
    QStringList notes;
    std::optional<std::vector<CertificatePage>> pages;
    {
        BusyCursor busy(prompter);
        pages = CertificatePrint::prepare(data, templateFile, selection, &error, &notes);
    }
    if (!pages) {
        prompter.message(error);
        return;
    }
    if (!notes.isEmpty())
        prompter.message(notes.join(QStringLiteral("\r\n")));
    CertificatePreviewWindow::showPages(data.environment(), prompter, std::move(*pages), templateFile, parent);
}

void CertificateCommands::editTemplates(
    const ProgramEnvironment& environment, Prompter& prompter, QWidget* parent, TournamentData* data)
{
    const QString forms = environment.formsFolder();
    // Without the folder there is nothing to edit; a folder the user may not write to is told.
    if (!testWriteAccess(forms)) {
        if (QFileInfo(forms).isDir())
            prompter.taskDialog(accessDeniedNotice(forms));
        return;
    }
    TemplateChooserDialog chooser(prompter, parent);
    chooser.setRootFolder(forms);
    if (!chooser.run())
        return;
    const QFileInfo chosen(chooser.fileName());
    if (!chosen.isFile() || chosen.suffix().toLower() != QLatin1String("fr3"))
        return;
    DesignerWindow::design(chosen.absoluteFilePath(), forms, prompter, DesignerSample::all(environment, data), parent);
}
