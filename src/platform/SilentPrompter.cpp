/*
 * Text is printed to stderr and each request gets a fixed answer at once, so a run without a user
 * never waits. Questions and prompts get the answer that commits to nothing, while a task dialog
 * takes its default button.
 */
#include "SilentPrompter.h"

#include <QRegularExpression>
#include <QTextStream>

namespace {
void printLine(const QString& text)
{
    QTextStream err(stderr);
    QString plain = text;
    // The pair is replaced first; otherwise "\r\n" would turn into two line breaks.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    err << plain << Qt::endl;
}
} // namespace

QString SilentPrompter::plainText(QString html)
{
    // The texts are written by hand in either case ("<br>", "<BR>").
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    // Only bold and italic tags are removed, so "<b>A</b><BR>B" becomes "A", a line break and "B".
    // Other tags stay in the text.
    static const QRegularExpression emphasis(QStringLiteral("</?[bi]>"), QRegularExpression::CaseInsensitiveOption);
    return html.replace(lineBreak, QStringLiteral("\n")).remove(emphasis);
}

void SilentPrompter::message(const QString& text)
{
    printLine(text);
}

void SilentPrompter::error(const QString& text)
{
    printLine(text);
}

bool SilentPrompter::question(const QString& text, const QString&, Answer, bool, Icon)
{
    printLine(text);
    // This is No even when the caller's default answer is Yes.
    return false;
}

// Nobody can answer, so nothing is decided.
Prompter::Choice SilentPrompter::questionOrCancel(const QString& text, const QString&, Answer, bool)
{
    printLine(text);
    return Choice::Cancel;
}

int SilentPrompter::taskDialog(const TaskDialog& dialog)
{
    printLine(dialog.instruction);
    printLine(plainText(dialog.content));
    if (dialog.buttons.isEmpty())
        return 1;
    // Zero stands for "not set" and cannot clash with addButton(), whose results start at 100.
    return dialog.defaultButton ? dialog.defaultButton : dialog.buttons.first().result;
}

std::optional<QString> SilentPrompter::password(const QString&, const QString&)
{
    // databasePassword() is inherited and calls this method, so it counts as cancelled too.
    return std::nullopt;
}

std::optional<QString> SilentPrompter::input(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> SilentPrompter::chooseItem(const QString&, const QString&, const QStringList&, int)
{
    return std::nullopt;
}

QString SilentPrompter::chooseFolder(const QString&, const QString&)
{
    return {};
}

QString SilentPrompter::chooseSaveFile(const QString&, const QString&, const QString&)
{
    return {};
}

void SilentPrompter::showWait(const QString& message)
{
    printLine(message);
}
