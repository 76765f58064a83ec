#pragma once

#include "print/ListCatalog.h"
#include "print/report/ReportGenerator.h"

#include <memory>

class TournamentData;
struct CommandResult;

// Loads a list's rows from the tournament and sets up the generator of its pages. Null when the
// query cannot run or holds no participant; `result` then says which.
class ListPrint
{
public:
    static std::unique_ptr<ReportGenerator> prepare(
        TournamentData& data, const ListEntry& entry, CommandResult& result);
    // The list of the participants of these groups only (values of `Gruppe`); all when empty.
    static std::unique_ptr<ReportGenerator> prepare(
        TournamentData& data, const ListEntry& entry, const QStringList& groups, CommandResult& result);
};
