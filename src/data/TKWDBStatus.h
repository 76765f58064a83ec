#pragma once

#include <QString>
#include <QStringList>

// The state of the open tournament database as the windows see it.
class TKWDBStatus
{
public:
    bool IsOpen = false;
    QString Noun = QStringLiteral("Turnier");
    QString Title = QStringLiteral("Pedalo");
    // The user version a table gets when its password changes.
    qint16 UserMajorVersion = 1;
    qint16 UserMinorVersion = 0;

    // The files that make up a database's table.
    static QStringList TableFiles() { return {QStringLiteral("turnierdaten.dat")}; }
};

TKWDBStatus& DBStatus();
