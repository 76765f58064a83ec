#pragma once

// Helpers shared by the files that implement Table; nothing outside Table uses them.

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

} // namespace TableInternals
