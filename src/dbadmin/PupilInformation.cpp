#include "PupilInformation.h"

#include "data/ManagedFiles.h"
#include "data/ParticipantColumn.h"
#include "data/ParticipantTable.h"
#include "data/Scoring.h"
#include "data/TournamentData.h"
#include "dbadmin/DataProtection.h"
#include "environment/ProgramEnvironment.h"
#include "platform/OutputFile.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {
QString shownValue(const FieldDef& field, const QVariant& value)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return QStringLiteral("(leer)");
    switch (field.kind) {
    case FieldDef::Kind::Boolean:
        return value.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
    case FieldDef::Kind::Date:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldDef::Kind::Float:
        return QLocale().toString(value.toDouble(), 'f', 2);
    default:
        return value.toString();
    }
}

QString dateOrEmpty(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("(keines)");
}
} // namespace

PupilInformation::PupilInformation(TournamentData& data)
    : m_data(data)
{
}

QString PupilInformation::fieldLabel(const QString& field)
{
    static const QList<std::pair<QString, QString>> labels = {
        {ParticipantColumn::startNumber, QStringLiteral("Startnummer")},
        {ParticipantColumn::surname, QStringLiteral("Name")},
        {ParticipantColumn::firstName, QStringLiteral("Vorname")},
        {ParticipantColumn::sex, QStringLiteral("Geschlecht")},
        {ParticipantColumn::birthYear, QStringLiteral("Jahrgang")},
        {ParticipantColumn::className, QStringLiteral("Klasse")},
        {ParticipantColumn::school, QStringLiteral("Schule/Verein")},
        {ParticipantColumn::street, QStringLiteral("Straße")},
        {ParticipantColumn::postcode, QStringLiteral("PLZ")},
        {ParticipantColumn::town, QStringLiteral("Wohnort")},
        {ParticipantColumn::phone, QStringLiteral("Telefon")},
        {ParticipantColumn::group, QStringLiteral("Altersgruppe")},
        {ParticipantColumn::tournamentDate, QStringLiteral("Turnierdatum")},
        {ParticipantColumn::schoolNumber, QStringLiteral("Schulnummer")},
        {ParticipantColumn::taskPoints, QStringLiteral("Fehlerpunkte Aufgaben")},
        {ParticipantColumn::bicycleCheckPoints, QStringLiteral("Fehlerpunkte Fahrradkontrolle")},
        {ParticipantColumn::timeMinutes, QStringLiteral("Fahrzeit Minuten")},
        {ParticipantColumn::totalPoints, QStringLiteral("Fehlerpunkte gesamt")},
        {ParticipantColumn::finishedMark, QStringLiteral("Markierung \"fertig\"")},
        {ParticipantColumn::printedMark, QStringLiteral("Urkunde gedruckt")},
        {ParticipantColumn::m0, QStringLiteral("Markierung M0")},
        {ParticipantColumn::task9, QStringLiteral("Aufgabe 9")},
    };
    for (const auto& [column, label] : labels) {
        if (column == field)
            return label;
    }
    // The riding tasks and the time by the names the results window gives them.
    return Scoring::caption(field);
}

bool PupilInformation::read(qint64 startNumber, QString* error)
{
    m_fields.clear();
    m_tournament.clear();
    m_backups.clear();
    m_startNumber = startNumber;
    const std::optional<ListRows> read = m_data.lists().load(
        QStringLiteral("SELECT * FROM turnierdaten WHERE Startnummer = ?"), {QVariant(startNumber)}, error);
    if (!read)
        return false;
    const ListRows& rows = *read;
    if (rows.rows.isEmpty()) {
        if (error)
            *error = QStringLiteral("Einen Teilnehmer mit der Startnummer %1 gibt es in diesem Turnier nicht.")
                         .arg(startNumber);
        return false;
    }
    // Every stored field, also those no window shows: the parent is told all.
    for (const FieldDef& field : ParticipantTable::definition().storedFields())
        m_fields.append({fieldLabel(field.name), shownValue(field, rows.value(0, field.name))});

    const TournamentSettings& settings = m_data.settings();
    const QString database = m_data.environment().run.databaseName;
    m_tournament = {{QStringLiteral("Turnier"), database},
        {QStringLiteral("Veranstalter"), settings.organizer.isEmpty() ? QStringLiteral("(leer)") : settings.organizer},
        {QStringLiteral("Turnierdatum"), dateOrEmpty(settings.date)},
        {QStringLiteral("Löschdatum"), dateOrEmpty(settings.effectiveDeletionDate())}};
    for (const QString& archive : DataProtection(m_data).backupsOf(database))
        m_backups << QDir::toNativeSeparators(archive);
    return true;
}

