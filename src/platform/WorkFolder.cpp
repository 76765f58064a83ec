#include "WorkFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#endif

namespace {
const QString ownerFile = QStringLiteral("besitzer");
const QString journalFile = QStringLiteral("journal");
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr int secondsWithoutOwner = 60;

QString folderPattern(const QString& kind)
{
    return QLatin1Char('.') + kind + QStringLiteral("-*");
}

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// This host in a folder's name: short, and only of characters a name may hold anywhere.
QString hostTag()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

// The process that made the folder, from its name ".<kind>-<pid>-<host>-XXXXXX", when it was made
// on this host; 0 otherwise.
qint64 creatorOnThisHost(const QString& folder, const QString& kind)
{
    const QStringList parts = QFileInfo(folder).fileName().mid(kind.size() + 2).split(QLatin1Char('-'));
    if (parts.size() != 3 || parts.at(1) != hostTag())
        return 0;
    return parts.at(0).toLongLong();
}

// Whether the owner file names a process of this host that no longer runs. Without a complete
// owner file (killed while writing it) the folder's name tells whose it is; a folder that names
// no creator of this host is left to it for a minute.
bool isAbandoned(const QString& folder, const QString& kind)
{
    QFile owner(QDir(folder).filePath(ownerFile));
    QStringList lines;
    if (owner.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(owner.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 3 || !lines.last().isEmpty()) {
        if (const qint64 creator = creatorOnThisHost(folder, kind))
            return !processRuns(creator);
        const QDateTime changed = QFileInfo(folder).lastModified();
        return changed.isValid() && changed.secsTo(QDateTime::currentDateTime()) > secondsWithoutOwner;
    }
    if (lines.value(1) != QSysInfo::machineHostName())
        return false;
    return !processRuns(lines.value(0).toLongLong());
}
} // namespace

WorkFolder::WorkFolder(const QString& parent, const QString& kind)
{
    const QByteArray text
        = QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    // A folder still empty may be removed by another run (see abandoned()); then another one.
    for (int attempt = 0; attempt < 3 && m_path.isEmpty(); ++attempt) {
        QTemporaryDir folder(QDir(parent).filePath(QStringLiteral(".%1-%2-%3-XXXXXX")
                                                       .arg(kind)
                                                       .arg(QCoreApplication::applicationPid())
                                                       .arg(hostTag())));
        if (!folder.isValid())
            return;
        folder.setAutoRemove(false);
        QFile owner;
        if (QFile::setPermissions(folder.path(), ownerOnly | QFileDevice::ExeOwner)
            && createPrivateFile(QDir(folder.path()).filePath(ownerFile), owner) && owner.write(text) == text.size()
            && owner.flush())
            m_path = folder.path();
        else
            QDir(folder.path()).removeRecursively();
    }
}

WorkFolder::~WorkFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

QString WorkFolder::filePath(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

bool WorkFolder::writeJournal(const QMap<QString, QString>& entries)
{
    QByteArray text;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    QSaveFile file(filePath(journalFile));
    return file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnly) && file.write(text) == text.size()
        && file.commit();
}

void WorkFolder::removeJournal()
{
    QFile::remove(filePath(journalFile));
}

QMap<QString, QString> WorkFolder::journal(const QString& folder)
{
    QMap<QString, QString> entries;
    QFile file(QDir(folder).filePath(journalFile));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        entries.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return entries;
}

QStringList WorkFolder::abandoned(const QString& parent, const QString& kind)
{
    QStringList result;
    const QDir folder(parent);
    for (const QString& name : folder.entryList({folderPattern(kind)}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        // Killed before its owner file: an empty folder. Only an empty one can be removed, so a
        // creator about to write its owner file finds its folder gone and makes another.
        if (folder.rmdir(name))
            continue;
        if (isAbandoned(folder.filePath(name), kind))
            result << folder.filePath(name);
    }
    return result;
}

void WorkFolder::releaseFiles(const QString& path)
{
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
#ifndef Q_OS_WIN
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (mask & S_IWGRP)
        permissions &= ~QFileDevice::WriteGroup;
    if (mask & S_IRGRP)
        permissions &= ~QFileDevice::ReadGroup;
    if (mask & S_IWOTH)
        permissions &= ~QFileDevice::WriteOther;
    if (mask & S_IROTH)
        permissions &= ~QFileDevice::ReadOther;
#endif
    if (!QFileInfo(path).isDir()) {
        QFile::setPermissions(path, permissions);
        return;
    }
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        QFile::setPermissions(files.next(), permissions);
}

bool WorkFolder::createPrivateFile(const QString& path, QFile& file)
{
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) && file.setPermissions(ownerOnly);
}
