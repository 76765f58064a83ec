#include "ListPrint.h"

#include "data/TournamentData.h"
#include "platform/Prompter.h"
#include "print/ListLayouts.h"

std::unique_ptr<ReportGenerator> ListPrint::prepare(TournamentData& data, const ListEntry& entry)
{
    std::optional<ListRows> rows = data.loadList(ListCatalog::sql(entry));
    if (!rows)
        return nullptr;
    if (rows->rows.isEmpty()) {
        prompter().message(entry.emptyMessage);
        return nullptr;
    }
    return std::make_unique<ReportGenerator>(
        ListLayouts::build(entry.kind, ListHeading::current()), ReportData(std::move(*rows)));
}
