#pragma once

#include "data/ListRows.h"
#include "platform/CommandResult.h"
#include "print/CsvFile.h"
#include "print/ListHeading.h"
#include "print/report/ListReport.h"

#include <QList>
#include <QString>
#include <optional>

class TournamentData;
class TournamentLists;

// The task statistics ("Aufgabenauswertung"): for every task, the bicycle check and the time, per
// age group and for all groups together, how the riders did — the page a teacher takes back to
// plan traffic lessons. Only riders who have ridden count, as the result lists decide it.
class TaskStatistics
{
public:
    struct Line
    {
        QString field;
        QString label;
        // Who has ridden; for the time, who has a time.
        int riders = 0;
        // Penalty points, or seconds for the time.
        double average = 0.0;
        int withFaults = 0;
        // The penalty most often given among those with a fault (the higher one when two are as
        // frequent); 0 when nobody had a fault.
        int mostFrequentFault = 0;
        // The time's: the shortest.
        std::optional<double> bestTime;

        bool isTime() const;
        double faultShare() const { return riders > 0 ? double(withFaults) / riders : 0.0; }
    };

    struct Group
    {
        QString name; // the age group; empty for riders without one
        bool allGroups = false;
        int riders = 0;
        QList<Line> lines; // tasks in the results window's order, the time last
    };

    // The age groups as a teacher reads them, then all groups together when there is more than one.
    // Empty when nobody has ridden yet.
    QList<Group> groups;

    // From the participant table in one grouped query; nothing with the engine's message in `error`
    // when it cannot run.
    static std::optional<TaskStatistics> count(const TournamentLists& lists, QString* error = nullptr);

    // The heading of a group as page and file show it: "Gruppe  M 1", "Alle Altersgruppen".
    static QString heading(const Group& group);
    // The most frequent fault as the page shows it: "2 FP", "–" when nobody had one.
    static QString faultText(int points);

    // One row per line of every group, for the page.
    ListRows pageRows() const;
    static ListReport build(const ListHeading& heading);

    // The statistics as a CSV file, one line per task and group; refused with the list's message
    // when nobody has ridden yet.
    static CommandResult writeCsv(TournamentData& data, const QString& fileName, CsvFile::Existing existing);
};
