#include "platform/OutputFile.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

// Output files are complete or not there: a failed write leaves no partial file, keeps an earlier
// file of that name, and says why in German.
class TestOutputFile : public QObject
{
    Q_OBJECT

private:
    // Numbered lines make a missing or repeated part visible in a comparison. A line takes 16
    // bytes with a one-digit number, so 10 lines are 160 bytes and 100 lines are 1690.
    static QByteArray lines(int count)
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += "Kraus;Eva;4a;" + QByteArray::number(i) + "\r\n";
        return bytes;
    }

    // The marker stands for a file that cannot be opened, so a target that was absent before and
    // after a failed write compares as equal.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
    }

    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    static QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void writesAndReplacesAWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("liste.csv");
        QVERIFY(OutputFile::write(path, "alt"));
        QString error;
        QVERIFY(OutputFile::write(path, lines(1000), &error));
        QCOMPARE(contents(path), lines(1000));
        QCOMPARE(error, QString());
        QCOMPARE(filesIn(dir.path()), QStringList {"liste.csv"});
    }

    void ownerOnlyFilesAreNotReadableByOthers_data()
    {
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<int>("before"); // permissions of a file replaced; 0: a new file
        QTest::addColumn<int>("after");
        QTest::newRow("new list") << true << 0 << 0600;
        QTest::newRow("list replacing one others could read") << true << 0644 << 0600;
        QTest::newRow("other file, new") << false << 0 << 0644;
        QTest::newRow("other file, replacing") << false << 0664 << 0664;
    }

    // Lists and exports carry pupil data: they are written for their owner alone, as the umask
    // would not have it.
    void ownerOnlyFilesAreNotReadableByOthers()
    {
#ifndef Q_OS_LINUX
        QSKIP("File permissions of this kind are Unix's");
#else
        QFETCH(bool, ownerOnly);
        QFETCH(int, before);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("liste.pdf");
        const mode_t umaskBefore = ::umask(022);
        const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
        if (before != 0) {
            QVERIFY(OutputFile::write(path, "alt"));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
        }
        QVERIFY(OutputFile::write(
            path, lines(10), nullptr, ownerOnly ? OutputFile::Readers::OwnerOnly : OutputFile::Readers::AsUsual));
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), after);
        QCOMPARE(contents(path), lines(10));
