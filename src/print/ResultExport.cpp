#include "ResultExport.h"

#include "data/ParticipantColumn.h"
#include "data/ParticipantTable.h"
#include "data/Ranking.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"

#include <QDate>
#include <QDir>

const ListEntry& ResultExport::list()
{
    return ListCatalog::entry(ListKind::ResultsByGroup);
}

CommandResult ResultExport::write(TournamentData& data, const QString& fileName, Existing existing)
{
    QString failure;
    // The same query and the same ranking as the printed result list, so the places agree.
    const std::optional<ListRows> loaded = data.lists().load(ListCatalog::sql(list()), &failure);
    if (!loaded)
        return CommandResult::failed(failure);
    QStringList fields;
    for (const FieldDef& field : ParticipantTable::definition().storedFields())
        fields << field.name;
    QString text = CsvFile::line(QStringList {QStringLiteral("Platz")} + fields);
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
                    : CsvFile::cell(value));
        }
        text += CsvFile::line(cells);
    }
    if (!CsvFile::write(fileName, data.environment().dataFolder(), existing, text, &failure))
        return CommandResult::failed(failure);
    return CommandResult::done(QStringLiteral("%1 Teilnehmer wurden in die Datei \"%2\" exportiert.")
                                   .arg(result.rows.size())
                                   .arg(QDir::toNativeSeparators(fileName)));
}
