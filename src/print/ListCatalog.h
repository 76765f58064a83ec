#pragma once

#include <QList>
#include <QString>

enum class ListKind
{
    StartListByNumber,
    StartListByName,
    StartListByGroup,
    StartListByClass,
    ResultsByGroup,
    ResultsByClass,
    Winners,
    TaskStatistics,
};

// One printable list: the title the print dialog shows, its sort order and the message when the
// query holds no participant. The task statistics count their own figures and have no order.
struct ListEntry
{
    ListKind kind;
    QString title;
    QString orderBy;
    QString emptyMessage;
};

class ListCatalog
{
public:
    static const QList<ListEntry>& entries();
    // The entry with exactly this title (case-sensitive); null when there is none.
    static const ListEntry* find(const QString& title);
    static const ListEntry& entry(ListKind kind);
    // The lists of the evaluation, with places; the others prepare the tournament.
    static bool isEvaluation(ListKind kind) { return kind >= ListKind::ResultsByGroup; }
    // The query of a list: every participant, in the list's order.
    static QString sql(const ListEntry& entry);
};
