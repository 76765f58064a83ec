#include "CsvReader.h"

#include "platform/SystemErrorText.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QStringDecoder>

namespace {
// The order matters twice: a position here is the index into the counts of detectSeparator(), and
// the earlier separator wins a tie.
const QString separators = QStringLiteral(";,\t");
} // namespace

// Windows-1252 comes last because nearly any bytes decode under it, while its ü (byte FC) is not
// valid UTF-8 and so fails the check before.
QString CsvReader::decode(const QByteArray& bytes)
{
    // Excel's "Unicode text" is UTF-16 with a byte order mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16)(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (TextCodec::isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return TextCodec::fromWindows1252(bytes);
}

bool CsvReader::open(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei kann nicht geöffnet werden: ") + SystemErrorText::ofFile(file));
    if (file.size() > maxPartBytes)
        return fail(QStringLiteral("Die CSV-Datei ist größer als 200 MB."));
    return openData(file.readAll());
}

bool CsvReader::openData(const QByteArray& bytes)
{
    m_text = decode(bytes);
    // Checked after decoding, since plain letters in UTF-16 have zero bytes of their own.
    if (m_text.contains(QChar(0)))
        return fail(QStringLiteral("Die Datei ist keine CSV-Datei: Sie enthält Binärdaten."));
    m_position = 0;
    m_row = 0;
    m_separator = detectSeparator();
    return findHeader();
}

// The separator the first line with text uses most, outside quotes; ';' for a single column.
QChar CsvReader::detectSeparator()
{
    int counts[3] = {0, 0, 0};
    bool quoted = false;
    bool text = false;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const QChar c = m_text.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r') && text)
            break;
        else if (!quoted && separators.contains(c))
            ++counts[separators.indexOf(c)];
        else if (!c.isSpace())
            text = true;
    }
    // Only a higher count replaces the best, so one ';' and one ',' give ';'.
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    m_severalColumns = counts[best] > 0;
    return separators.at(best);
}

TableSource::Step CsvReader::readRow(QStringList& cells, int& rowNumber)
{
    if (m_position >= m_text.size())
        return Step::End;
    cells.clear();
    rowNumber = ++m_row;
    QString cell;
    bool quoted = false;
    bool wasQuoted = false;
    const qsizetype size = m_text.size();
    const qsizetype lineStart = m_position;
    for (;;) {
        if (m_position >= size) {
            if (quoted) {
                fail(QStringLiteral("Zeile %1: Ein Anführungszeichen wird bis zum Ende der Datei nicht geschlossen.")
                         .arg(rowNumber));
                return Step::Failed;
            }
            break;
        }
        const QChar c = m_text.at(m_position++);
        if (quoted) {
            if (c == u'"') {
                if (m_position < size && m_text.at(m_position) == u'"') {
                    cell.append(u'"');
                    ++m_position;
                } else {
                    quoted = false;
                }
            } else {
                cell.append(c);
            }
        } else if (c == u'"' && cell.trimmed().isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            cell.clear();
        } else if (c == m_separator) {
            if (cells.size() + 1 >= maxColumns) {
                fail(QStringLiteral("Die Zeile %1 hat mehr als %2 Spalten.").arg(rowNumber).arg(maxColumns));
                return Step::Failed;
            }
            cells.append(wasQuoted ? cell : cell.trimmed());
            cell.clear();
            wasQuoted = false;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && m_position < size && m_text.at(m_position) == u'\n')
                ++m_position;
            break;
        } else {
            cell.append(c);
        }
        // Characters, not bytes: a cell of 1 MB of text is refused whatever its encoding.
        if (cell.size() > maxCellBytes) {
            fail(tooLargeCell(rowNumber, int(cells.size())));
            return Step::Failed;
        }
        if (m_position - lineStart > maxLineChars) {
            fail(QStringLiteral("Die Zeile %1 ist länger als %2 Zeichen.").arg(rowNumber).arg(maxLineChars));
            return Step::Failed;
        }
    }
    cells.append(wasQuoted ? cell : cell.trimmed());
    // A line that splits under another separator than the header's was written differently.
    if (m_severalColumns && cells.size() == 1 && !wasQuoted) {
        for (const QChar other : separators) {
            if (other != m_separator && cells.first().contains(other)) {
                fail(QStringLiteral("Zeile %1: Die Zeile trennt ihre Felder anders als die Kopfzeile.").arg(rowNumber));
                return Step::Failed;
            }
        }
    }
    return Step::Row;
}
