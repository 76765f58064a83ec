// DesignerWindow: opening, new forms, saving, and the question before changes are dropped.
#include "DesignerProperties.h"
#include "DesignerView.h"
#include "DesignerWindow.h"
#include "DesignerWindowInternals.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

using DesignerWindowInternals::templateFilter;

bool DesignerWindow::open(const QString& fileName)
{
    QString error;
    auto document = TemplateDocument::load(fileName, &error);
    if (!document || !m_document.reset(std::move(*document), QFileInfo(fileName).absoluteFilePath(), &error)) {
        m_prompter.error(error);
        return false;
    }
    // Asked of the file itself, which knows about shares and access lists as well as permissions.
    QFile probe(fileName);
    m_readOnly = !probe.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
    m_undo->clear();
    m_page = -1;
    setCurrentPage(0);
    m_view->fitPage();
    updateTitle();
    return true;
}

void DesignerWindow::newTemplate(BlankTemplate::Format format)
{
    m_document.reset(BlankTemplate::create(format), QString(), nullptr);
    m_readOnly = false;
    m_undo->clear();
    m_page = -1;
    setCurrentPage(0);
    m_view->fitPage();
    // Not saved yet: closing asks even before a first change.
    m_undo->resetClean();
    updateTitle();
}

bool DesignerWindow::isModified() const
{
    return !m_undo->isClean();
}

bool DesignerWindow::save()
{
    m_properties->commitPending();
    if (m_readOnly || m_document.fileName().isEmpty())
        return saveAs();
    QString error;
    if (!m_document.document().save(m_document.fileName(), &error)) {
        m_prompter.error(error);
        return false;
    }
    m_undo->setClean();
    updateTitle();
    return true;
}

bool DesignerWindow::saveAs()
{
    m_properties->commitPending();
    const QString current = m_document.fileName();
    const QString proposed = current.isEmpty() || m_readOnly
        ? QDir(m_formsFolder)
              .filePath(current.isEmpty() ? QStringLiteral("Neue Urkunde.fr3") : QFileInfo(current).fileName())
        : current;
    QString chosen = m_prompter.chooseSaveFile(QStringLiteral("Formular speichern unter"), proposed, templateFilter);
    if (chosen.isEmpty())
        return false;
    if (QFileInfo(chosen).suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) != 0)
        chosen += QStringLiteral(".fr3");
    QString error;
    if (!m_document.document().save(chosen, &error)) {
        m_prompter.error(error);
        return false;
    }
    m_document.setFileName(QFileInfo(chosen).absoluteFilePath());
    m_readOnly = false;
    m_undo->setClean();
    updateTitle();
    return true;
}

bool DesignerWindow::mayDropChanges()
{
    m_properties->commitPending();
    if (!isModified())
        return true;
    Prompter::TaskDialog question;
    question.title = QStringLiteral("Formular");
    question.instruction = QStringLiteral("Änderungen speichern?");
    const QString name = m_document.fileName().isEmpty()
        ? QStringLiteral("Das neue Formular")
        : QStringLiteral("Das Formular \"%1\"").arg(QFileInfo(m_document.fileName()).fileName());
    question.content = name + QStringLiteral(" wurde geändert. Sollen die Änderungen gespeichert werden?");
    question.icon = Prompter::Icon::Question;
    const int saveAnswer = question.addButton(QStringLiteral("&Speichern"));
    const int discardAnswer = question.addButton(QStringLiteral("&Verwerfen"));
    // Saving overwrites the file and discarding drops the work: Enter does neither.
    question.defaultButton = question.addButton(QStringLiteral("Abbrechen"));
    const int answer = m_prompter.taskDialog(question);
    if (answer == saveAnswer)
        return save();
    if (answer == discardAnswer)
        return true;
    // Back to work: the keys go to the designer again, also where no window manager hands them back.
    activateWindow();
    return false;
}

void DesignerWindow::reject()
{
    if (mayDropChanges())
        QDialog::reject();
}
