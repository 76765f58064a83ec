#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "data/engine/SqliteErrors.h"
#include "support/TableFixture.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

// In these texts a carriage return separates what happened from what the user should do. The
// comparison is exact, so it must not become a line feed.
const QString lockedText = QStringLiteral("Die Datenbank ist zur Zeit von einem anderen Arbeitsplatz gesperrt.\r"
                                          "Bitte warten Sie einen Moment und versuchen Sie es dann erneut.");
const QString readOnlyText = QStringLiteral("Die Datenbank ist schreibgeschützt; die Änderung wurde nicht "
                                            "gespeichert.\rBitte prüfen Sie die Schreibrechte für den Datenordner.");
// Shared by the failures that come from the value itself: a missing required value, a wrong type
// and an oversized one.
const QString valueText = QStringLiteral("Ein Wert passt nicht in die Datenbank; die Änderung wurde nicht "
                                         "gespeichert.\rBitte prüfen Sie die eingegebenen Daten.");
const QString abortedText = QStringLiteral("Der Datenbankbefehl wurde abgebrochen; die Änderung wurde nicht "
                                           "gespeichert.\rBitte versuchen Sie es erneut.");
const QString accessText = QStringLiteral("Der Zugriff auf die Datenbankdatei wurde verweigert.\r"
                                          "Bitte prüfen Sie die Zugriffsrechte für den Datenordner.");

// The text for failures without a message of their own. The result code is inserted for %1, so
// SQLITE_ERROR, which is 1, reads "Fehlercode 1".
QString unexpectedText(int resultCode)
{
    return QStringLiteral("Die Datenbank hat einen Befehl nicht ausgeführt (Fehlercode %1).\rBitte starten Sie "
                          "das Programm neu. Tritt der Fehler wieder auf, führen Sie die Reparaturfunktion aus "
                          "(Datei>Datensicherung>Reparieren).")
        .arg(resultCode);
}

} // namespace

