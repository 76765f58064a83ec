/*
 * Switches the file system ids of the calling thread when the process is root, and switches them
 * back on destruction, which therefore has to happen in the same thread. The changed ownership of
 * the folder stays.
 */
#include "OrdinaryUser.h"

#ifdef Q_OS_LINUX
#include <QDirIterator>
#include <QFile>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// lchown() changes a symbolic link itself, so targets outside the folder keep their owner.
void giveAway(const QString& path)
{
    if (lchown(QFile::encodeName(path).constData(), nobody, nogroup) != 0)
        qFatal("Cannot hand %s to an ordinary user", qPrintable(path));
}
}
#endif

OrdinaryUser::OrdinaryUser(const QString& folder)
{
#ifdef Q_OS_LINUX
    if (geteuid() != 0)
        return;
    // Ownership is handed over first, because leaving file system id 0 drops the capability to do
    // so.
    giveAway(folder);
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        giveAway(entries.next());
    setfsgid(nogroup);
    setfsuid(nobody);
    // setfsuid() reports no failure; asked with an invalid id it tells the one in force.
    if (setfsuid(uid_t(-1)) != nobody)
        qFatal("Root cannot reach files as an ordinary user here");
    m_switched = true;
#else
    Q_UNUSED(folder);
#endif
}

OrdinaryUser::~OrdinaryUser()
{
#ifdef Q_OS_LINUX
    if (m_switched) {
        setfsuid(0);
        setfsgid(0);
    }
#endif
}
