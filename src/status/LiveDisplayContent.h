#pragma once

#include "data/ListRows.h"
#include "data/PublicName.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TournamentLists;

// What the live display shows, as text ready to draw or to write into a page: for every chosen
// age group its riders in the order and with the places of the result list. A rider appears
// only with the public name, the total and the time; nothing else of him is read.
struct LiveDisplayContent
{
    struct Row
    {
        QString place; // "1."
        QString name; // "Anna W., 4b", or the full name where the school has consent
        QString points;
        QString time;

        bool operator==(const Row&) const = default;
    };
    struct Group
    {
        QString name; // as stored; empty for riders without a group
        QString heading;
        QList<Row> rows; // those who have ridden, by place
        int waiting = 0; // those who have not yet

        bool operator==(const Group&) const = default;
    };
    // One screenful: `count` rows of a group from `first`, and which of the group's pages it is.
    struct Page
    {
        int group = 0;
        int first = 0;
        int count = 0;
        int number = 1;
        int pageCount = 1;

        // "Seite 2 von 3"
        QString pageText() const;
        bool operator==(const Page&) const = default;
    };

    QList<Group> groups;

    bool operator==(const LiveDisplayContent&) const = default;

    // The content of the chosen groups, in the order given, read with the query of the result
    // list; nothing and the engine's message when it cannot be read.
    static std::optional<LiveDisplayContent> generate(
        const TournamentLists& lists, const QStringList& groups, PublicName::Names names, QString* error = nullptr);
    // The same from rows already read in ranking order (they need the group, the names, the class
    // and the result fields).
    static LiveDisplayContent fromRanked(const ListRows& ranked, const QStringList& groups, PublicName::Names names);

    // Every group on pages of at most `rowsPerPage` rows, group after group; a group without a
    // result yet still has its one page.
    QList<Page> pages(int rowsPerPage) const;
};
