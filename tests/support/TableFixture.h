#pragma once

#include "data/engine/TableDefinition.h"
#include "data/engine/TableMaintenance.h"

#include <QString>
#include <QVariantList>

class Session;

// A small table for engine tests: every field kind, two required names, a calculated field
// and three indexes, like the participant table in miniature.
class TableFixture
{
public:
    static TableDefinition definition();
    // Creates the table file in `folder` and inserts the rows (Name, Vorname, Gruppe, Punkte).
    static void create(const QString& folder, Session& session, const QList<QVariantList>& rows,
        const TableMaintenance::Properties& properties = german());
    static TableMaintenance::Properties german();
    static QString filePath(const QString& folder);
};
