#include "AccessPasswords.h"

#include "platform/IniFile.h"
#include "platform/PasswordHash.h"

#include <QDir>

void AccessPasswords::setLocation(const QString& programFolder, const QString& programName)
{
    m_programFolder = programFolder;
    m_programName = programName;
}

void AccessPasswords::read()
{
    // The folder and file name are simply joined, so the folder given to setLocation() must end
    // with a slash.
    IniFile file(m_programFolder + fileName());
    file.load();
    adminPassword = file.readString(QStringLiteral("Zugang"), QStringLiteral("PWAdmin"));
    programPassword = file.readString(QStringLiteral("Zugang"), QStringLiteral("PWProg"));
}

CommandResult AccessPasswords::checkProgramPassword()
{
    read();
    if (programPassword.isEmpty())
        return CommandResult::done();
    const QString title = QStringLiteral("Programmkennwort");
    if (CommandResult damaged = damagedEntryRefusal(programPassword, title, QStringLiteral("PWProg"));
        !damaged.succeeded())
        return damaged;
    if (PasswordHash::verify(programPassword, typedPassword(title)))
        return CommandResult::done();
    m_delay.wrongTry();
    return CommandResult::refused().tell(CommandResult::Notice::Kind::Message,
        QStringLiteral("Sie haben ein ungültiges Kennwort eingegeben\rund dürfen das Programm nicht verwenden."));
}

CommandResult AccessPasswords::checkAdminPassword()
{
    if (adminPassword.isEmpty())
        return CommandResult::done();
    // A right entry counts for the rest of the run; a wrong one is asked again next time.
    if (!m_adminVerified.isEmpty() && m_adminVerified == adminPassword)
        return CommandResult::done();
    const QString title = QStringLiteral("Administratorkennwort");
    if (CommandResult damaged = damagedEntryRefusal(adminPassword, title, QStringLiteral("PWAdmin"));
        !damaged.succeeded())
        return damaged;
    if (PasswordHash::verify(adminPassword, typedPassword(title))) {
        m_adminVerified = adminPassword;
        return CommandResult::done();
    }
    m_adminVerified.clear();
    m_delay.wrongTry();
    Prompter::TaskDialog notice;
    notice.title = m_programName;
    notice.icon = Prompter::Icon::Warning;
    notice.instruction = QStringLiteral("Kennwort ungültig");
    notice.content = QStringLiteral("Sie haben ein ungültiges Administratorkennwort eingegeben und dürfen die "
                                    "gewünschte Funktion nicht ausführen.<br><br>Bitte wenden Sie sich an den "
                                    "Administrator.");
    return CommandResult::refused().tell(notice, true);
}

// No password opens a damaged entry: the user is told so instead of hearing, whatever is typed,
// that the password is wrong.
CommandResult AccessPasswords::damagedEntryRefusal(
    const QString& stored, const QString& title, const QString& key) const
{
    if (!PasswordHash::isDamaged(stored))
        return CommandResult::done();
    return CommandResult::refused().tell(CommandResult::Notice::Kind::Error,
        QStringLiteral("Das ") + title + QStringLiteral(" in der Zugangsdatei \"")
            + QDir::toNativeSeparators(m_programFolder + fileName())
            + QStringLiteral("\" ist beschädigt; kein Kennwort wird angenommen.\rZum Zurücksetzen entfernt ein "
                             "Administrator den Eintrag \"")
            + key + QStringLiteral("\" aus dieser Datei (dazu sind Schreibrechte für den Programmordner nötig)."));
}

QString AccessPasswords::typedPassword(const QString& title) const
{
    // Without a callback, or when the user cancels, the result is an empty text, which the checks
    // verify like any typed one.
    return m_request ? m_request(title).value_or(QString()) : QString();
}
