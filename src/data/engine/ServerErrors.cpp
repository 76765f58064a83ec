#include "ServerErrors.h"

#include "data/engine/EngineError.h"

EngineError ServerErrors::toEngineError(const QByteArray& sqlState)
{
    if (sqlState == "23505")
        return EngineError(EngineError::DuplicateKey,
            QStringLiteral("Ein Datensatz mit diesem Eintrag ist bereits vorhanden.\r"
                           "Bitte ändern Sie die Daten und speichern Sie erneut."));
    // Waited longer than the busy timeout for another station's lock, or two stations waited
    // for each other: the same as a file another station holds.
    if (sqlState == "55P03" || sqlState == "40P01" || sqlState == "40001")
        return EngineError(EngineError::TableLocked,
            QStringLiteral("Die Tabelle ist zur Zeit von einem anderen Arbeitsplatz gesperrt.\r"
                           "Bitte warten Sie einen Moment und versuchen Sie es dann erneut."));
    if (sqlState.startsWith("08") || sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03")
        return connectionLost(QString());
    if (sqlState == "25006" || sqlState == "42501")
        return EngineError(EngineError::ReadOnly,
            QStringLiteral("Der Benutzer darf diese Daten auf dem Server nicht ändern; die Änderung wurde nicht "
                           "gespeichert.\rBitte lassen Sie dem Benutzer vom Verwalter des Servers die Schreibrechte "
                           "für das Turnier geben."));
    if (sqlState == "42P01" || sqlState == "3F000")
        return EngineError(EngineError::TableMissing,
            QStringLiteral("Das Turnier ist auf dem Server nicht vorhanden.\r"
                           "Bitte wählen Sie ein anderes Turnier oder legen Sie es neu an."));
    if (sqlState == "42P06")
        return EngineError(EngineError::FileError,
            QStringLiteral("Ein Turnier dieses Namens ist auf dem Server bereits vorhanden.\r"
                           "Bitte wählen Sie einen anderen Namen."));
    if (sqlState == "53100")
        return EngineError(EngineError::ServerError,
            QStringLiteral("Der Datenträger des Servers ist voll; die Änderung wurde nicht gespeichert.\r"
                           "Bitte wenden Sie sich an den Verwalter des Servers."));
    if (sqlState.startsWith("22") || sqlState.startsWith("23"))
        return EngineError(EngineError::InvalidValue,
            QStringLiteral("Ein Wert passt nicht in die Datenbank; die Änderung wurde nicht gespeichert.\r"
                           "Bitte prüfen Sie die eingegebenen Daten."));
    return EngineError(EngineError::ServerError,
        QStringLiteral("Der Server hat einen Befehl nicht ausgeführt (Fehlercode %1).\r"
                       "Bitte versuchen Sie es erneut. Tritt der Fehler wieder auf, wenden Sie sich an den "
                       "Verwalter des Servers.")
            .arg(QString::fromLatin1(sqlState.isEmpty() ? QByteArray("?") : sqlState)));
}

EngineError ServerErrors::connectionLost(const QString& server)
{
    const QString to = server.isEmpty() ? QStringLiteral("zum Server") : QStringLiteral("zum Server %1").arg(server);
    return EngineError(EngineError::ConnectionLost,
        QStringLiteral("Die Verbindung zum Server ist unterbrochen; die letzte Änderung wurde nicht gespeichert.\r"
                       "Bitte prüfen Sie die Netzwerkverbindung %1 und versuchen Sie es erneut: das Programm "
                       "verbindet sich dann von selbst wieder.")
            .arg(to));
}

EngineError ServerErrors::commitUncertain(const QString& server)
{
    return EngineError(EngineError::ConnectionLost,
        QStringLiteral("Die Verbindung zum Server %1 ist beim Speichern unterbrochen; ob der Server die letzte "
                       "Änderung noch gespeichert hat, ist nicht bekannt.\r"
                       "Bitte prüfen Sie die Netzwerkverbindung zum Server und versuchen Sie es erneut: das Programm "
                       "verbindet sich dann von selbst wieder, fragt den Server zuerst und speichert nichts doppelt.")
            .arg(server));
}

EngineError ServerErrors::unreachable(const QString& server)
{
    return EngineError(EngineError::ConnectionLost,
        QStringLiteral("Der Server %1 ist nicht erreichbar.\r"
                       "Bitte prüfen Sie die Netzwerkverbindung, den Servernamen und den Port, und ob der "
                       "Server läuft.")
            .arg(server));
}

EngineError ServerErrors::loginRefused(const QString& server, const QString& user, const QString& database)
{
    return EngineError(EngineError::ServerError,
        QStringLiteral("Der Server %1 läuft, hat aber die Anmeldung des Benutzers \"%2\" an der Datenbank \"%3\" "
                       "abgelehnt.\r"
                       "Bitte prüfen Sie den Namen der Datenbank und den Benutzer. Sind beide richtig, muss der "
                       "Verwalter des Servers diesen Benutzer anlegen oder diesem Rechner den Zugang erlauben "
                       "(pedalo-cli server init richtet beides ein).")
            .arg(server, user, database));
}

EngineError ServerErrors::wrongPassword(const QString& server)
{
    return EngineError(EngineError::PasswordRequired,
        QStringLiteral("Das Kennwort für den Server ist falsch.\r"
                       "Bitte geben Sie das Kennwort Ihres Benutzers auf dem Server %1 erneut ein, oder lassen Sie "
                       "es vom Verwalter des Servers neu setzen.")
            .arg(server));
}

EngineError ServerErrors::passwordMissing(const QString& server)
{
    return EngineError(EngineError::PasswordRequired,
        QStringLiteral("Der Server %1 verlangt ein Kennwort.\r"
                       "Bitte geben Sie das Kennwort des Server-Benutzers ein oder tragen Sie es in die Datei "
                       "~/.pgpass ein.")
            .arg(server));
}

EngineError ServerErrors::noGermanCollation(const QString& server)
{
    return EngineError(EngineError::ServerError,
        QStringLiteral("Der Server %1 kennt die deutsche Sortierung (ICU) nicht; das Turnier wurde nicht "
                       "angelegt.\rBitte lassen Sie auf dem Server PostgreSQL mit ICU-Unterstützung "
                       "installieren (ab Version 10, wie es Debian und Ubuntu mitliefern).")
            .arg(server));
}
