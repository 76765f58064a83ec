#include "SqliteErrors.h"

#include "data/engine/EngineError.h"

#include <sqlite3.h>

EngineError SqliteErrors::toEngineError(int resultCode)
{
    if (resultCode == SQLITE_CONSTRAINT_PRIMARYKEY || resultCode == SQLITE_CONSTRAINT_UNIQUE)
        return EngineError(EngineError::DuplicateKey,
            QStringLiteral("Ein Datensatz mit diesem Eintrag ist bereits vorhanden.\r"
                           "Bitte ändern Sie die Daten und speichern Sie erneut."));
    // The path now names another file than the one open here: another station has rewritten it
    // under a new password or restored the tournament. Only opening it again reaches the new one.
    if (resultCode == SQLITE_READONLY_DBMOVED)
        return EngineError(EngineError::FileReplaced,
            QStringLiteral("Das Turnier wurde an einem anderen Arbeitsplatz geändert (neues Datenbankkennwort oder "
                           "Wiederherstellung); die Änderung wurde nicht gespeichert.\r"
                           "Bitte öffnen Sie das Turnier erneut (Datei>Turnier auswählen)."));
    const int primary = resultCode & 0xff;
    // The codes the program tells apart have their own number; the others keep SQLite's.
    const int unnamed = EngineError::SqliteBase + primary;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EngineError(EngineError::TableLocked,
            QStringLiteral("Die Datenbank ist zur Zeit von einem anderen Arbeitsplatz gesperrt.\r"
                           "Bitte warten Sie einen Moment und versuchen Sie es dann erneut."));
    case SQLITE_IOERR:
        return EngineError(unnamed,
            QStringLiteral("Die Datenbankdatei konnte nicht gelesen oder geschrieben werden (Fehler des "
                           "Datenträgers oder der Netzwerkverbindung).\rBitte prüfen Sie, ob der Datenordner "
                           "erreichbar ist, und versuchen Sie es erneut."));
    case SQLITE_FULL:
        return EngineError(unnamed,
            QStringLiteral("Der Datenträger des Datenordners ist voll; die Änderung wurde nicht gespeichert.\r"
                           "Bitte schaffen Sie Platz auf dem Datenträger und versuchen Sie es erneut."));
    case SQLITE_READONLY:
        return EngineError(EngineError::ReadOnly,
            QStringLiteral("Die Datenbank ist schreibgeschützt; die Änderung wurde nicht gespeichert.\r"
                           "Bitte prüfen Sie die Schreibrechte für den Datenordner."));
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return EngineError(unnamed,
            QStringLiteral("Der Zugriff auf die Datenbankdatei wurde verweigert.\r"
                           "Bitte prüfen Sie die Zugriffsrechte für den Datenordner."));
    case SQLITE_CANTOPEN:
        return EngineError(unnamed,
            QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden.\r"
                           "Bitte prüfen Sie, ob der Datenordner vorhanden und erreichbar ist."));
    case SQLITE_CORRUPT:
        return EngineError(EngineError::Damaged,
            QStringLiteral("Die Datenbankdatei ist beschädigt.\r"
                           "Bitte führen Sie die Reparaturfunktion aus (Datei>Datensicherung>Reparieren)."));
    case SQLITE_NOTADB:
        return EngineError(EngineError::NotADatabase,
            QStringLiteral("Die Datei ist keine Datenbank dieses Programms oder durch ein anderes Kennwort "
                           "geschützt.\rBitte wählen Sie eine andere Datenbank oder geben Sie das gültige "
                           "Datenbankkennwort ein."));
    case SQLITE_NOMEM:
        return EngineError(unnamed,
            QStringLiteral("Der Arbeitsspeicher reicht nicht aus.\r"
                           "Bitte schließen Sie andere Programme und versuchen Sie es erneut."));
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return EngineError(unnamed,
            QStringLiteral("Der Datenbankbefehl wurde abgebrochen; die Änderung wurde nicht gespeichert.\r"
                           "Bitte versuchen Sie es erneut."));
    case SQLITE_SCHEMA:
        return EngineError(unnamed,
            QStringLiteral("Der Aufbau der Datenbank wurde während des Befehls geändert.\r"
                           "Bitte versuchen Sie es erneut."));
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
        return EngineError(unnamed,
            QStringLiteral("Ein Wert passt nicht in die Datenbank; die Änderung wurde nicht gespeichert.\r"
                           "Bitte prüfen Sie die eingegebenen Daten."));
    default:
        // A statement the engine refused: a fault of the program or of the file.
        return EngineError(unnamed,
            QStringLiteral("Die Datenbank hat einen Befehl nicht ausgeführt (Fehlercode %1).\r"
                           "Bitte starten Sie das Programm neu. Tritt der Fehler wieder auf, führen Sie die "
                           "Reparaturfunktion aus (Datei>Datensicherung>Reparieren).")
                .arg(resultCode));
    }
}
