#include "ResultExport.h"

#include "data/ManagedFiles.h"
#include "environment/ProgramEnvironment.h"
#include "data/ParticipantColumn.h"
#include "data/ParticipantTable.h"
#include "data/Ranking.h"
#include "data/TournamentData.h"
#include "platform/OutputFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {
QString csvField(QString text)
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

QString csvValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        return QLocale(QLocale::German).toString(value.toDouble(), 'g', 10);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QString:
        return csvField(value.toString());
    default:
        return value.toString();
    }
}

} // namespace

const ListEntry& ResultExport::list()
{
    return ListCatalog::entry(ListKind::ResultsByGroup);
}

CommandResult ResultExport::write(TournamentData& data, const QString& fileName, Existing existing)
{
    if (const QString refusal = ManagedFiles::outputRefusal(fileName, data.environment().dataFolder());
        !refusal.isEmpty())
        return CommandResult::failed(refusal);
    if (existing == Existing::Keep && QFileInfo::exists(fileName))
        return CommandResult::failed(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(fileName)
            + QStringLiteral(" existiert bereits und wird nicht überschrieben."));
    QString failure;
    // The same query and the same ranking as the printed result list, so the places agree.
    const std::optional<ListRows> loaded = data.lists().load(ListCatalog::sql(list()), &failure);
    if (!loaded)
        return CommandResult::failed(failure);
    QStringList fields;
    for (const FieldDef& field : ParticipantTable::definition().storedFields())
        fields << field.name;
    QString text = QStringLiteral("Platz;") + fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    Ranking ranking(ParticipantColumn::group);
    const ListRows& result = *loaded;
    for (int row = 0; row < result.rows.size(); ++row) {
        QStringList cells{
            Ranking::placeText(ranking.next([&](const QString& field) { return result.value(row, field); }))};
        for (const QString& field : fields) {
            const QVariant value = result.value(row, field);
            // Dates are stored as ISO text; spreadsheets get them the German way.
            cells << (field == ParticipantColumn::tournamentDate && !value.isNull()
                          ? QDate::fromString(value.toString(), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"))
                          : csvValue(value));
        }
        text += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    if (!OutputFile::write(fileName, "\xEF\xBB\xBF" + text.toUtf8(), &failure, OutputFile::Readers::OwnerOnly))
        return CommandResult::failed(failure);
    return CommandResult::done(QStringLiteral("%1 Teilnehmer wurden in die Datei \"%2\" exportiert.")
                                   .arg(result.rows.size())
                                   .arg(QDir::toNativeSeparators(fileName)));
}
