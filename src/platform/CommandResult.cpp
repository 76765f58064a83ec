/*
 * Flattens a command's notices into plain text, reducing a dialog to its instruction and content.
 */
#include "CommandResult.h"

#include "platform/SilentPrompter.h"

QString CommandResult::Notice::plainText() const
{
    if (kind != Kind::Dialog)
        return text;
    const QString content = SilentPrompter::plainText(dialog.content);
    // With either part empty the other stands alone, without a stray line break.
    if (dialog.instruction.isEmpty() || content.isEmpty())
        return dialog.instruction + content;
    return dialog.instruction + QLatin1Char('\n') + content;
}

QString CommandResult::text() const
{
    QStringList parts;
    for (const Notice& notice : notices)
        parts.append(notice.plainText());
    return parts.join(QStringLiteral("\n\n"));
}
