#include "platform/SystemErrorText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

class TestSystemErrorText : public QObject
{
    Q_OBJECT

private slots:
    // The system's texts as Qt gives them become German; others stay as they are.
    void systemTextsBecomeGerman_data()
    {
        QTest::addColumn<QString>("systemText");
        QTest::addColumn<QString>("german");
        QTest::newRow("no space") << qt_error_string(ENOSPC) << "Auf dem Datenträger ist kein Platz mehr frei.";
        QTest::newRow("no access") << qt_error_string(EACCES)
                                   << "Der Zugriff wurde verweigert, es fehlt die Berechtigung.";
        QTest::newRow("not there") << qt_error_string(ENOENT) << "Die Datei oder der Ordner ist nicht vorhanden.";
        QTest::newRow("read-only drive") << qt_error_string(EROFS) << "Der Datenträger ist schreibgeschützt.";
        QTest::newRow("Qt's own text") << "file to open is a directory"
                                       << "Der Name bezeichnet einen Ordner, keine Datei.";
        QTest::newRow("German already") << "Keine Berechtigung"
                                        << "Keine Berechtigung";
        QTest::newRow("nothing") << " "
                                 << "";
    }

    void systemTextsBecomeGerman()
    {
        QFETCH(QString, systemText);
        QFETCH(QString, german);
        QCOMPARE(SystemErrorText::fromText(systemText), german);
    }

    void codesBecomeGerman()
    {
        QCOMPARE(SystemErrorText::fromCode(ENOSPC), "Auf dem Datenträger ist kein Platz mehr frei.");
        QCOMPARE(SystemErrorText::fromCode(0), QString());
    }

    void aFileTellsWhyInGerman_data()
    {
        QTest::addColumn<QString>("name"); // inside a fresh folder
        QTest::addColumn<QString>("german");
        QTest::newRow("missing") << "fehlt.csv"
                                 << "Die Datei oder der Ordner ist nicht vorhanden.";
        QTest::newRow("a folder") << ""
                                  << "Der Name bezeichnet einen Ordner, keine Datei.";
    }

    void aFileTellsWhyInGerman()
    {
        QFETCH(QString, name);
        QFETCH(QString, german);
        QTemporaryDir folder;
        QFile file(name.isEmpty() ? folder.path() : folder.filePath(name));
        QVERIFY(!file.open(QIODevice::ReadOnly));
        QCOMPARE(SystemErrorText::ofFile(file), german);
    }
};

QTEST_GUILESS_MAIN(TestSystemErrorText)
#include "TestSystemErrorText.moc"
