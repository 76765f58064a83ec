#pragma once

// Helpers shared by the files that implement Table; nothing outside Table uses them.

#include "data/engine/EngineError.h"

#include <QLatin1Char>
#include <QString>
#include <QStringList>

namespace TableInternals {

// Records the cache holds before it starts over, so reading or saving a whole table (an import)
// never keeps every record in memory.
inline constexpr int CacheLimit = 4096;

// The parameter marks "?,?,..." of a statement with `count` parameters.
inline QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

// A record another station changed or deleted since it was read here.
inline EngineError changedElsewhere(bool deleted)
{
    return EngineError(EngineError::RecordChanged,
        deleted ? QStringLiteral("Der Datensatz wurde von einem anderen Benutzer gelöscht")
                : QStringLiteral("Der Datensatz wurde von einem anderen Benutzer geändert"));
}

} // namespace TableInternals
