#include "ProcessUser.h"

#include "platform/SystemErrorText.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

bool ProcessUser::isRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return true;
#endif
}

int ProcessUser::id()
{
#ifdef Q_OS_UNIX
    return int(geteuid());
#else
    return -1;
#endif
}

int ProcessUser::idOf(const QString& name)
{
#ifdef Q_OS_UNIX
    const passwd* entry = getpwnam(name.toLocal8Bit().constData());
    return entry ? int(entry->pw_uid) : -1;
#else
    Q_UNUSED(name);
    return -1;
#endif
}

QString ProcessUser::nameOf(int id)
{
#ifdef Q_OS_UNIX
    const passwd* entry = id >= 0 ? getpwuid(uid_t(id)) : nullptr;
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(id);
#else
    Q_UNUSED(id);
    return QString();
#endif
}

bool ProcessUser::actAs(int id, QString* error)
{
#ifdef Q_OS_UNIX
    if (uid_t(id) == geteuid())
        return true;
    const passwd* entry = id >= 0 ? getpwuid(uid_t(id)) : nullptr;
    if (!entry) {
        *error = QStringLiteral("Den Benutzer mit der Nummer %1 gibt es nicht.").arg(id);
        return false;
    }
    // The groups first, while the process may still change them (postgres reads the TLS key
    // through the group ssl-cert).
    if (initgroups(entry->pw_name, entry->pw_gid) != 0 || setegid(entry->pw_gid) != 0 || seteuid(entry->pw_uid) != 0) {
        const int code = errno;
        *error = SystemErrorText::fromCode(code);
        if (error->isEmpty())
            *error = qt_error_string(code);
        return false;
    }
    return true;
#else
    Q_UNUSED(id);
    Q_UNUSED(error);
    return true;
#endif
}

void ProcessUser::actAsStarter()
{
#ifdef Q_OS_UNIX
    if (geteuid() == getuid())
        return;
    // The user id first: only with it may the process change its groups again.
    if (seteuid(getuid()) != 0)
        return;
    const passwd* entry = getpwuid(getuid());
    if (entry)
        initgroups(entry->pw_name, getgid());
    setegid(getgid());
#endif
}
