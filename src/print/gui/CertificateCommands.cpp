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
#include <algorithm>
#include <iterator>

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
    TournamentData& data, Prompter& prompter, const QString& templateName, const QStringList& groups, QWidget* parent)
{
    const QString templateFile
        = CertificatePrint::findTemplate(templateName, data.databaseFolder(), data.environment().formsFolder());
    if (templateFile.isEmpty())
        return;
    QList<CertificateSelection> selections;
    for (const QString& group : groups) {
        CertificateSelection selection;
        selection.group = group;
        selections << selection;
    }
    showSelected(data, prompter, templateFile, selections, parent);
}

void CertificateCommands::showSelected(TournamentData& data, Prompter& prompter, const QString& templateFile,
    const CertificateSelection& selection, QWidget* parent)
{
    showSelected(data, prompter, templateFile, QList<CertificateSelection>({selection}), parent);
}

void CertificateCommands::showSelected(TournamentData& data, Prompter& prompter, const QString& templateFile,
    const QList<CertificateSelection>& selections, QWidget* parent)
{
    QString error;
    QStringList notes;
    std::vector<CertificatePage> pages;
    {
        BusyCursor busy(prompter);
        for (const CertificateSelection& selection : selections) {
            std::optional<std::vector<CertificatePage>> prepared
                = CertificatePrint::prepare(data, templateFile, selection, &error, &notes);
            // One group that cannot be prepared stops them all: a preview missing a group would
            // look complete.
            if (!prepared) {
                prompter.message(error);
                return;
            }
            std::move(prepared->begin(), prepared->end(), std::back_inserter(pages));
        }
    }
    notes.removeDuplicates();
    if (!notes.isEmpty())
        prompter.message(notes.join(QStringLiteral("\r\n")));
    CertificatePreviewWindow::showPages(data.environment(), prompter, std::move(pages), templateFile, parent);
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
