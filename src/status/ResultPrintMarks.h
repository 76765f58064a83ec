#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class TournamentLists;

// What the result list of each age group showed when it was last printed, to tell the groups
// whose list has changed since. A group's mark is a hash of the rows its list prints (names,
// classes, results); the marks live in the tournament's settings file, so that every station
// sharing the tournament folder sees them.
class ResultPrintMarks
{
public:
    using Fingerprints = QHash<QString, QString>; // group -> hash

    // The hash of every group's rows as they are now.
    static std::optional<Fingerprints> current(const TournamentLists& lists, QString* error = nullptr);
    static Fingerprints stored(const QString& iniFileName);
    // Notes that these groups were printed as `now` holds them; the marks of other groups stay.
    static bool store(
        const QString& iniFileName, const QStringList& groups, const Fingerprints& now, QString* error = nullptr);
    // The groups of `now` never printed or changed since, in the order of `order`.
    static QStringList changed(const Fingerprints& now, const Fingerprints& printed, const QStringList& order);
};
