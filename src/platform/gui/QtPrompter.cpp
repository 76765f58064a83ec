#include "QtPrompter.h"

#include "platform/gui/PasswordDialog.h"
#include "platform/gui/TaskDialog.h"
#include "platform/gui/WaitWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace {
// Texts come with Windows line breaks, a lone "\r" included.
QString withLineBreaks(QString text)
{
    // The pair has to go first: replacing "\r" first would turn "a\r\nb" into "a\n\nb", with a
    // blank line.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Returns the standard button that was pressed, as a number. The text is shown as plain text, so a
// "<" in a name or path is not taken for markup.
int showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QWidget* parent,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, title, withLineBreaks(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Without one the box makes its first button the default, which is "Ja".
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // The program speaks German whether or not a Qt translation is installed.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("&Ja"));
    // button() gives null for a button the box was not asked to have, so the same code serves
    // every set of buttons.
    if (QAbstractButton* no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("&Nein"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(::TaskDialog::cancelText());
    return box.exec();
}
} // namespace

void QtPrompter::message(const QString& text)
{
    showMessageBox(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, dialogParent());
}

void QtPrompter::error(const QString& text)
{
    showMessageBox(QMessageBox::Critical, title(), text, QMessageBox::Ok, dialogParent());
}

void QtPrompter::warning(const QString& text)
{
    showMessageBox(QMessageBox::Warning, title(), text, QMessageBox::Ok, dialogParent());
}

// Closing the box or pressing Escape counts as "Nein": without a Cancel button, Qt takes the only
// button with the No role as the escape button.
bool QtPrompter::question(const QString& text, const QString& caption, Answer defaultAnswer, bool beep, Icon icon)
{
    if (beep)
        QApplication::beep();
    // Icon values not listed here, such as Shield and None, show the question mark as well.
    const QMessageBox::Icon boxIcon = icon == Icon::Warning ? QMessageBox::Warning
        : icon == Icon::Error                               ? QMessageBox::Critical
        : icon == Icon::Information                         ? QMessageBox::Information
                                                            : QMessageBox::Question;
    const QMessageBox::StandardButton defaultButton = defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
    return showMessageBox(boxIcon, caption, text, QMessageBox::Yes | QMessageBox::No, dialogParent(), defaultButton)
        == QMessageBox::Yes;
}

Prompter::Choice QtPrompter::questionOrCancel(
    const QString& text, const QString& caption, Answer defaultAnswer, bool beep)
{
    if (beep)
        QApplication::beep();
    const QMessageBox::StandardButton defaultButton = defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
    // With a Cancel button the box gives Escape and its close box to it, never to "Nein".
    switch (showMessageBox(QMessageBox::Question, caption, text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, dialogParent(), defaultButton)) {
    case QMessageBox::Yes:
        return Choice::Yes;
    case QMessageBox::No:
        return Choice::No;
    default:
        return Choice::Cancel;
    }
}

// The leading :: picks the window class; the bare name means the description struct nested in
// Prompter. The value returned is the result number of the button chosen, not Accepted or
// Rejected.
int QtPrompter::taskDialog(const TaskDialog& dialog)
{
    ::TaskDialog window(dialog, dialogParent());
    return window.exec();
}

std::optional<QString> QtPrompter::password(const QString& title, const QString& text)
{
    return PasswordDialog::ask(dialogParent(), title, text);
}

std::optional<QString> QtPrompter::databasePassword(const QString& title, const QString& database)
{
    // The parameter hides the member function title(), hence this->. The program's title becomes
    // the caption, the parameter the heading.
    return PasswordDialog::askForDatabase(dialogParent(), this->title(), title, database);
}

std::optional<QString> QtPrompter::serverPassword(const QString& title, const QString& server, const QString& user)
{
    return PasswordDialog::askForServer(dialogParent(), title, serverPasswordText(server, user));
}

// Confirming an empty line gives an empty string; only cancelling gives nullopt.
std::optional<QString> QtPrompter::input(const QString& caption, const QString& prompt, const QString& value)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setCancelButtonText(::TaskDialog::cancelText());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtPrompter::chooseItem(
    const QString& caption, const QString& prompt, const QStringList& items, int current)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    // The items must be in place before setTextValue() below, which selects by looking the text up
    // among them. If two items have the same text, the first is selected.
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // An index out of range, such as -1, preselects nothing in particular and leaves the box on
    // its first item.
    if (current >= 0 && current < items.size())
        dialog.setTextValue(items.at(current));
    dialog.setCancelButtonText(::TaskDialog::cancelText());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// Cancelling gives an empty string, as it does in the file choosers below.
QString QtPrompter::chooseFolder(const QString& root, const QString& title)
{
    return QFileDialog::getExistingDirectory(dialogParent(), title, root, QFileDialog::ShowDirsOnly);
}

QString QtPrompter::chooseOpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    // Without a folder the dialog would start in the program's working folder; the home folder
    // is where a user looks first, as Windows starts in the documents.
    QFileDialog dialog(dialogParent(), caption, folder.isEmpty() ? QDir::homePath() : folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The first "*.xyz" pattern of the filter supplies the ending for a name typed without one:
    // "Tabellen (*.dbf *.ini)" gives "dbf". "*.*" does not match, since \w needs a letter, digit
    // or underscore.
    const QRegularExpressionMatch pattern = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    if (pattern.hasMatch())
        dialog.setDefaultSuffix(pattern.captured(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompter::chooseSaveFile(const QString& caption, const QString& defaultPath, const QString& filter)
{
    return QFileDialog::getSaveFileName(dialogParent(), caption, defaultPath, filter);
}

// Returns the path of an existing file without asking whether to replace it, unlike
// chooseSaveFile().
QString QtPrompter::chooseSaveFileUnconfirmed(const QString& caption, const QString& defaultPath, const QString& filter)
{
    return QFileDialog::getSaveFileName(
        dialogParent(), caption, defaultPath, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

// The caller keeps the window thread busy after this, so the window is painted here and now.
void QtPrompter::showWait(const QString& message)
{
    // Repeated calls change the message of the same window; a new one is built only after
    // hideWait() or when its parent has destroyed it, which the QPointer notices.
    if (!m_wait)
        m_wait = new WaitWindow(dialogParent());
    m_wait->setMessage(message);
    m_wait->show();
    m_wait->raise();
    m_wait->repaint();
    // Lets the window system's pending events through so that the window really appears. Clicks
    // and keys stay queued, so the user cannot start another action in the middle of the caller's
    // work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtPrompter::hideWait()
{
    if (m_wait)
        m_wait->close();
    // Forgetting the window makes the next showWait() build a new one, with the parent that fits
    // then. Without an open wait window the call does nothing.
    m_wait = nullptr;
}

void QtPrompter::setBusy(bool busy)
{
    // Qt keeps override cursors on a stack, so each true needs its own false: after two calls with
    // true, one with false still leaves the wait cursor.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtPrompter::beep()
{
    QApplication::beep();
}

QWidget* QtPrompter::dialogParent()
{
    // A splash screen stays on top: every dialog would open hidden beneath it.
    if (m_splash)
        m_splash->hide();
    // The modal window comes first, so that a question asked from within a dialog belongs to that
    // dialog and not to a window it blocks. If there is no main window either, the result is null
    // and the dialog has no parent.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_mainWindow;
}
