#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "environment/ProgramEnvironment.h"
#include "platform/IniFile.h"
#include "support/DBaseFixture.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/Tournament.h"
#include "TestConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

// pedalo-cli killed (SIGKILL) at a random moment of an operation, as when a stick is pulled or
// the power fails: the table stays sound and holds the state before or whole committed batches,
// the output never claims what was not done, and running the operation again completes it.
// PEDALO_STRESS_TRIALS sets the trials per operation (20).
class TestCrashConsistency : public QObject
{
    Q_OBJECT

private:
    using Rows = QList<QVariantList>;

    // One operation on a tournament: how to lay out the tournament before it, its command line,
    // what its output says once it is done, and what the table may hold after a kill.
    struct Operation
    {
        std::function<void(const QString& database)> prepare;
        std::function<QStringList(const QString& database)> arguments;
        QString doneText;
        // The table after a kill, given the table before and after a complete run; empty when it
        // is one the operation may leave, otherwise what is wrong with it.
        std::function<QString(const Rows& now, const Rows& before, const Rows& complete)> acceptable;
    };

    static constexpr int importedPupils = 15000;
    static constexpr int recalculatedRiders = 15000;

    IsolatedHome* m_home = nullptr;
    QString m_pupilFile;
    QRandomGenerator m_random {20260614};

    QString dataFolder() const { return m_home->path() + "/Daten"; }
    static QString tableFile(const QString& database) { return Tournament::folder(database) + "/turnierdaten.dat"; }

    static int trials()
    {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("PEDALO_STRESS_TRIALS", &ok);
        return ok && value > 0 ? value : 20;
    }

