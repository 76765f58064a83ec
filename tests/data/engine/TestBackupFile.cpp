/*
 * Checks that a table survives the way through a backup file, and that other files are refused as
 * backups. The round trip creates a table with TableFixture, writes the backup with one session,
 * then reads and restores it with a second one and finally opens the restored table. It runs once
 * for a plain and once for an encrypted table. The refusal test feeds a real table file and a text
 * file to the same read and restore calls.
 */
#include "data/engine/BackupFile.h"
#include "data/engine/Database.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "support/TableFixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestBackupFile : public QObject
{
    Q_OBJECT

private slots:
    // Test mode moves the standard paths to separate test locations, away from the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void writeReadRestoreRoundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QString();
        QTest::newRow("encrypted") << QStringLiteral("geheim");
    }

    void writeReadRestoreRoundTrip()
    {
        QFETCH(QString, password);
        // Locals are destroyed in reverse order, so the folder is removed only after the sessions
        // and the table that work in it.
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("Turnier"));
        QDir().mkpath(source);
        Session session;
        TableMaintenance::Properties properties = TableFixture::german();
        // The row's password also decides about encryption: an empty one gives a plain table.
        properties.encrypted = !password.isEmpty();
        properties.password = password;
        TableFixture::create(source, session,
            {{QStringLiteral("Muster"), QStringLiteral("Anna"), QStringLiteral("W 1"), 1},
                {QStringLiteral("Bauer"), QStringLiteral("Emil"), QStringLiteral("M 1"), 2}},
            properties);
        const QString backup = dir.filePath(QStringLiteral("turnier.bkp"));
        QString error;
        QVERIFY2(BackupFile::write(backup, session, source, {QStringLiteral("teilnehmer")},
                     QStringLiteral("Turnier 2024#Pedalo"), &error),
            qPrintable(error));

        // This session has not been given the password, so in the encrypted row read and restore
        // must manage without it.
        Session reader;
        const std::optional<BackupFile::Info> info = BackupFile::read(backup, reader);
        QVERIFY(info);
        QCOMPARE(info->description, QStringLiteral("Turnier 2024#Pedalo"));
        QCOMPARE(info->tables, QStringList {QStringLiteral("teilnehmer")});
        QVERIFY(info->created.isValid());

        const QString target = dir.filePath(QStringLiteral("Wiederherstellung"));
        QVERIFY2(BackupFile::restore(backup, reader, target, &error), qPrintable(error));
        QFile original(TableFixture::filePath(source));
        QFile restored(TableFixture::filePath(target));
        QVERIFY(original.open(QIODevice::ReadOnly) && restored.open(QIODevice::ReadOnly));
        // Comparing the raw bytes means that an encrypted table has to come back still encrypted,
        // not converted on the way.
        QCOMPARE(restored.readAll(), original.readAll());

        // The password is added only now, for opening the restored table; in the plain row this is
        // an empty string.
        reader.addPassword(password);
        Database database(reader);
        database.setFolder(target);
        Table table(database, TableFixture::definition());
        table.open();
        QCOMPARE(table.recordCount(), 2);
    }

    void otherFilesAreNoBackup_data()
    {
        QTest::addColumn<bool>("tableFile");
        QTest::newRow("a table file") << true;
        QTest::newRow("text") << false;
    }

    void otherFilesAreNoBackup()
    {
        QFETCH(bool, tableFile);
        QTemporaryDir dir;
        Session session;
        QString path = dir.filePath(QStringLiteral("x.bkp"));
        if (tableFile) {
            TableFixture::create(dir.path(), session, {});
            path = TableFixture::filePath(dir.path());
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keine Sicherung");
        }
        QString error;
        QVERIFY(!BackupFile::read(path, session, &error));
        QVERIFY(!error.isEmpty());
        // restore is called although read has refused the file: it must reject the file by itself
        // and leave no table in the target folder.
        QVERIFY(!BackupFile::restore(path, session, dir.filePath(QStringLiteral("ziel")), &error));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ziel/teilnehmer.dat"))));
    }
};

QTEST_GUILESS_MAIN(TestBackupFile)
#include "TestBackupFile.moc"
