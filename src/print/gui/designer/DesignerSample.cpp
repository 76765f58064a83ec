#include "DesignerSample.h"

#include "data/ParticipantColumn.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"

#include <QHash>

namespace {
CertificateVariables::Sources programSources(const ProgramEnvironment& environment)
{
    CertificateVariables::Sources sources;
    sources.programName = environment.programName;
    sources.version = environment.version;
    sources.today = Clock::today();
    return sources;
}

CertificateVariables::FieldReader fieldsOf(QHash<QString, QVariant> fields)
{
    return [fields = std::move(fields)](const QString& field) { return fields.value(field.toLower()); };
}
} // namespace

DesignerSample DesignerSample::builtIn(const ProgramEnvironment& environment)
{
    CertificateVariables::Sources sources = programSources(environment);
    sources.tournamentDate = sources.today;
    sources.organizer = QStringLiteral("Grundschule am Stadtpark");
    sources.street = QStringLiteral("Parkweg 12");
    sources.postcode = QStringLiteral("12345");
    sources.town = QStringLiteral("Musterstadt");
    const QHash<QString, QVariant> fields {
        {ParticipantColumn::surname.toLower(), QStringLiteral("Wittelsbach-Schönborn")},
        {ParticipantColumn::firstName.toLower(), QStringLiteral("Maximiliane-Josephine")},
        {ParticipantColumn::startNumber.toLower(), 123}, {ParticipantColumn::sex.toLower(), QStringLiteral("W")},
        {ParticipantColumn::birthYear.toLower(), 2016}, {ParticipantColumn::totalPoints.toLower(), 35},
        {ParticipantColumn::timeSeconds.toLower(), 48.5}, {QStringLiteral("klasse"), QStringLiteral("4b")},
        {ParticipantColumn::street.toLower(), QStringLiteral("Lindenallee 7")},
        {ParticipantColumn::postcode.toLower(), QStringLiteral("12345")},
        {ParticipantColumn::town.toLower(), QStringLiteral("Musterstadt")}};
    sources.participant = fieldsOf(fields);
    return {QStringLiteral("Beispiel: Maximiliane-Josephine Wittelsbach-Schönborn"), sources};
}

QList<DesignerSample> DesignerSample::all(const ProgramEnvironment& environment, TournamentData* data, int limit)
{
    const QList<DesignerSample> alone {builtIn(environment)};
    if (!data || !data->isOpen())
        return alone;
    QList<DesignerSample> samples;
    QString error;
    const auto rows = data->lists().load(
        QStringLiteral(
            "SELECT * FROM turnierdaten WHERE Name IS NOT NULL ORDER BY Klasse, Name, Vorname, Startnummer LIMIT ?"),
        {limit}, &error);
    if (!rows)
        return alone;
    CertificateVariables::Sources tournament = programSources(environment);
    const TournamentSettings& settings = data->settings();
    tournament.tournamentDate = settings.date;
    tournament.organizer = settings.organizer;
    tournament.street = settings.street;
    tournament.postcode = settings.postcode;
    tournament.town = settings.town;
    for (int row = 0; row < rows->rows.size(); ++row) {
        QHash<QString, QVariant> fields;
        for (qsizetype column = 0; column < rows->columns.size(); ++column)
            fields.insert(rows->columns.at(column).toLower(), rows->rows.at(row).value(column));
        DesignerSample sample {QStringLiteral("%1 %2 (%3)")
                                   .arg(fields.value(ParticipantColumn::firstName.toLower()).toString(),
                                       fields.value(ParticipantColumn::surname.toLower()).toString(),
                                       fields.value(QStringLiteral("klasse")).toString()),
            tournament};
        sample.sources.participant = fieldsOf(std::move(fields));
        samples.append(sample);
    }
    // Last, for the longest name a certificate may have to hold.
    return samples + alone;
}
