#include "CertificatePrint.h"

#include "data/Ranking.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"

#include <QFileInfo>

namespace {
// The fields of a participant by their names in any case, as templates write them.
Scoring::FieldReader fieldsOf(const ListRows& rows, int row)
{
    return [&rows, row](const QString& field) {
        for (qsizetype column = 0; column < rows.columns.size(); ++column) {
            if (rows.columns.at(column).compare(field, Qt::CaseInsensitive) == 0)
                return rows.rows.at(row).value(column);
        }
        return QVariant();
    };
}

// Without those who have not ridden: they have nothing to be certified for.
void keepRiders(ListRows& rows)
{
    QList<QVariantList> riders;
    for (int row = 0; row < rows.rows.size(); ++row) {
        if (Ranking::hasRidden(fieldsOf(rows, row)))
            riders.append(rows.rows.at(row));
    }
    rows.rows = std::move(riders);
}
} // namespace

QString CertificatePrint::findTemplate(const QString& fileName, const QString& databaseFolder,
                                       const QString& formsFolder)
{
    for (const QString& folder : {databaseFolder, formsFolder}) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (!folder.isEmpty() && QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

CertificatePrint::Batch CertificatePrint::batchQuery(const CertificateSelection& selection)
{
    Batch batch;
    batch.sql = QStringLiteral("SELECT * FROM turnierdaten WHERE Name IS NOT NULL");
    const auto where = [&batch](const char* condition, const QVariant& value) {
        batch.sql += QLatin1String(" AND ") + QLatin1String(condition);
        batch.params.append(value);
    };
    if (!selection.group.isEmpty())
        where("Gruppe = ?", selection.group);
    if (!selection.className.isEmpty())
        where("Klasse = ?", selection.className);
    if (!selection.school.isEmpty())
        where("Schule = ?", selection.school);
    if (!selection.sex.isEmpty())
        where("Geschlecht = ?", selection.sex);
    if (selection.fromNumber > 0)
        where("Startnummer >= ?", selection.fromNumber);
    if (selection.toNumber > 0)
        where("Startnummer <= ?", selection.toNumber);
    // Equal results by name and start number, the same on either engine.
    batch.sql += QLatin1String(" ORDER BY Klasse, Punkte_Summe, Zeit_S, Name, Vorname, Startnummer");
    return batch;
}

std::optional<std::vector<CertificatePage>> CertificatePrint::prepare(TournamentData& data, const QString& templateFile,
    const CertificateSelection& selection, QString* error, QStringList* notes)
{
    const auto form = CertificateTemplate::load(templateFile, error, notes);
    if (!form)
        return std::nullopt;
    const Batch batch = batchQuery(selection);
    auto participants = data.lists().load(batch.sql, batch.params, error);
    if (!participants)
        return std::nullopt;
    if (!selection.withoutResult)
        keepRiders(*participants);
    if (participants->rows.isEmpty()) {
        if (error)
            *error = nothingSelected();
        return std::nullopt;
    }
    const TournamentSettings& tournament = data.settings();
    const ProgramEnvironment& environment = data.environment();
    CertificateVariables::Sources sources;
    sources.tournamentDate = tournament.date;
    sources.organizer = tournament.organizer;
    sources.street = tournament.street;
    sources.postcode = tournament.postcode;
    sources.town = tournament.town;
    sources.programName = environment.programName;
    sources.version = environment.version;
    sources.today = Clock::today();
    const ListRows& rows = *participants;
    return CertificateRenderer::prepare(*form, int(rows.rows.size()), [&](int row) {
        CertificateVariables::Sources forRow = sources;
        forRow.participant = fieldsOf(rows, row);
        return CertificateVariables(forRow);
    }, notes);
}
