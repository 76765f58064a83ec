#include "LiveDisplayContent.h"

#include "data/ParticipantColumn.h"
#include "data/Ranking.h"
#include "data/Scoring.h"
#include "data/TournamentLists.h"

#include <QHash>
#include <algorithm>

namespace {
// The columns the display reads: no birth date, no school, no start number can reach it.
QStringList displayColumns()
{
    QStringList columns {ParticipantColumn::group, ParticipantColumn::firstName, ParticipantColumn::surname,
        ParticipantColumn::className, ParticipantColumn::totalPoints};
    for (const QString& field : Scoring::resultFields()) {
        if (!columns.contains(field))
            columns << field;
    }
    return columns;
}
} // namespace

QString LiveDisplayContent::Page::pageText() const
{
    return QStringLiteral("Seite %1 von %2").arg(number).arg(pageCount);
}

std::optional<LiveDisplayContent> LiveDisplayContent::generate(
    const TournamentLists& lists, const QStringList& groups, PublicName::Names names, QString* error)
{
    if (groups.isEmpty())
        return LiveDisplayContent();
    QVariantList params;
    QStringList marks;
    for (const QString& group : groups) {
        params << group;
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("SELECT ") + displayColumns().join(QStringLiteral(", "))
        + QStringLiteral("\nFROM turnierdaten\nWHERE COALESCE(") + ParticipantColumn::group
        + QStringLiteral(", '') IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(")\n")
        + Ranking::orderBy(ParticipantColumn::group);
    const std::optional<ListRows> rows = lists.load(sql, params, error);
    if (!rows)
        return std::nullopt;
    return fromRanked(*rows, groups, names);
}

LiveDisplayContent LiveDisplayContent::fromRanked(
    const ListRows& ranked, const QStringList& groups, PublicName::Names names)
{
    LiveDisplayContent content;
    QHash<QString, qsizetype> index;
    for (const QString& name : groups) {
        if (index.contains(name))
            continue;
        index.insert(name, content.groups.size());
        // A rider gets a group once his sex is known.
        content.groups.append(
            {name, name.trimmed().isEmpty() ? QStringLiteral("ohne Gruppe") : QStringLiteral("Gruppe ") + name, {}, 0});
    }
    Ranking ranking(ParticipantColumn::group);
    for (int row = 0; row < ranked.rows.size(); ++row) {
        const auto field = [&](const QString& name) { return ranked.value(row, name); };
        const int place = ranking.next(field);
        const auto found = index.constFind(field(ParticipantColumn::group).toString());
        if (found == index.constEnd())
            continue;
        Group& group = content.groups[*found];
        if (place == 0) {
            ++group.waiting;
            continue;
        }
        // A faultless run leaves the sum empty: it has 0 points.
        const QVariant points = field(ParticipantColumn::totalPoints);
        group.rows.append({Ranking::placeText(place),
            PublicName::of(field(ParticipantColumn::firstName).toString(), field(ParticipantColumn::surname).toString(),
                field(ParticipantColumn::className).toString(), names),
            points.isNull() ? QStringLiteral("0") : QString::number(points.toInt()),
            Ranking::timeText(field(ParticipantColumn::timeSeconds))});
    }
    return content;
}

QList<LiveDisplayContent::Page> LiveDisplayContent::pages(int rowsPerPage) const
{
    const int perPage = std::max(1, rowsPerPage);
    QList<Page> result;
    for (int group = 0; group < groups.size(); ++group) {
        const int rows = int(groups[group].rows.size());
        const int count = std::max(1, (rows + perPage - 1) / perPage);
        for (int page = 0; page < count; ++page)
            result.append({group, page * perPage, std::min(perPage, rows - page * perPage), page + 1, count});
    }
    return result;
}
