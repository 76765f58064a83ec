#include "CertificateCommands.h"

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "print/certificate/CertificatePrint.h"
#include "print/gui/CertificatePreviewWindow.h"
#include "print/gui/CertificateSelectionDialog.h"
#include "print/gui/TemplateChooserDialog.h"

#include <QDir>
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

void CertificateCommands::editTemplates(const ProgramEnvironment& environment, Prompter& prompter, QWidget* parent)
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
    const QString shown = QDir::toNativeSeparators(chosen.absoluteFilePath());
    if (Shell::instance().openUrl(QUrl::fromLocalFile(chosen.absoluteFilePath())))
        prompter.message(QStringLiteral("Das Formular \"%1\" wurde mit dem Programm geöffnet, das auf diesem Computer "
                                        "für Formulardateien (*.fr3) eingerichtet ist.\r\n\r\n%2")
                             .arg(chosen.completeBaseName(), shown));
    else
        prompter.message(QStringLiteral("Für Formulardateien (*.fr3) ist auf diesem Computer kein Programm "
                                        "eingerichtet.\r\n\r\nDas Formular liegt hier:\r\n%1")
                             .arg(shown));
}
