#pragma once

// Helpers shared by the files that implement TableMaintenance; nothing outside it uses them.

#include "data/engine/Connection.h"

#include <QString>
#include <QVariant>

namespace TableMaintenanceInternals {

// The last start number given, so that a rewritten table never hands out a number again.
inline void keepSequence(Connection& connection, const QString& table, const QVariant& sequence)
{
    if (sequence.isNull() || sequence.toLongLong() <= 0)
        return;
    connection.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {sequence, table});
    if (connection.changes() == 0)
        connection.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, sequence});
}

} // namespace TableMaintenanceInternals
