#include "dbadmin/RestoreEntryRules.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr qint64 MB = 1024 * 1024;
} // namespace

class TestRestoreEntryRules : public QObject
{
    Q_OBJECT

private slots:
    // A backup holds a handful of files in a few tens of MB; the drive must take it with a reserve.
    void archiveSizes_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("available"); // -1: not known
        QTest::addColumn<QString>("problem"); // empty: restored

        QTest::newRow("a usual backup") << 40 << 30 * MB << 100000 * MB << QString();
        QTest::newRow("at the limits") << 10000 << 512 * MB << 576 * MB << QString();
        QTest::newRow("free space not known") << 10 << 30 * MB << qint64(-1) << QString();
        QTest::newRow("one entry too many")
            << 10001 << MB << 100000 * MB
            << "Die ausgewählte Sicherungsdatei enthält 10001 Einträge, eine Datensicherung höchstens 10000. Sie wird "
               "nicht wiederhergestellt.";
        QTest::newRow("a byte too large")
            << 120 << 512 * MB + 1 << 100000 * MB
            << "Die ausgewählte Sicherungsdatei ist ausgepackt 513 MB groß, eine Datensicherung höchstens 512 MB. Sie "
               "wird nicht wiederhergestellt.";
        QTest::newRow("120 entries of 16 MB")
            << 120 << 120 * 16 * MB << 100000 * MB
            << "Die ausgewählte Sicherungsdatei ist ausgepackt 1920 MB groß, eine Datensicherung höchstens 512 MB. "
               "Sie wird nicht wiederhergestellt.";
        QTest::newRow("drive nearly full")
            << 40 << 30 * MB << 93 * MB
            << "Auf dem Laufwerk des Datenordners sind nur 93 MB frei; die Wiederherstellung braucht 30 MB und lässt "
               "64 MB Reserve. Es wurde nichts wiederhergestellt.";
        QTest::newRow("drive full") << 40 << 30 * MB << qint64(0)
                                    << "Auf dem Laufwerk des Datenordners sind nur 0 MB frei; die Wiederherstellung "
                                       "braucht 30 MB und lässt 64 MB Reserve. Es wurde nichts wiederhergestellt.";
    }

    void archiveSizes()
    {
        QFETCH(int, entries);
        QFETCH(qint64, total);
        QFETCH(qint64, available);
        QFETCH(QString, problem);
        QString found = RestoreEntryRules::countProblem(entries);
        if (found.isEmpty())
            found = RestoreEntryRules::sizeProblem(total, available);
        QCOMPARE(found, problem);
    }

    void freeSpaceIsKnownForAFolder()
    {
        QTemporaryDir folder;
        QVERIFY(RestoreEntryRules::availableSpace(folder.path()) > 0);
    }
};

QTEST_GUILESS_MAIN(TestRestoreEntryRules)
#include "TestRestoreEntryRules.moc"
