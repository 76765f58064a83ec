#include "ListPrint.h"

#include "data/TournamentData.h"
#include "platform/Prompter.h"
#include "print/ListLayouts.h"

#include <exception>

std::unique_ptr<ReportGenerator> ListPrint::prepare(const ListEntry& entry)
{
    Query::Result rows;
    try {
        rows = tournamentData().query().select(ListCatalog::sql(entry));
    } catch (const std::exception&) {
        return nullptr;
    }
    if (rows.rows.isEmpty()) {
        prompter().message(entry.emptyMessage);
        return nullptr;
    }
    return std::make_unique<ReportGenerator>(
        ListLayouts::build(entry.kind, ListHeading::current()), ReportData(std::move(rows)));
}
