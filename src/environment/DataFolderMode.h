#pragma once

#include <QString>

// Where the program keeps its databases. The settings store keeps the mode as the letter of
// dataFolderModeLetter() under "Datei/DO", as installations already have it.
enum class DataFolderMode
{
    Standard, // the user's application-data folder (ProgramEnvironment::defaultDataFolder)
    Program, // "Daten" beside the program, as on a stick
    Documents, // a folder named after the program in the user's documents
    Other, // a folder the user chose (ProgramEnvironment::otherFolder)
};

// "" or "S" the standard folder, "P" the program folder, "E" the documents; "A" and any other
// letter another folder.
DataFolderMode dataFolderModeFromLetter(const QString& letter);
// The letter stored for a mode; empty for the standard folder.
QString dataFolderModeLetter(DataFolderMode mode);
