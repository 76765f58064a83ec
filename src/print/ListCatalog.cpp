#include "ListCatalog.h"

#include "data/ParticipantColumn.h"
#include "data/Ranking.h"

const QList<ListEntry>& ListCatalog::entries()
{
    static const QString noParticipants = QStringLiteral("Es sind keine Teilnehmer vorhanden.");
    static const QString noResults = QStringLiteral("Es sind keine Ergebnisse vorhanden.");
    // Riders of the same name stand by start number, the same on either engine.
    static const QList<ListEntry> list {
        {ListKind::StartListByGroup, QStringLiteral("Teilnehmerliste nach Gruppen"),
            QStringLiteral("ORDER BY Gruppe,Name,Vorname,Startnummer"), noParticipants},
        {ListKind::StartListByName, QStringLiteral("Teilnehmerliste nach Namen"),
            QStringLiteral("ORDER BY Geschlecht,Name,Vorname,Startnummer"), noParticipants},
        {ListKind::StartListByNumber, QStringLiteral("Teilnehmerliste nach Startnummern"),
            QStringLiteral("ORDER BY Startnummer"), noParticipants},
        {ListKind::StartListByClass, QStringLiteral("Teilnehmerliste nach Klassen"),
            QStringLiteral("ORDER BY Klasse,Name,Vorname,Startnummer"), noParticipants},
        {ListKind::ResultsByGroup, QStringLiteral("Auswertung nach Altersgruppen"),
            Ranking::orderBy(ParticipantColumn::group), noResults},
        {ListKind::ResultsByClass, QStringLiteral("Auswertung nach Klassen"),
            Ranking::orderBy(ParticipantColumn::className), noResults},
        {ListKind::Winners, QStringLiteral("Siegerliste"), Ranking::orderBy(ParticipantColumn::group), noResults},
        {ListKind::TaskStatistics, QStringLiteral("Aufgabenauswertung"), {}, noResults},
    };
    return list;
}

const ListEntry* ListCatalog::find(const QString& title)
{
    for (const ListEntry& entry : entries()) {
        if (entry.title == title)
            return &entry;
    }
    return nullptr;
}

const ListEntry& ListCatalog::entry(ListKind kind)
{
    for (const ListEntry& entry : entries()) {
        if (entry.kind == kind)
            return entry;
    }
    // Each kind needs a row in the table: a new ListKind without one ends here, and that is
    // undefined behaviour.
    Q_UNREACHABLE();
}

QString ListCatalog::sql(const ListEntry& entry)
{
    return QStringLiteral("SELECT * \nFROM turnierdaten\n") + entry.orderBy;
}
