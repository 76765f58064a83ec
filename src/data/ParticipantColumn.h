#pragma once

#include <QString>

// The column names of the participant table "turnierdaten" (ParticipantTable), one constant per
// column, so that a misspelt column fails to compile instead of reading null at run time.
// The stored names stay German; the constants say in English what a column holds, and keep the
// German word where no English one says it better: "Zahl" is the name of a riding task, and
// nothing tells what the mark "M0" once stood for.
// Each is a QString over static data (QStringLiteral), set up once at program start: it goes to
// every `const QString&` parameter as it is and joins with `+` like any QString, where a
// QLatin1StringView would be turned into a newly allocated QString at every such use.
namespace ParticipantColumn {

// Marks, true or false: M0 is read by no operation, MFertig is only set false in a new record,
// MDruck says the certificate has been printed.
inline const QString m0 = QStringLiteral("M0");
inline const QString finishedMark = QStringLiteral("MFertig");
inline const QString printedMark = QStringLiteral("MDruck");

inline const QString schoolNumber = QStringLiteral("Schulnummer");
inline const QString tournamentDate = QStringLiteral("Turnierdatum");
inline const QString startNumber = QStringLiteral("Startnummer");
// The age group: the sex letter, a blank and the group digit.
inline const QString group = QStringLiteral("Gruppe");
// The school class.
inline const QString className = QStringLiteral("Klasse");
inline const QString surname = QStringLiteral("Name");
inline const QString firstName = QStringLiteral("Vorname");
inline const QString sex = QStringLiteral("Geschlecht");
inline const QString birthYear = QStringLiteral("Jahrgang");
inline const QString school = QStringLiteral("Schule");
inline const QString street = QStringLiteral("Strasse");
inline const QString postcode = QStringLiteral("PLZ");
inline const QString town = QStringLiteral("Ort");
inline const QString phone = QStringLiteral("Telefon");

// Penalty points of the riding tasks 1 to 8 and of the task "Zahl"; task 9 is read by no operation.
inline const QString task1 = QStringLiteral("A1");
inline const QString task2 = QStringLiteral("A2");
inline const QString task3 = QStringLiteral("A3");
inline const QString task4 = QStringLiteral("A4");
inline const QString task5 = QStringLiteral("A5");
inline const QString task6 = QStringLiteral("A6");
inline const QString task7 = QStringLiteral("A7");
inline const QString task8 = QStringLiteral("A8");
inline const QString task9 = QStringLiteral("A9");
inline const QString zahl = QStringLiteral("Zahl");
// The riding-test sum of the tasks, derived.
inline const QString taskPoints = QStringLiteral("Punkte_Aufgaben");
inline const QString bicycleCheckPoints = QStringLiteral("Punkte_FKontrolle");
inline const QString timeMinutes = QStringLiteral("Zeit_Min");
inline const QString timeSeconds = QStringLiteral("Zeit_S");
// Task points and bicycle check, derived.
inline const QString totalPoints = QStringLiteral("Punkte_Summe");

// Calculated, not stored: Name + ", " + Vorname.
inline const QString fullName = QStringLiteral("NameVorname");

} // namespace ParticipantColumn
