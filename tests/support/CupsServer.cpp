#include "CupsServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {
bool writeText(const QString& fileName, const QString& text, QFileDevice::Permissions permissions = {})
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return false;
    file.close();
    return permissions == QFileDevice::Permissions() || file.setPermissions(permissions);
}
} // namespace

CupsServer::CupsServer() = default;

CupsServer::~CupsServer()
{
    if (m_scheduler.state() != QProcess::NotRunning) {
        m_scheduler.terminate();
        if (!m_scheduler.waitForFinished(10000))
            m_scheduler.kill();
        m_scheduler.waitForFinished();
    }
}

bool CupsServer::start()
{
    const QString root = m_dir.path();
    for (const char* folder : {"spool", "cache", "state", "log", "ppd", "jobs", "serverbin/backend"})
        QDir(root).mkpath(QString::fromLatin1(folder));
    // The filters and helpers are the system's; the one backend is the test's own.
    for (const char* folder : {"filter", "daemon", "cgi-bin", "monitor", "notifier"}) {
        const QString system = QStringLiteral("/usr/lib/cups/") + QLatin1String(folder);
        if (QFileInfo::exists(system))
            QFile::link(system, root + QStringLiteral("/serverbin/") + QLatin1String(folder));
    }
    // Run as root (which CUPS does for a backend only the owner may run) or as the test's user.
    const bool written
        = writeText(root + QStringLiteral("/serverbin/backend/capture"),
              QStringLiteral("#!/bin/sh\n"
                             "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
                             "folder=${DEVICE_URI#capture:}\n"
                             "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$folder/job-$1.tmp\" || exit 1\n"
                             "mv \"$folder/job-$1.tmp\" \"$folder/job-$1.prn\"\n"),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        && writeText(root + QStringLiteral("/cupsd.conf"),
            QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                           "</Policy>\n")
                .arg(socket()))
        && writeText(root + QStringLiteral("/cups-files.conf"),
            QStringLiteral("ServerRoot %1\nServerBin %1/serverbin\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                           "StateDir %1/state\nTempDir %1/spool\nErrorLog %1/log/error_log\n"
                           "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nSandboxing Relaxed\n")
                .arg(root));
    if (!written) {
        m_error = QStringLiteral("cannot write the CUPS configuration in ") + root;
        return false;
    }
    m_scheduler.setProcessChannelMode(QProcess::MergedChannels);
    m_scheduler.start(QStringLiteral("/usr/sbin/cupsd"),
        {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
            root + QStringLiteral("/cups-files.conf")});
    if (!m_scheduler.waitForStarted()) {
        m_error = QStringLiteral("cupsd does not start (is the package cups installed?): ") + m_scheduler.errorString();
        return false;
    }
    // The scheduler is ready once it answers on its socket.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (m_scheduler.state() == QProcess::NotRunning)
            break;
        if (QFileInfo::exists(socket()) && admin(QStringLiteral("lpstat"), {QStringLiteral("-r")}))
            break;
        QThread::msleep(50);
    }
    if (m_scheduler.state() == QProcess::NotRunning || !QFileInfo::exists(socket())) {
        m_error = QStringLiteral("cupsd ended or never answered: ") + QString::fromLocal8Bit(m_scheduler.readAll());
        return false;
    }
    qputenv("CUPS_SERVER", QFile::encodeName(socket()));
    return true;
}

QProcessEnvironment CupsServer::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("CUPS_SERVER"), socket());
    return base;
}

bool CupsServer::admin(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool CupsServer::addQueue(const QString& name, bool makeDefault)
{
    const QString folder = m_dir.path() + QStringLiteral("/jobs/") + name;
    QDir().mkpath(folder);
    // A raw queue hands the job on as the program wrote it.
    if (!admin(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("capture:") + folder, QStringLiteral("-m"), QStringLiteral("raw")}))
        return false;
    return !makeDefault || admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool CupsServer::removeQueue(const QString& name)
{
    return admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

bool CupsServer::reject(const QString& name)
{
    return admin(QStringLiteral("cupsreject"), {name});
}

bool CupsServer::stop(const QString& name)
{
    return admin(QStringLiteral("cupsdisable"), {name});
}

bool CupsServer::cancelJobs(const QString& name)
{
    return admin(QStringLiteral("cancel"), {QStringLiteral("-a"), name});
}

QList<QByteArray> CupsServer::jobs(const QString& name) const
{
    QDir folder(m_dir.path() + QStringLiteral("/jobs/") + name);
    QStringList files = folder.entryList({QStringLiteral("job-*.prn")}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.mid(4).section(QLatin1Char('.'), 0, 0).toInt() < b.mid(4).section(QLatin1Char('.'), 0, 0).toInt();
    });
    QList<QByteArray> contents;
    for (const QString& file : std::as_const(files)) {
        QFile job(folder.filePath(file));
        if (job.open(QIODevice::ReadOnly))
            contents << job.readAll();
    }
    return contents;
}
