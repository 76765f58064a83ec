#include "ListPrint.h"

#include "data/ParticipantColumn.h"
#include "data/TournamentData.h"
#include "platform/CommandResult.h"
#include "print/ListLayouts.h"
#include "print/TaskStatistics.h"
#include "print/WinnersSheet.h"

namespace {
std::unique_ptr<ReportGenerator> prepareStatistics(TournamentData& data, const ListEntry& entry, CommandResult& result)
{
    QString error;
    const std::optional<TaskStatistics> statistics = TaskStatistics::count(data.lists(), &error);
    if (!statistics) {
        result = CommandResult::failed(QStringLiteral("Die Teilnehmerdaten konnten nicht gelesen werden.\r") + error);
        return nullptr;
    }
    if (statistics->groups.isEmpty()) {
        result = CommandResult::refused().tell(CommandResult::Notice::Kind::Message, entry.emptyMessage);
        return nullptr;
    }
    result = CommandResult::done();
    return std::make_unique<ReportGenerator>(
        TaskStatistics::build(ListHeading::of(data)), ReportData(statistics->pageRows()));
}
} // namespace

std::unique_ptr<ReportGenerator> ListPrint::prepare(TournamentData& data, const ListEntry& entry, CommandResult& result)
{
    return prepare(data, entry, {}, result);
}

std::unique_ptr<ReportGenerator> ListPrint::prepare(
    TournamentData& data, const ListEntry& entry, const QStringList& groups, CommandResult& result)
{
    if (entry.kind == ListKind::TaskStatistics)
        return prepareStatistics(data, entry, result);
    QString sql = ListCatalog::sql(entry);
    QVariantList params;
    if (!groups.isEmpty()) {
        QStringList marks;
        for (const QString& group : groups) {
            marks << QStringLiteral("?");
            params << group;
        }
        sql = QStringLiteral("SELECT * \nFROM turnierdaten\nWHERE ") + ParticipantColumn::group
            + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(")\n") + entry.orderBy;
    }
    QString error;
    std::optional<ListRows> rows = data.lists().load(sql, params, &error);
    if (!rows) {
        result = CommandResult::failed(QStringLiteral("Die Teilnehmerdaten konnten nicht gelesen werden.\r") + error);
        return nullptr;
    }
    ListReport report;
    if (entry.kind == ListKind::Winners) {
        const WinnersSheet::Options options = WinnersSheet::Options::of(data.settings());
        rows = WinnersSheet::winners(*rows, options);
        report = WinnersSheet::build(ListHeading::of(data), options);
    } else {
        report = ListLayouts::build(entry.kind, ListHeading::of(data));
    }
    if (rows->rows.isEmpty()) {
        result = CommandResult::refused().tell(CommandResult::Notice::Kind::Message, entry.emptyMessage);
        return nullptr;
    }
    result = CommandResult::done();
    return std::make_unique<ReportGenerator>(std::move(report), ReportData(std::move(*rows)));
}
