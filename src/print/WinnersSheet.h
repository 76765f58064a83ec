#pragma once

#include "data/ListRows.h"
#include "print/ListHeading.h"
#include "print/report/ListReport.h"

class TournamentSettings;

// The winners sheet ("Siegerliste"): the first places of every age group, on one or two pages for
// whoever hands out the prizes. The places are those of the result list; who shares a place
// shares it here. For the presenter it names riders in full; the public sheet for the notice
// board shortens them as every public view does.
class WinnersSheet
{
public:
    struct Options
    {
        int places = 3;
        bool publicSheet = false;
        // On the public sheet: the school shows full names.
        bool fullNames = false;

        static Options of(const TournamentSettings& settings);
    };

    // The columns of the winners' rows: nothing else of a rider reaches the sheet.
    static inline const QString placeColumn = QStringLiteral("Platz");
    static inline const QString nameColumn = QStringLiteral("Sieger");
    // Set in every row of a group in which someone has not ridden yet: its places may still change.
    static inline const QString openColumn = QStringLiteral("Offen");

    // From rows in the ranking order by age group, the riders placed within `options.places`,
    // with their place, the name as the sheet shows it and whether their group is still open, in
    // the same order.
    static ListRows winners(const ListRows& ranked, const Options& options);
    static ListReport build(const ListHeading& heading, const Options& options);
};
