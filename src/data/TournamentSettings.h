#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

// The tournament settings of the open database: organizer data and the tournament date, kept in
// the database folder's "pedalo.ini". The year derived from the date decides the age groups.
class TournamentSettings
{
public:
    int year = 0;
    QDate date; // null = no date
    QString organizer;
    QString street;
    QString postcode;
    QString town;
    QString phone;
    QString fax;
    QString email;
    QString website;
    QString number;
    // The tournament date of a recalculation that has begun and not finished (null = none): the
    // participants are then partly grouped by the old year, partly by this date's.
    QDate recalculationBegun;
    // The winners sheet: how many places of every age group it names, and whether it is the public
    // one (names shortened, unless the school shows full names) rather than the presenter's.
    int winnerPlaces = 3;
    bool winnersPublic = false;
    // Public views show full names: the school has the parents' consent.
    bool publicFullNames = false;
    // The day the pupils' personal data is to be deleted or anonymised; null = the default, three
    // months after the tournament date.
    QDate deletionDate;
    // The day the names were taken out; null while the tournament still holds them.
    QDate anonymisedOn;
    QString iniFileName;
    // A tournament on a server shares its settings with every station there: the file is this
    // station's copy, and each save hands its bytes on to be shared; false with *error when they
    // could not be.
    std::function<bool(const QByteArray& bytes, QString* error)> share;

    static constexpr int maximumWinnerPlaces = 10;

    static QString fileName() { return QStringLiteral("pedalo.ini"); }
    // Where a tournament on a server keeps the text of its settings file, beside its table.
    static QString sharedKey() { return QStringLiteral("pedalo.ini"); }

    void load();
    // Writes the settings; nothing when the file's folder does not exist. False with *error when
    // the file cannot be written.
    bool save(QString* error = nullptr) const;

    // Sets the date from a typed or stored text (a bare year means 1 January) and the year with it.
    void setDateAndYear(const QString& text);
    // Sets the date and the year with it: the age groups follow the year.
    void setDate(const QDate& newDate);

    // The deletion date in force: the one set, else three months after the tournament date; null
    // without either.
    QDate effectiveDeletionDate() const;
    static QDate defaultDeletionDate(const QDate& tournamentDate) { return tournamentDate.addMonths(3); }
    // Whether personal data is still held after its deletion date.
    bool isOverdue(const QDate& today) const;
};
