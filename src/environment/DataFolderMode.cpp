/*
 * Translates the stored letter into a data folder mode and back; letters are compared with case,
 * so "p" gives Other, not Program.
 */
#include "DataFolderMode.h"

DataFolderMode dataFolderModeFromLetter(const QString& letter)
{
    if (letter.isEmpty() || letter == QLatin1String("S"))
        return DataFolderMode::Standard;
    if (letter == QLatin1String("P"))
        return DataFolderMode::Program;
    if (letter == QLatin1String("E"))
        return DataFolderMode::Documents;
    return DataFolderMode::Other;
}

QString dataFolderModeLetter(DataFolderMode mode)
{
    switch (mode) {
    // Standard falls out of the switch to the empty result, so a stored "S" is written back as "".
    case DataFolderMode::Standard:
        break;
    case DataFolderMode::Program:
        return QStringLiteral("P");
    case DataFolderMode::Documents:
        return QStringLiteral("E");
    case DataFolderMode::Other:
        return QStringLiteral("A");
    }
    return {};
}
