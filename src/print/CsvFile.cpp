#include "CsvFile.h"

#include "data/ManagedFiles.h"
#include "platform/OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {
QString textCell(QString text)
{
    // A spreadsheet would take a name like "=1+1" or "@SUM(A1)" for a formula and run it: an
    // apostrophe in front keeps it text, as typing one there does.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}
} // namespace

QString CsvFile::cell(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        return QLocale(QLocale::German).toString(value.toDouble(), 'g', 10);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QString:
        return textCell(value.toString());
    default:
        return value.toString();
    }
}

QString CsvFile::line(const QStringList& cells)
{
    return cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

bool CsvFile::write(
    const QString& fileName, const QString& dataFolder, Existing existing, const QString& lines, QString* failure)
{
    if (const QString refusal = ManagedFiles::outputRefusal(fileName, dataFolder); !refusal.isEmpty()) {
        *failure = refusal;
        return false;
    }
    if (existing == Existing::Keep && QFileInfo::exists(fileName)) {
        *failure = QStringLiteral("Die Datei ") + QDir::toNativeSeparators(fileName)
            + QStringLiteral(" existiert bereits und wird nicht überschrieben.");
        return false;
    }
    return OutputFile::write(fileName, "\xEF\xBB\xBF" + lines.toUtf8(), failure, OutputFile::Readers::OwnerOnly);
}
