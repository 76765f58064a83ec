/*
 * Starts a helper program as separate processes that share one instance name, and follows from
 * their output which one became the first. Each test waits for a process's line before taking the
 * next step, as the order of the starts decides the roles.
 */
#include "TestConfig.h"

#include <QProcess>
#include <QTest>
#include <QUuid>

#include <memory>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    // Random for each run, so neither a parallel run nor an installed program can hold the same
    // name.
    QString m_name = QStringLiteral("PedaloTest-") + QUuid::createUuid().toString(QUuid::Id128);

    std::unique_ptr<QProcess> start(int lifetimeMs = 20000)
    {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(PEDALO_TEST_HELPER_DIR "/single_instance_probe"),
                       {m_name, QString::number(lifetimeMs)});
        return process;
    }

    // Waits up to 100 times 100 ms, about 10 seconds. Output is collected over the rounds because
    // a line may arrive in pieces.
    static bool waitForLine(QProcess& process, const QByteArray& line)
    {
        QByteArray seen;
        for (int i = 0; i < 100 && !seen.contains(line); ++i) {
            process.waitForReadyRead(100);
            seen += process.readAllStandardOutput();
        }
        return seen.contains(line);
    }

private slots:
    void secondStartActivatesTheFirstAndEnds()
    {
        const auto first = start();
        QVERIFY(waitForLine(*first, "first"));

        const auto second = start();
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->readAllStandardOutput().trimmed(), QByteArray("second"));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(waitForLine(*first, "activated"));

        // Both tests use the same name, so the process must be gone before the next one starts.
        first->kill();
        first->waitForFinished();
    }

    void lockOfACrashedInstanceDoesNotBlock()
    {
        const auto crashed = start();
        QVERIFY(waitForLine(*crashed, "first"));
        crashed->kill(); // no clean-up: the lock file stays behind
        crashed->waitForFinished();

        // With 100 instead of 20000 this process is expected to end by itself, as checked below.
        const auto next = start(100);
        QVERIFY(waitForLine(*next, "first"));
        QVERIFY(next->waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
