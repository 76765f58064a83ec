#include "Ranking.h"

#include "data/ParticipantColumn.h"

#include <QLocale>
#include <QStringList>

#include <limits>

bool Ranking::hasRidden(const Scoring::FieldReader& record)
{
    for (const QString& field : Scoring::resultFields()) {
        if (!record(field).isNull())
            return true;
    }
    return false;
}

QString Ranking::notRiddenCondition()
{
    QStringList empty;
    for (const QString& field : Scoring::resultFields())
        empty << field + QStringLiteral(" IS NULL");
    return QLatin1Char('(') + empty.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

QString Ranking::orderBy(const QString& groupField)
{
    // Sorted among the others, participants who have not ridden would rank first: the condition
    // that holds for them puts them last.
    // An empty sum is a run without penalty points; an empty time ranks after every time taken,
    // on either engine (null sorts first here and last on a server). Riders who share a place
    // stand by name and then by start number, or each engine would list them as it reads them.
    return QStringLiteral("ORDER BY ") + groupField + QStringLiteral(", ") + notRiddenCondition()
        + QStringLiteral(", COALESCE(Punkte_Summe, 0), Zeit_S IS NULL, Zeit_S, Name, Vorname, Startnummer");
}

QString Ranking::placeText(int place)
{
    return place > 0 ? QString::number(place) + QLatin1Char('.') : QString();
}

QString Ranking::timeText(const QVariant& seconds)
{
    // No time taken is no time at all, not 0 seconds.
    if (seconds.isNull())
        return {};
    // One decimal printed 17,25 and 17,30 alike for places 2 and 3.
    QString text = QString::number(seconds.toDouble(), 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

Ranking::Ranking(const QString& groupField)
    : m_groupField(groupField)
{
}

int Ranking::next(const Scoring::FieldReader& record)
{
    const QString group = record(m_groupField).toString();
    if (!m_started || group != m_group) {
        m_started = true;
        m_group = group;
        m_place = 0;
        m_lastPoints = -1;
        m_lastTime = 0.0;
    }
    if (!hasRidden(record))
        return 0;
    // A perfect run leaves the sum empty: it reads 0. No time taken is slower than any time, and
    // riders of equal points without one share their place.
    const int points = record(ParticipantColumn::totalPoints).toInt();
    const QVariant timeTaken = record(ParticipantColumn::timeSeconds);
    const double time = timeTaken.isNull() ? std::numeric_limits<double>::infinity() : timeTaken.toDouble();
    if (points != m_lastPoints || time != m_lastTime)
        ++m_place;
    m_lastPoints = points;
    m_lastTime = time;
    return m_place;
}
