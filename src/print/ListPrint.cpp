/*
 * Runs a list's query and joins the rows with their layout in a generator that owns both. `result`
 * is set on every path.
 */
#include "ListPrint.h"

#include "data/TournamentData.h"
#include "platform/CommandResult.h"
#include "print/ListLayouts.h"

std::unique_ptr<ReportGenerator> ListPrint::prepare(TournamentData& data, const ListEntry& entry, CommandResult& result)
{
    QString error;
    std::optional<ListRows> rows = data.lists().load(ListCatalog::sql(entry), &error);
    if (!rows) {
        result = CommandResult::failed(QStringLiteral("Die Teilnehmerdaten konnten nicht gelesen werden.\r") + error);
        return nullptr;
    }
    if (rows->rows.isEmpty()) {
        result = CommandResult::refused().tell(CommandResult::Notice::Kind::Message, entry.emptyMessage);
        return nullptr;
    }
    result = CommandResult::done();
    // The rows are moved into the report data, so `rows` must not be read after this.
    return std::make_unique<ReportGenerator>(
        ListLayouts::build(entry.kind, ListHeading::of(data)), ReportData(std::move(*rows)));
}
