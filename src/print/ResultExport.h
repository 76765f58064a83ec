#pragma once

#include "platform/CommandResult.h"
#include "print/CsvFile.h"
#include "print/ListCatalog.h"

#include <QString>

class TournamentData;

// The results as a CSV file for spreadsheets: the participants of the result list by age groups
// in its order, each with the place that list prints and then every stored field. UTF-8 with a
// byte order mark, ";" between cells and Windows line breaks (CsvFile).
class ResultExport
{
public:
    using Existing = CsvFile::Existing;
    // The list the file holds.
    static const ListEntry& list();
    // Writes the file from the open tournament; the file is whole or untouched. Done says how many
    // participants the file holds.
    static CommandResult write(TournamentData& data, const QString& fileName, Existing existing);
};
