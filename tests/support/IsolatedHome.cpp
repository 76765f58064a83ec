/*
 * Redirects home-based lookups by changing process-wide state: environment variables, the test
 * mode of QStandardPaths and the QSettings paths. The destructor body puts HOME back first; the
 * member m_dir removes the folder after that.
 */
#include "IsolatedHome.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

IsolatedHome::IsolatedHome()
    : m_oldHome(qgetenv("HOME"))
{
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    // An inherited XDG variable takes precedence over HOME and could lead a lookup out of the
    // temporary folder.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR",
             "XDG_DESKTOP_DIR", "XDG_RUNTIME_DIR"})
        qunsetenv(variable);
    QStandardPaths::setTestModeEnabled(true);
    QDir().mkpath(documents());
    QDir().mkpath(desktop());
    QDir().mkpath(path() + QStringLiteral("/programm"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path() + QStringLiteral("/.config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path() + QStringLiteral("/.config"));
}

IsolatedHome::~IsolatedHome()
{
    qputenv("HOME", m_oldHome);
}

QString IsolatedHome::appData() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}