bool PupilInformation::paint(QPainter& painter, const QRectF& page, const QDate& today) const
{
    const qreal unit = page.width() / 170.0; // millimetres of the text width on A4
    QFont titleFont(QStringLiteral("Liberation Sans"));
    titleFont.setPixelSize(qRound(6.0 * unit));
    titleFont.setBold(true);
    QFont bodyFont(QStringLiteral("Liberation Sans"));
    bodyFont.setPixelSize(qRound(3.6 * unit));
    QFont boldFont = bodyFont;
    boldFont.setBold(true);
    qreal y = page.top();
    const auto line = [&](const QFont& font, const QString& text, qreal indent = 0) {
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        const QRectF box(page.left() + indent, y, page.width() - indent, metrics.height());
        painter.drawText(
            box, Qt::AlignLeft | Qt::TextSingleLine, metrics.elidedText(text, Qt::ElideMiddle, box.width()));
        y += metrics.height() * 1.15;
    };
    const auto pair = [&](const Line& entry) {
        painter.setFont(bodyFont);
        const QFontMetricsF metrics(bodyFont, painter.device());
        const qreal labelWidth = 60 * unit;
        painter.drawText(
            QRectF(page.left(), y, labelWidth, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine, entry.label);
        painter.drawText(QRectF(page.left() + labelWidth, y, page.width() - labelWidth, metrics.height()),
            Qt::AlignLeft | Qt::TextSingleLine, entry.value);
        y += metrics.height() * 1.15;
    };
    const auto gap = [&] { y += 3 * unit; };

    line(titleFont, title());
    line(bodyFont,
        QStringLiteral("Erstellt am %1 mit %2")
            .arg(today.toString(QStringLiteral("dd.MM.yyyy")), m_data.environment().programName));
    gap();
    for (const Line& entry : m_tournament)
        pair(entry);
    gap();
    line(boldFont, QStringLiteral("Gespeicherte Daten des Teilnehmers mit der Startnummer %1").arg(m_startNumber));
    for (const Line& entry : m_fields)
        pair(entry);
    gap();
    line(boldFont, QStringLiteral("Sicherungsdateien im Sicherungsordner, die diese Daten ebenfalls enthalten"));
    if (m_backups.isEmpty())
        line(bodyFont, QStringLiteral("keine"));
    for (const QString& archive : m_backups)
        line(bodyFont, archive, 4 * unit);
    gap();
    line(bodyFont, QStringLiteral("Zum Löschdatum werden Name, Jahrgang und Anschrift gelöscht (anonymisiert)."));
    line(bodyFont, QStringLiteral("Klasse, Schule, Altersgruppe und Ergebnisse bleiben ohne Namen für die Statistik."));
    return y <= page.bottom();
}

CommandResult PupilInformation::writePdf(const QString& fileName, const QDate& today) const
{
    if (const QString refusal = ManagedFiles::outputRefusal(fileName, m_data.environment().dataFolder());
        !refusal.isEmpty())
        return CommandResult::failed(refusal);
    OutputFile file(fileName);
    if (!file.open())
        return CommandResult::failed(file.errorString());
    bool painted = false;
    {
        QPdfWriter writer(file.device());
        writer.setTitle(title());
        writer.setCreator(m_data.environment().programName);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 15), QPageLayout::Millimeter));
        QPainter painter(&writer);
        painted = painter.isActive() && paint(painter, QRectF(painter.viewport()), today);
    }
    if (!painted) {
        return CommandResult::failed(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.")
                                         .arg(QDir::toNativeSeparators(fileName)));
    }
    if (!file.commit())
        return CommandResult::failed(file.errorString());
    return CommandResult::done();
}