// SQLite's failures as the user reads them: German, saying what happened and what to do.
class TestSqliteErrors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void resultCodes_data()
    {
        QTest::addColumn<int>("resultCode");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("SQLITE_BUSY") << SQLITE_BUSY << int(EngineError::TableLocked) << lockedText;
        QTest::newRow("SQLITE_BUSY_SNAPSHOT") << SQLITE_BUSY_SNAPSHOT << int(EngineError::TableLocked) << lockedText;
        QTest::newRow("SQLITE_LOCKED") << SQLITE_LOCKED << int(EngineError::TableLocked) << lockedText;
        QTest::newRow("SQLITE_IOERR_WRITE")
            << SQLITE_IOERR_WRITE << EngineError::SqliteBase + SQLITE_IOERR
            << QStringLiteral("Die Datenbankdatei konnte nicht gelesen oder geschrieben werden (Fehler des "
                              "Datenträgers oder der Netzwerkverbindung).\rBitte prüfen Sie, ob der Datenordner "
                              "erreichbar ist, und versuchen Sie es erneut.");
        QTest::newRow("SQLITE_FULL")
            << SQLITE_FULL << EngineError::SqliteBase + SQLITE_FULL
            << QStringLiteral("Der Datenträger des Datenordners ist voll; die Änderung wurde nicht gespeichert.\r"
                              "Bitte schaffen Sie Platz auf dem Datenträger und versuchen Sie es erneut.");
        QTest::newRow("SQLITE_READONLY") << SQLITE_READONLY << int(EngineError::ReadOnly) << readOnlyText;
        // Not write protection: another station put a new file in the open one's place.
        QTest::newRow("SQLITE_READONLY_DBMOVED")
            << SQLITE_READONLY_DBMOVED << int(EngineError::FileReplaced)
            << QStringLiteral("Das Turnier wurde an einem anderen Arbeitsplatz geändert (neues Datenbankkennwort oder "
                              "Wiederherstellung); die Änderung wurde nicht gespeichert.\r"
                              "Bitte öffnen Sie das Turnier erneut (Datei>Turnier auswählen).");
        QTest::newRow("SQLITE_PERM") << SQLITE_PERM << EngineError::SqliteBase + SQLITE_PERM << accessText;
        QTest::newRow("SQLITE_AUTH") << SQLITE_AUTH << EngineError::SqliteBase + SQLITE_AUTH << accessText;
        QTest::newRow("SQLITE_CANTOPEN")
            << SQLITE_CANTOPEN << EngineError::SqliteBase + SQLITE_CANTOPEN
            << QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden.\r"
                              "Bitte prüfen Sie, ob der Datenordner vorhanden und erreichbar ist.");
        QTest::newRow("SQLITE_CORRUPT")
            << SQLITE_CORRUPT << int(EngineError::Damaged)
            << QStringLiteral("Die Datenbankdatei ist beschädigt.\r"
                              "Bitte führen Sie die Reparaturfunktion aus (Datei>Datensicherung>Reparieren).");
        QTest::newRow("SQLITE_NOTADB")
            << SQLITE_NOTADB << int(EngineError::NotADatabase)
            << QStringLiteral("Die Datei ist keine Datenbank dieses Programms oder durch ein anderes Kennwort "
                              "geschützt.\rBitte wählen Sie eine andere Datenbank oder geben Sie das gültige "
                              "Datenbankkennwort ein.");
        QTest::newRow("SQLITE_NOMEM")
            << SQLITE_NOMEM << EngineError::SqliteBase + SQLITE_NOMEM
            << QStringLiteral("Der Arbeitsspeicher reicht nicht aus.\r"
                              "Bitte schließen Sie andere Programme und versuchen Sie es erneut.");
        QTest::newRow("SQLITE_ABORT") << SQLITE_ABORT << EngineError::SqliteBase + SQLITE_ABORT << abortedText;
        QTest::newRow("SQLITE_INTERRUPT")
            << SQLITE_INTERRUPT << EngineError::SqliteBase + SQLITE_INTERRUPT << abortedText;
        QTest::newRow("SQLITE_SCHEMA")
            << SQLITE_SCHEMA << EngineError::SqliteBase + SQLITE_SCHEMA
            << QStringLiteral("Der Aufbau der Datenbank wurde während des Befehls geändert.\r"
                              "Bitte versuchen Sie es erneut.");
        QTest::newRow("SQLITE_CONSTRAINT_PRIMARYKEY")
            << SQLITE_CONSTRAINT_PRIMARYKEY << int(EngineError::DuplicateKey)
            << QStringLiteral("Ein Datensatz mit diesem Eintrag ist bereits vorhanden.\r"
                              "Bitte ändern Sie die Daten und speichern Sie erneut.");
        QTest::newRow("SQLITE_CONSTRAINT_NOTNULL")
            << SQLITE_CONSTRAINT_NOTNULL << EngineError::SqliteBase + SQLITE_CONSTRAINT << valueText;
        QTest::newRow("SQLITE_MISMATCH") << SQLITE_MISMATCH << EngineError::SqliteBase + SQLITE_MISMATCH << valueText;
        QTest::newRow("SQLITE_TOOBIG") << SQLITE_TOOBIG << EngineError::SqliteBase + SQLITE_TOOBIG << valueText;
        QTest::newRow("SQLITE_ERROR") << SQLITE_ERROR << EngineError::SqliteBase + SQLITE_ERROR
                                      << unexpectedText(SQLITE_ERROR);
        QTest::newRow("SQLITE_MISUSE") << SQLITE_MISUSE << EngineError::SqliteBase + SQLITE_MISUSE
                                       << unexpectedText(SQLITE_MISUSE);
    }

    void resultCodes()
    {
        QFETCH(int, resultCode);
        QFETCH(int, code);
        QFETCH(QString, message);
        const EngineError error = SqliteErrors::toEngineError(resultCode);
        QCOMPARE(error.code(), code);
        QCOMPARE(error.message(), message);
        // what() has to carry the same text in UTF-8, so that umlauts survive for code that
        // catches a standard exception.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }

    // The texts a connection throws are these, not SQLite's own.
    void connectionFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        // Qt Test converts a plain string literal to QString, which is why it fits the column. The
        // first value selects the setup in the test below and must match the strings compared
        // there.
        QTest::newRow("locked by another station") << "locked" << lockedText;
        QTest::newRow("write on a read-only file") << "read-only" << readOnlyText;
        QTest::newRow("unknown column") << "unknown column" << unexpectedText(SQLITE_ERROR);
    }

    void connectionFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        // Declared before the connections, so the folder is removed only after they are closed.
        QTemporaryDir dir;
        Session session;
        TableFixture::create(dir.path(), session, {{QStringLiteral("Muster"), QStringLiteral("Anna"), QStringLiteral("W 1"), 1}});
        Connection::Options options;
        // Without a waiting time the locked row fails at once instead of holding up the test run.
        options.busyTimeoutMs = 0;
        // The fixture has already created the file by now, so a read-only connection can open it
        // and fails only when it writes.
        options.readOnly = failure == QLatin1String("read-only");
        const auto connection = Connection::open(TableFixture::filePath(dir.path()), session, options);
        // Declared outside the condition so that the second connection, and with it the open
        // transaction, lasts until the test ends. Inside the block it would be gone before the
        // write is tried.
        std::unique_ptr<Connection> other;
        if (failure == QLatin1String("locked")) {
            other = Connection::open(TableFixture::filePath(dir.path()), session, options);
            other->begin();
        }
        // The missing column makes SQLite reject the statement with the general SQLITE_ERROR,
        // hence the text with code 1. The other rows use a valid statement, so their failure comes
        // from the lock or the read-only file.
        const QString sql = failure == QLatin1String("unknown column")
            ? QStringLiteral("UPDATE teilnehmer SET Fehlt = 1")
            : QStringLiteral("UPDATE teilnehmer SET Name = 'Neu'");
        try {
            // The failure may arise when the transaction starts or when the statement runs; the
            // test does not distinguish, since the user sees the same message either way.
            connection->transaction([&] { connection->exec(sql); });
            // Reached only if the write goes through. Without it such a row would pass without
            // having compared a message.
            QFAIL("written");
        } catch (const EngineError& error) {
            QCOMPARE(error.message(), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestSqliteErrors)
#include "TestSqliteErrors.moc"
