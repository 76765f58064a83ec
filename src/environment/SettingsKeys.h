#pragma once

#include <QLatin1String>
#include <QString>

// Every value the program keeps in the user's settings store (or a portable installation's ini
// file), by group and name. The stored names are older than the code and stay as they are when a
// class or member is renamed, so that existing installations keep their settings.
namespace SettingsKeys {
struct Key
{
    const char* group;
    const char* name;

    QString path() const { return QLatin1String(group) + QLatin1Char('/') + QLatin1String(name); }
};

inline constexpr Key autoBackup{"Programm", "AutoBackup"};
// Whether a point field of the results window moves on by itself; one value per station.
inline constexpr Key advanceAfterDigit{"Programm", "NachZifferWeiter"};
// The live display of this station: the screen it is shown on (its name, and its number where
// screens share a name), the age groups it shows and the seconds each page stays.
inline constexpr Key displayScreen{"Anzeige", "Bildschirm"};
inline constexpr Key displayScreenNumber{"Anzeige", "BildschirmNr"};
inline constexpr Key displayGroups{"Anzeige", "Gruppen"};
inline constexpr Key displaySeconds{"Anzeige", "Sekunden"};
inline constexpr Key dataFolderMode{"Datei", "DO"};
inline constexpr Key dataFolder{"Datei", "Datenordner"};
inline constexpr Key database{"Datei", "Datenbank"};
inline constexpr Key importFile{"Datei", "Importdatei"};
// Where the tournaments are: "Server" for the PostgreSQL server below, anything else the data folder.
inline constexpr Key tournamentSource{"Datei", "Quelle"};
// The server several stations share; its password is never stored.
inline constexpr Key serverHost{"Server", "Host"};
inline constexpr Key serverPort{"Server", "Port"};
inline constexpr Key serverDatabase{"Server", "Datenbank"};
inline constexpr Key serverUser{"Server", "Benutzer"};
// "verify-full" checks the server's certificate; anything else requires encryption only.
inline constexpr Key serverTls{"Server", "TLS"};
// Column mappings of pupil lists, one value per file-name pattern.
inline constexpr const char* columnMappingGroup = "Zuordnung";
// How far certificates are shifted on each printer, one value "x;y" in mm per printer name.
inline constexpr const char* printerOffsetGroup = "Druckerversatz";
// Window placements, one value per window under "Ansicht".
inline constexpr Key mainWindowPlacement{"Ansicht", "frmMain"};
} // namespace SettingsKeys
