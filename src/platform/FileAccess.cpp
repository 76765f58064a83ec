#include "FileAccess.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

bool restrictAccess(const QString& path, const QString& sharedFolder)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat current
    {
    };
    if (::stat(name.constData(), &current) != 0)
        return false;
    const bool folder = S_ISDIR(current.st_mode);
    mode_t mode = folder ? S_IRWXU : (S_IRUSR | S_IWUSR);
    if (!sharedFolder.isEmpty()) {
        struct stat shared
        {
        };
        if (::stat(QFile::encodeName(sharedFolder).constData(), &shared) != 0)
            return false;
        mode |= shared.st_mode & (folder ? S_IRWXG : (S_IRGRP | S_IWGRP));
    }
    // A new folder in a set-group-ID folder is one itself; chmod would clear the bit.
    if (folder)
        mode |= current.st_mode & S_ISGID;
    return ::chmod(name.constData(), mode) == 0;
#else
    Q_UNUSED(path);
    Q_UNUSED(sharedFolder);
    return true;
#endif
}
