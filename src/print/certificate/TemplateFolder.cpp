/*
 * Reads one folder level per call and turns the directory entries into lists for display. Both
 * listings pass through the same case-insensitive sort, and nothing is cached, so a call sees the
 * folder as it is at that moment.
 */
#include "TemplateFolder.h"

#include <QDir>

namespace {
QStringList sortedIgnoringCase(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}
} // namespace

QStringList TemplateFolder::templateNames(const QString& folder)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.fr3")}, QDir::Files | QDir::Hidden);
    QStringList names;
    for (const QString& file : files) {
        // ".fr3" alone, a hidden file elsewhere, would be a node without a name.
        const QString name = file.section(QLatin1Char('.'), 0, 0);
        if (!name.isEmpty())
            names << name;
    }
    return sortedIgnoringCase(names);
}

QStringList TemplateFolder::subFolders(const QString& folder)
{
    // Without NoDotAndDotDot the list would hold "." and "..", and a walk down the tree would not
    // end.
    return sortedIgnoringCase(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot));
}

QString TemplateFolder::fileOf(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".fr3"));
}
