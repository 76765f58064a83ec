#pragma once

#include <QDate>
#include <QString>

// The tournament settings of the open database: organizer data and the tournament date, kept in
// the database folder's "pedalo.ini". The year derived from the date decides the age groups.
class TPedalo
{
public:
    int Wettkampfjahr = 0;
    QDate Wettkampfdatum; // null = no date
    QString Veranstalter;
    QString Strasse;
    QString PLZ;
    QString Ort;
    QString Telefon;
    QString Fax;
    QString EMail;
    QString Internet;
    QString Nummer;
    QString IniFileName;

    static QString fileName() { return QStringLiteral("pedalo.ini"); }

    void Load();
    // Writes the settings; nothing when the file's folder does not exist. False with *error when
    // the file cannot be written.
    bool Save(QString* error = nullptr) const;

    // Sets the date from a typed or stored text (a bare year means 1 January) and the year with it.
    void setDateAndYear(const QString& text);
};

// The settings of the open tournament.
TPedalo& Pedalo();