    QProcess* startCli(const QStringList& arguments)
    {
        auto* process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home->path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("PEDALO_DB_PASSWORD");
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_home->path());
        process->start(PEDALO_CLI_PATH, QStringList{"--data-folder", dataFolder()} + arguments);
        // Nobody answers here: a question the run should not ask ends it instead of waiting for ever.
        process->closeWriteChannel();
        return process;
    }

    static Rows table(const QString& database, QString* integrity = nullptr)
    {
        Session session;
        auto connection = Connection::open(tableFile(database), session, {});
        if (integrity)
            *integrity = connection->selectValue("PRAGMA integrity_check").toString();
        return connection->select("SELECT * FROM turnierdaten ORDER BY Startnummer");
    }

    static void copyFolder(const QString& from, const QString& to)
    {
        QDir(to).removeRecursively();
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QVERIFY(QFile::copy(from + "/" + name, to + "/" + name));
    }

    // Import: the pupils of the file in its order, so whole batches are a prefix of the file.
    Operation import() const
    {
        Operation operation;
        operation.prepare = [](const QString& database) { Tournament::create(database); };
        operation.arguments = [this](const QString& database) {
            return QStringList{"import", "--db", database, m_pupilFile};
        };
        operation.doneText = QString("%1  Datensätze eingefügt").arg(importedPupils);
        operation.acceptable = [](const Rows& now, const Rows&, const Rows& complete) -> QString {
            if (now.size() > complete.size())
                return QString("%1 records from a file of %2").arg(now.size()).arg(complete.size());
            for (int row = 0; row < now.size(); ++row) {
                if (now.at(row) != complete.at(row))
                    return QString("record %1 is not the file's record %1").arg(row + 1);
            }
            return {};
        };
        return operation;
    }

    // Recalculation: every rider keeps the values before or has those of the complete run.
    static Operation recalculation()
    {
        Operation operation;
        operation.prepare = [](const QString& database) {
            Tournament::create(database, "12.05.2011");
            {
                Session session;
                auto connection = Connection::open(tableFile(database), session, {});
                connection->begin();
                for (int rider = 0; rider < recalculatedRiders; ++rider)
                    connection->exec("INSERT INTO turnierdaten (Name, Vorname, Geschlecht, Jahrgang, A1, A2, A3) "
                                     "VALUES (?, 'Kim', ?, ?, ?, ?, ?)",
                        {QString("Fahrer%1").arg(rider, 5, 10, QChar('0')), rider % 2 ? "M" : "W",
                         1998 + rider % 8, rider % 5, rider % 3, rider % 7});
                connection->commit();
            }
            // The year changed after the results were entered: every age group moves.
            IniFile settings(Tournament::folder(database) + "/pedalo.ini");
            settings.writeString("Pedalo", "Wettkampfdatum", "12.05.2014");
            QVERIFY(settings.save());
        };
        operation.arguments = [](const QString& database) { return QStringList{"recalc", "--db", database}; };
        operation.doneText = "Neuberechnung wurde durchgeführt.";
        operation.acceptable = [](const Rows& now, const Rows& before, const Rows& complete) -> QString {
            if (now.size() != before.size())
                return QString("%1 riders instead of %2").arg(now.size()).arg(before.size());
            for (int row = 0; row < now.size(); ++row) {
                if (now.at(row) != before.at(row) && now.at(row) != complete.at(row))
                    return QString("rider %1 is half recalculated").arg(row + 1);
            }
            return {};
        };
        return operation;
    }

    // Every command that writes a tournament belongs here (a backup, its restore and a new
    // database password too, once the command line has them).
    QMap<QString, Operation> operations() const { return {{"import", import()}, {"recalc", recalculation()}}; }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        programEnvironment().setDataFolder(dataFolder() + "/");
        m_pupilFile = m_home->path() + "/schueler.dbf";
        QList<QStringList> pupils;
        for (int pupil = 0; pupil < importedPupils; ++pupil)
            pupils << QStringList{QString("Schueler%1").arg(pupil, 5, 10, QChar('0')), "Eva", "4a"};
        QVERIFY(DBaseFixture::write(m_pupilFile, {{"Name", 'C', 20}, {"Vorname", 'C', 20}, {"Klasse", 'C', 20}},
            pupils));
    }
    void cleanupTestCase() { delete m_home; }

    void killedOperationLeavesASoundTable_data()
    {
        QTest::addColumn<QString>("operationName");
        for (const QString& name : operations().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    void killedOperationLeavesASoundTable()
    {
        QFETCH(QString, operationName);
        const Operation operation = operations().value(operationName);

        // The tournament before the operation, and after one complete run of it.
        const QString original = "Vorlage-" + operationName;
        operation.prepare(original);
        const Rows before = table(original);
        const QString completeRun = "Vollstaendig-" + operationName;
        copyFolder(Tournament::folder(original), Tournament::folder(completeRun));
        QElapsedTimer clock;
        clock.start();
        QProcess* reference = startCli(operation.arguments(completeRun));
        QVERIFY(reference->waitForFinished(300000));
        const qint64 duration = clock.elapsed();
        QCOMPARE(reference->exitCode(), 0);
        QVERIFY(QString::fromUtf8(reference->readAllStandardError()).contains(operation.doneText));
        const Rows complete = table(completeRun);
        QVERIFY(complete != before);

        int killedPartway = 0;
        const QString trial = "Versuch-" + operationName;
        for (int attempt = 1; attempt <= trials(); ++attempt) {
            copyFolder(Tournament::folder(original), Tournament::folder(trial));
            QProcess* process = startCli(operation.arguments(trial));
            QVERIFY(process->waitForStarted());
            const int killAfter = m_random.bounded(int(duration) + 1);
            if (!process->waitForFinished(killAfter)) {
                process->kill();
                QVERIFY(process->waitForFinished());
            }
            const bool killed = process->exitStatus() == QProcess::CrashExit;
            const QString output = QString::fromUtf8(process->readAllStandardError());
            const QString context = QString("%1, trial %2, killed after %3 ms").arg(operationName).arg(attempt).arg(killAfter);

            QString integrity;
            const Rows now = table(trial, &integrity);
            QVERIFY2(integrity == "ok", qPrintable(context + ": " + integrity));
            const QString problem = operation.acceptable(now, before, complete);
            QVERIFY2(problem.isEmpty(), qPrintable(context + ": " + problem));
            if (output.contains(operation.doneText))
                QVERIFY2(now == complete, qPrintable(context + ": reported done, but is not"));
            if (killed && now != before && now != complete)
                ++killedPartway;

            QProcess* again = startCli(operation.arguments(trial));
            // A second run that does not end is a finding of its own: say which trial and what it printed.
            if (!again->waitForFinished(300000)) {
                again->kill();
                again->waitForFinished();
                QFAIL(qPrintable(context + ": the second run did not end; it printed: " + again->readAllStandardError()));
            }
            QVERIFY2(again->exitCode() == 0, qPrintable(context + ": " + again->readAllStandardError()));
            QVERIFY2(table(trial) == complete, qPrintable(context + ": the second run is not complete"));
            delete process;
            delete again;
        }
        qInfo("%s: %d trials, %d killed part-way, a complete run takes %lld ms", qPrintable(operationName),
              trials(), killedPartway, duration);
    }
};

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "TestCrashConsistency.moc"
