#include "StatusCounter.h"

#include "data/ParticipantColumn.h"
#include "data/Ranking.h"
#include "data/TournamentLists.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

namespace {

void addTo(
    QList<TournamentStatus::Line>& lines, QHash<QString, qsizetype>& index, const QString& name, int riders, int ridden)
{
    auto found = index.constFind(name);
    if (found == index.constEnd()) {
        found = index.insert(name, lines.size());
        lines.append({name, 0, 0});
    }
    TournamentStatus::Line& line = lines[*found];
    line.riders += riders;
    line.ridden += ridden;
}

// "4a" before "10b", as a teacher reads classes; riders without group or class last.
void sortLines(QList<TournamentStatus::Line>& lines)
{
    QCollator collator(QLocale(QLocale::German));
    collator.setNumericMode(true);
    std::sort(
        lines.begin(), lines.end(), [&collator](const TournamentStatus::Line& a, const TournamentStatus::Line& b) {
            const bool aEmpty = a.name.trimmed().isEmpty();
            const bool bEmpty = b.name.trimmed().isEmpty();
            if (aEmpty != bEmpty)
                return bEmpty;
            return collator.compare(a.name, b.name) < 0;
        });
}

} // namespace

std::optional<TournamentStatus> StatusCounter::count(const TournamentLists& lists, QString* error)
{
    // Has ridden as the result lists decide it; one pass over the table for both groupings.
    const QString sql = QStringLiteral("SELECT COALESCE(") + ParticipantColumn::group
        + QStringLiteral(", ''), COALESCE(") + ParticipantColumn::className
        + QStringLiteral(", ''), COUNT(*), SUM(CASE WHEN ") + Ranking::notRiddenCondition()
        + QStringLiteral(" THEN 0 ELSE 1 END)\nFROM turnierdaten\nGROUP BY 1, 2");
    const std::optional<ListRows> rows = lists.load(sql, {}, error);
    if (!rows)
        return std::nullopt;
    TournamentStatus status;
    QHash<QString, qsizetype> groupIndex;
    QHash<QString, qsizetype> classIndex;
    for (const QVariantList& row : rows->rows) {
        const QString group = row.value(0).toString();
        const QString className = row.value(1).toString();
        const int riders = row.value(2).toInt();
        const int ridden = row.value(3).toInt();
        addTo(status.groups, groupIndex, group, riders, ridden);
        addTo(status.classes, classIndex, className, riders, ridden);
        status.riders += riders;
        status.ridden += ridden;
    }
    sortLines(status.groups);
    sortLines(status.classes);
    return status;
}

std::optional<ListRows> StatusCounter::waiting(
    const TournamentLists& lists, Grouping grouping, const QString& name, QString* error)
{
    const QString field = grouping == Grouping::AgeGroup ? ParticipantColumn::group : ParticipantColumn::className;
    const QString sql = QStringLiteral("SELECT ") + ParticipantColumn::startNumber + QStringLiteral(", ")
        + ParticipantColumn::surname + QStringLiteral(", ") + ParticipantColumn::firstName + QStringLiteral(", ")
        + ParticipantColumn::className + QStringLiteral(", ") + ParticipantColumn::group
        + QStringLiteral("\nFROM turnierdaten\nWHERE COALESCE(") + field + QStringLiteral(", '') = ? AND ")
        + Ranking::notRiddenCondition() + QStringLiteral("\nORDER BY ") + ParticipantColumn::surname
        + QStringLiteral(", ") + ParticipantColumn::firstName + QStringLiteral(", ") + ParticipantColumn::startNumber;
    return lists.load(sql, {name}, error);
}
