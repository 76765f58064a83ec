#pragma once

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "TestConfig.h"
#include "support/Tournament.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// pedalo-cli run as a process on the data folder of an isolated home. Test classes derive from
// it beside QObject and call setUpCli() and tearDownCli() around their cases.
class CliRunner
{
protected:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    IsolatedHome* m_home = nullptr;
    // Runs pedalo-cli with a file size limit of that many kilobytes (a nearly full stick).
    int m_fileSizeLimitKb = 0;

    // A copy of pedalo-cli in the home's program folder: the access file beside it belongs to this
    // test alone, not to the build's, which the pedalo-cli runs of other tests read meanwhile.
    QString m_cli;

    QString dataFolder() const { return m_home->path() + "/Daten"; }
    QString accessFile() const { return QFileInfo(m_cli).absolutePath() + "/zugang.ini"; }

    void setUpCli()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        programEnvironment().setDataFolder(dataFolder() + "/");
        m_cli = m_home->path() + "/programm/pedalo-cli";
        QVERIFY(QFile::copy(PEDALO_CLI_PATH, m_cli));
    }

    void tearDownCli()
    {
        tournamentData().closeDatabase();
        delete m_home;
    }

    Run cli(QStringList arguments, const QByteArray& input = {}, bool withDataFolder = true,
            const QString& databasePassword = {})
    {
        if (withDataFolder)
            arguments = QStringList{"--data-folder", dataFolder()} + arguments;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home->path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("PEDALO_DB_PASSWORD");
        if (!databasePassword.isEmpty())
            environment.insert("PEDALO_DB_PASSWORD", databasePassword);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_home->path());
        if (m_fileSizeLimitKb > 0)
            process.start("/bin/bash", QStringList{"-c", QString("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"")
                                                      .arg(m_fileSizeLimitKb), m_cli} + arguments);
        else
            process.start(m_cli, arguments);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
};
