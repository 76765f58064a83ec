#pragma once

#include "print/ListCatalog.h"
#include "print/report/ReportGenerator.h"

#include <memory>

class TournamentData;

// Loads a list's rows from the tournament and sets up the generator of its pages. Null when the
// query cannot run (no message) or holds no participant (the list's message).
class ListPrint
{
public:
    static std::unique_ptr<ReportGenerator> prepare(TournamentData& data, const ListEntry& entry);
};
