#pragma once

#include <QString>
#include <QStringList>

// The state of the open tournament database as the windows see it.
class DatabaseStatus
{
public:
    bool isOpen = false;
    QString noun = QStringLiteral("Turnier");
    QString title = QStringLiteral("Pedalo");
    // The user version a table gets when its password changes.
    qint16 userMajorVersion = 1;
    qint16 userMinorVersion = 0;

    // The files that make up a database's table.
    static QStringList tableFiles() { return {QStringLiteral("turnierdaten.dat")}; }
};

DatabaseStatus& databaseStatus();
