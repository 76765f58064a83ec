#include "ConfigBlock.h"

#include <QList>

const QByteArray ConfigBlock::beginMarker = QByteArrayLiteral("# BEGIN Pedalo (pedalo-cli server init setzt diesen "
                                                              "Abschnitt bei jedem Lauf neu)");
const QByteArray ConfigBlock::endMarker = QByteArrayLiteral("# END Pedalo");

namespace {
// The file's lines, each with its own line ending, so that joining them gives the file again.
QList<QByteArray> splitKeepingEndings(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype newline = content.indexOf('\n', start);
        const qsizetype end = newline < 0 ? content.size() : newline + 1;
        lines.append(content.mid(start, end - start));
        start = end;
    }
    return lines;
}

// Marker lines are recognised by their first words, whatever the spacing around them; a comment
// that only mentions Pedalo is none.
bool isBegin(const QByteArray& line)
{
    return line.trimmed().startsWith("# BEGIN Pedalo");
}

bool isEnd(const QByteArray& line)
{
    return line.trimmed() == ConfigBlock::endMarker;
}

QString damaged(const QString& what)
{
    return QStringLiteral("Der von Pedalo verwaltete Abschnitt der Datei ist beschädigt (%1). Die Datei wird nicht "
                          "geändert; stellen Sie die Zeilen \"# BEGIN Pedalo ...\" und \"# END Pedalo\" wieder her "
                          "oder löschen Sie beide mit allem dazwischen.")
        .arg(what);
}
} // namespace

ConfigBlock::Plan ConfigBlock::plan(const QByteArray& existing, const QStringList& lines)
{
    Plan plan;
    plan.content = existing;
    const QList<QByteArray> fileLines = splitKeepingEndings(existing);
    qsizetype begin = -1;
    qsizetype end = -1;
    for (qsizetype i = 0; i < fileLines.size(); ++i) {
        if (isBegin(fileLines.at(i))) {
            if (begin >= 0) {
                plan.error = damaged(QStringLiteral("zweimal begonnen, Zeile %1").arg(i + 1));
                return plan;
            }
            begin = i;
        } else if (isEnd(fileLines.at(i))) {
            if (begin < 0 || end >= 0) {
                plan.error = damaged(QStringLiteral("Ende ohne Anfang, Zeile %1").arg(i + 1));
                return plan;
            }
            end = i;
        }
    }
    if (begin >= 0 && end < 0) {
        plan.error = damaged(QStringLiteral("Anfang ohne Ende, Zeile %1").arg(begin + 1));
        return plan;
    }

    const QByteArray newline = existing.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray block = beginMarker + newline;
    for (const QString& line : lines)
        block += line.toUtf8() + newline;
    block += endMarker;

    if (begin < 0) {
        QByteArray content = existing;
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += newline;
        if (!content.isEmpty())
            content += newline;
        plan.content = content + block + newline;
        plan.change = Change::Added;
        return plan;
    }
    // The old block's last line keeps its own ending (none at the end of a file without one).
    const QByteArray& lastLine = fileLines.at(end);
    const QByteArray ending = lastLine.endsWith("\r\n") ? QByteArrayLiteral("\r\n")
        : lastLine.endsWith('\n')                       ? QByteArrayLiteral("\n")
                                                        : QByteArray();
    QByteArray content;
    for (qsizetype i = 0; i < begin; ++i)
        content += fileLines.at(i);
    content += block + ending;
    for (qsizetype i = end + 1; i < fileLines.size(); ++i)
        content += fileLines.at(i);
    if (content != existing) {
        plan.content = content;
        plan.change = Change::Replaced;
    }
    return plan;
}

QStringList ConfigBlock::lines(const QByteArray& existing)
{
    QStringList result;
    bool inside = false;
    for (const QByteArray& line : splitKeepingEndings(existing)) {
        if (isBegin(line))
            inside = true;
        else if (isEnd(line))
            return result;
        else if (inside)
            result.append(QString::fromUtf8(line).trimmed());
    }
    return {};
}
