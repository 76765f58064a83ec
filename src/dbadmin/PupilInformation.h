#pragma once

#include "platform/CommandResult.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;
class TournamentData;

// The information a school owes a parent: everything stored about one participant of the open
// tournament (every field of the table), the tournament it belongs to, its deletion date, and the
// backup archives in the backup folder that hold it too, on one A4 page.
class PupilInformation
{
public:
    explicit PupilInformation(TournamentData& data);

    struct Line
    {
        QString label;
        QString value;
    };
    // Reads the participant; false with the reason in *error when there is none of that number.
    bool read(qint64 startNumber, QString* error);
    // The participant's fields in the order of the table, each with its value as the page shows it.
    const QList<Line>& fields() const { return m_fields; }
    // The tournament: its name, organizer, date and deletion date.
    const QList<Line>& tournament() const { return m_tournament; }
    // The archives holding the tournament, as the page names them.
    const QStringList& backups() const { return m_backups; }

    static QString title() { return QStringLiteral("Auskunft über gespeicherte Daten"); }
    static QString suggestedFileName(qint64 startNumber)
    {
        return QStringLiteral("Auskunft Startnummer %1.pdf").arg(startNumber);
    }
    // Draws the page into `page` (in the painter's units); false when it does not fit on it.
    bool paint(QPainter& painter, const QRectF& page, const QDate& today) const;
    // Writes the page of the participant read last as a PDF file; refused for the program's own files.
    CommandResult writePdf(const QString& fileName, const QDate& today) const;

private:
    static QString fieldLabel(const QString& field);

    TournamentData& m_data;
    qint64 m_startNumber = 0;
    QList<Line> m_fields;
    QList<Line> m_tournament;
    QStringList m_backups;
};