#endif
    }

    void failedWritesLeaveTheOldFile_data()
    {
        QTest::addColumn<QString>("target"); // relative to a temporary folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder is a file")
            << "datei/liste.csv"
            << "Sie kann an diesem Ort nicht angelegt werden (Meldung des Betriebssystems: ";
        QTest::newRow("folder missing")
            << "fehlt/liste.csv"
            << "Sie kann an diesem Ort nicht angelegt werden (Meldung des Betriebssystems: ";
        QTest::newRow("folder read-only")
            << "schreibgeschützt/liste.csv"
            << "Sie kann an diesem Ort nicht angelegt werden (Meldung des Betriebssystems: ";
    }

    void failedWritesLeaveTheOldFile()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(OutputFile::write(dir.filePath("datei"), "kein Ordner"));
        QVERIFY(QDir(dir.path()).mkdir("schreibgeschützt"));
        const QString readOnly = dir.filePath("schreibgeschützt");
        QVERIFY(OutputFile::write(readOnly + "/liste.csv", "alt"));
        // Execute permission stays, since without it the file inside could not be reached for
        // reading on Unix.
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        // Declared after dir and therefore run before dir deletes itself, which needs a writable
        // folder. It also runs when a failed check leaves the test early.
        const auto restore = qScopeGuard(
            [&] { QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        const QString path = dir.filePath(target);
        const QByteArray before = contents(path);
        QString error;
        {
            // Lives just for the probe and the write; the checks below and the guard run after it
            // is gone.
            const OrdinaryUser user(dir.path());
            // Permissions do not stop root on Unix, so this first proves that the folder really
            // refuses a file. Otherwise the read-only row would show nothing.
            QVERIFY2(!QFile(readOnly + "/probe").open(QIODevice::WriteOnly), "the read-only folder took a file");
            QVERIFY(!OutputFile::write(path, lines(100), &error));
        }
        const QString expected
            = QString("Die Datei \"%1\" konnte nicht geschrieben werden. ").arg(QDir::toNativeSeparators(path))
            + reason;
        // The system's own text differs between platforms, so the comparison covers what comes
        // before it and the closing bracket.
        QVERIFY2(error.startsWith(expected) && error.endsWith(")."), qPrintable(error));
        QCOMPARE(contents(path), before);
        QCOMPARE(filesIn(readOnly), QStringList {"liste.csv"});
        QCOMPARE(contents(dir.filePath("datei")), QByteArray("kein Ordner"));
    }

#ifdef Q_OS_LINUX
    // A full device takes the first bytes into no buffer of its own: the write must fail, and the
    // device must stay a device (a file moved over it would replace /dev/full for everybody).
    void fullDeviceFails()
    {
        QFileInfo device("/dev/full");
        if (!device.exists())
            QSKIP("No /dev/full here");
        QString error;
        QVERIFY(!OutputFile::write("/dev/full", lines(100), &error));
        QCOMPARE(error,
            QString("Die Datei \"/dev/full\" konnte nicht geschrieben werden. "
                    "Auf dem Datenträger ist nicht genug Platz frei."));

        // The same failure, step by step: the result of the device's write is not looked at, and
        // commit has to report the error with the same text as the one-call form.
        OutputFile file("/dev/full");
        QVERIFY(file.open());
        file.device()->write(lines(10));
        QVERIFY(!file.commit());
        QCOMPARE(file.errorString(), error);

        struct stat status;
        QCOMPARE(stat("/dev/full", &status), 0);
        // A finished temporary file renamed to this path would have left a regular file here.
        QVERIFY(S_ISCHR(status.st_mode));
    }

    // A file size limit cuts a write short as a nearly full stick does: the partial file goes,
    // the earlier one stays.
    void shortWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("liste.csv");
        QVERIFY(OutputFile::write(path, "alte Liste"));
        rlimit before {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // By default SIGXFSZ ends the process when the limit is passed. Ignored, it lets the write
        // call fail with an error instead.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        // The soft limit alone is lowered, because a process without special rights may raise it
        // again up to the unchanged hard limit. The 10000 lines below come to 188890 bytes, far
        // beyond 4096.
        limited.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        QString error;
        const bool written = OutputFile::write(path, lines(10000), &error);
        // Limit and handler are put back before the first check, since a failing QVERIFY returns
        // at once and would leave them in force for the following tests.
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, oldHandler);
        QVERIFY(!written);
        QCOMPARE(error,
            QString("Die Datei \"%1\" konnte nicht geschrieben werden. Der Datenträger hat nicht alle "
                    "Daten angenommen (er ist voll, oder die Datei ist zu groß für ihn).")
                .arg(path));
        QCOMPARE(contents(path), QByteArray("alte Liste"));
        QCOMPARE(filesIn(dir.path()), QStringList {"liste.csv"});
    }
#endif

    void systemTextsStayInsideAGermanSentence_data()
    {
        QTest::addColumn<QString>("systemText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text")
            << "Permission denied"
            << "Die Datei x kann nicht ersetzt werden (Meldung des Betriebssystems: Der Zugriff wurde verweigert, es "
               "fehlt die Berechtigung).";
        QTest::newRow("disk full") << "No space left on device"
                                   << "Die Datei x kann nicht ersetzt werden (Meldung des Betriebssystems: Auf dem "
                                      "Datenträger ist kein Platz mehr frei).";
        QTest::newRow("unknown text")
            << "Stale file handle"
            << "Die Datei x kann nicht ersetzt werden (Meldung des Betriebssystems: Stale file handle).";
        QTest::newRow("none") << "  "
                              << "Die Datei x kann nicht ersetzt werden.";
    }

    void systemTextsStayInsideAGermanSentence()
    {
        QFETCH(QString, systemText);
        QFETCH(QString, expected);
        QCOMPARE(withSystemMessage("Die Datei x kann nicht ersetzt werden", systemText), expected);
    }
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "TestOutputFile.moc"
