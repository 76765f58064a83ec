#pragma once

#include <QString>

class CliPrompter;
class TournamentData;

// "import" of a CSV, Excel or OpenDocument pupil list on the open database: the mapping found
// from the header, corrected by --map, and what the import will do go to stdout before it runs;
// the summary and every row left out go to stderr, as for a dBase file.
class CliSheetImport
{
public:
    struct Options
    {
        QString file;
        QString sheet; // empty: the first
        QString map; // "Spalte=Feld,..."
        QString classFilter;
        bool replace = false;
        QString sex; // "M" or "W" for the rows whose sex cannot be read; empty leaves it open
    };

    // The exit code: 0 done, 1 failed, 2 a --map that names no column or field.
    static int run(TournamentData& data, const Options& options, CliPrompter& prompter);
};
