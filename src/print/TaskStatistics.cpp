#include "TaskStatistics.h"

#include "data/ParticipantColumn.h"
#include "data/Ranking.h"
#include "data/Scoring.h"
#include "data/TournamentData.h"
#include "data/TournamentLists.h"
#include "environment/ProgramEnvironment.h"
#include "print/ListCatalog.h"
#include "print/ListLayouts.h"

#include <QCollator>
#include <QDir>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace {

const QString headingColumn = QStringLiteral("Überschrift");
const QString taskColumn = QStringLiteral("Aufgabe");
const QString ridersColumn = QStringLiteral("Fahrer");
const QString averageColumn = QStringLiteral("Durchschnitt");
const QString shareColumn = QStringLiteral("Anteil");
const QString shareTextColumn = QStringLiteral("Anteil in Prozent");
const QString faultColumn = QStringLiteral("Häufigster Fehler");

// The fields in the order the page lists them: the scored fields as the results window shows
// them, then the time.
const QStringList& statisticFields()
{
    return Scoring::resultFields();
}

QString label(const QString& field)
{
    const Scoring::ScoredField* scored = Scoring::scoredField(field);
    return scored ? scored->label : Scoring::caption(field);
}

// What the query gives of one field in one group, value by value.
struct Tally
{
    int riders = 0;
    double sum = 0.0;
    int withFaults = 0;
    QMap<int, int> faults; // penalty -> riders
    std::optional<double> best;

    void add(bool time, const QVariant& value, int count)
    {
        if (time) {
            // No time taken is no time to count.
            if (value.isNull())
                return;
            const double seconds = value.toDouble();
            riders += count;
            sum += seconds * count;
            best = best ? std::min(*best, seconds) : seconds;
            return;
        }
        // A rider who has ridden and left a task empty has no penalty there.
        const int points = value.isNull() ? 0 : value.toInt();
        riders += count;
        sum += double(points) * count;
        if (points > 0) {
            withFaults += count;
            faults[points] += count;
        }
    }
    void add(const Tally& other)
    {
        riders += other.riders;
        sum += other.sum;
        withFaults += other.withFaults;
        for (auto it = other.faults.cbegin(); it != other.faults.cend(); ++it)
            faults[it.key()] += it.value();
        if (other.best)
            best = best ? std::min(*best, *other.best) : *other.best;
    }

    TaskStatistics::Line line(const QString& field) const
    {
        TaskStatistics::Line line;
        line.field = field;
        line.label = label(field);
        line.riders = riders;
        line.average = riders > 0 ? sum / riders : 0.0;
        line.withFaults = withFaults;
        int most = 0;
        for (auto it = faults.cbegin(); it != faults.cend(); ++it) {
            // Ascending by penalty: of two as frequent, the higher one stays.
            if (it.value() >= most) {
                most = it.value();
                line.mostFrequentFault = it.key();
            }
        }
        line.bestTime = best;
        return line;
    }
};

using Tallies = QList<Tally>; // one per statistic field

TaskStatistics::Group group(const QString& name, bool allGroups, const Tallies& tallies)
{
    TaskStatistics::Group result {name, allGroups, 0, {}};
    for (int i = 0; i < tallies.size(); ++i)
        result.lines.append(tallies[i].line(statisticFields()[i]));
    // Every rider who has ridden is counted in every task, so the first task counts them all.
    result.riders = result.lines.isEmpty() ? 0 : result.lines.first().riders;
    return result;
}

double rounded(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    return std::round(value * factor) / factor;
}

QString seconds(double value)
{
    return ListLayouts::formatTime(rounded(value, 2)) + QStringLiteral(" s");
}

} // namespace

bool TaskStatistics::Line::isTime() const
{
    return field == ParticipantColumn::timeSeconds;
}

std::optional<TaskStatistics> TaskStatistics::count(const TournamentLists& lists, QString* error)
{
    // Every field's values counted per age group in one pass: the averages, the shares and the
    // most frequent penalty all follow from how many riders got which value. The field's number
    // in the first column is a constant of this code, never an entered value.
    QStringList parts;
    const QString ridden = QStringLiteral("NOT ") + Ranking::notRiddenCondition();
    const QString groupValue = QStringLiteral("COALESCE(") + ParticipantColumn::group + QStringLiteral(", '')");
    for (int i = 0; i < statisticFields().size(); ++i) {
        const QString& field = statisticFields()[i];
        parts << QStringLiteral("SELECT %1, %2, %3, COUNT(*) FROM turnierdaten WHERE %4 GROUP BY %2, %3")
                     .arg(i)
                     .arg(groupValue, field, ridden);
    }
    const std::optional<ListRows> rows = lists.load(parts.join(QStringLiteral("\nUNION ALL\n")), {}, error);
    if (!rows)
        return std::nullopt;

    QMap<QString, Tallies> byGroup;
    for (const QVariantList& row : rows->rows) {
        const int index = row.value(0).toInt();
        if (index < 0 || index >= statisticFields().size())
            continue;
        Tallies& tallies = byGroup[row.value(1).toString()];
        tallies.resize(statisticFields().size());
        tallies[index].add(
            statisticFields()[index] == ParticipantColumn::timeSeconds, row.value(2), row.value(3).toInt());
    }

    QStringList names = byGroup.keys();
    // "M 2" before "M 10", as a teacher reads groups; riders without a group last.
    QCollator collator(QLocale(QLocale::German));
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const bool aEmpty = a.trimmed().isEmpty();
        const bool bEmpty = b.trimmed().isEmpty();
        if (aEmpty != bEmpty)
            return bEmpty;
        return collator.compare(a, b) < 0;
    });
    TaskStatistics statistics;
    Tallies all(statisticFields().size());
    for (const QString& name : names) {
        const Tallies& tallies = byGroup[name];
        statistics.groups.append(group(name, false, tallies));
        for (int i = 0; i < tallies.size(); ++i)
            all[i].add(tallies[i]);
    }
    if (names.size() > 1)
        statistics.groups.append(group(QString(), true, all));
    return statistics;
}

QString TaskStatistics::heading(const Group& group)
{
    return group.allGroups ? QStringLiteral("Alle Altersgruppen")
                           : ListLayouts::groupHeading(QStringLiteral("Gruppe  "), group.name);
}

QString TaskStatistics::faultText(int points)
{
    return points > 0 ? QString::number(points) + QStringLiteral(" FP") : QStringLiteral("–");
}

ListRows TaskStatistics::pageRows() const
{
    const QLocale german(QLocale::German);
    ListRows result;
    result.columns
        = {headingColumn, taskColumn, ridersColumn, averageColumn, shareColumn, shareTextColumn, faultColumn};
    for (const Group& group : groups) {
        const QString title
            = heading(group) + QStringLiteral("  –  ") + QString::number(group.riders) + QStringLiteral(" Fahrer");
        for (const Line& line : group.lines) {
            if (line.isTime()) {
                const bool timed = line.riders > 0;
                result.rows.append(
                    {title, line.label, line.riders, timed ? seconds(line.average) : QStringLiteral("–"), QVariant(),
                        QString(), timed ? QStringLiteral("beste ") + seconds(*line.bestTime) : QStringLiteral("–")});
                continue;
            }
            result.rows.append({title, line.label, line.riders, german.toString(line.average, 'f', 1),
                line.faultShare(), german.toString(qRound(line.faultShare() * 100.0)) + QStringLiteral(" %"),
                faultText(line.mostFrequentFault)});
        }
    }
    return result;
}

ListReport TaskStatistics::build(const ListHeading& heading)
{
    constexpr int Left = Qt::AlignLeft;
    constexpr int Right = Qt::AlignRight;
    constexpr int Center = Qt::AlignHCenter;
    const QString title = ListCatalog::entry(ListKind::TaskStatistics).title;
    ListReport report;
    report.title = title;
    report.marginsMm = QMarginsF(15.0, 15.0, 10.0, 20.0);
    ListLayouts::addPageHeader(report, heading, 18.0);
    report.pageHeader.controls.append(ReportControl::label(title + QStringLiteral("  –  Fehler je Aufgabe"),
        QRectF(0.0, 8.5, report.pageWidthMm(), 8.0), ListLayouts::arial(16, true)));
    ListLayouts::addPageFooter(report, heading, true);

    // Task, riders, average and share in figures, the share as a bar, the most frequent fault.
    struct Column
    {
        QString caption;
        QString field;
        double x;
        double width;
        int alignment;
    };
    const QList<Column> columns {
        {QStringLiteral("Aufgabe"), taskColumn, 0.0, 44.0, Left},
        {QStringLiteral("Fahrer"), ridersColumn, 44.0, 14.0, Right},
        {QStringLiteral("Ø FP"), averageColumn, 59.0, 20.0, Right},
        {QStringLiteral("mit Fehlern"), shareTextColumn, 80.0, 20.0, Right},
        {QStringLiteral("Häufigster Fehler"), faultColumn, 155.0, 30.0, Center},
    };
    const double barX = 103.0;
    const double barWidth = 50.0;

    ReportBand& header = report.columnHeader;
    header.height = 6.0;
    header.frame = ReportBand::Bottom;
    const QFont captionFont = ListLayouts::arial(9, true);
    for (const Column& column : columns)
        header.controls.append(ReportControl::label(
            column.caption, QRectF(column.x, 1.0, column.width, 4.5), captionFont, column.alignment));
    header.controls.append(ReportControl::label(
        QStringLiteral("Anteil mit Fehlern"), QRectF(barX, 1.0, barWidth, 4.5), captionFont, Left));
    report.columnHeaderSpacerMm = 1.0;

    ReportBand& group = report.groupHeader;
    group.height = 10.0;
    group.groupField = headingColumn;
    group.repeatOnNewPage = true;
    group.frame = ReportBand::Bottom;
    group.controls.append(ReportControl::fieldText(
        headingColumn, QRectF(0.0, 3.0, report.pageWidthMm(), 6.0), ListLayouts::arial(12, true)));

    ReportBand& detail = report.detail;
    detail.height = 6.0;
    const QFont rowFont = ListLayouts::arial(10);
    for (const Column& column : columns)
        detail.controls.append(ReportControl::fieldText(
            column.field, QRectF(column.x, 1.0, column.width, 4.5), rowFont, column.alignment));
    detail.controls.append(
        ReportControl::bar(shareColumn, QRectF(barX, 1.2, barWidth, 3.6), QColor(70, 70, 70), QColor(225, 225, 225)));
    return report;
}

CommandResult TaskStatistics::writeCsv(TournamentData& data, const QString& fileName, CsvFile::Existing existing)
{
    QString failure;
    const std::optional<TaskStatistics> statistics = count(data.lists(), &failure);
    if (!statistics)
        return CommandResult::failed(QStringLiteral("Die Teilnehmerdaten konnten nicht gelesen werden.\r") + failure);
    if (statistics->groups.isEmpty())
        return CommandResult::refused().tell(
            CommandResult::Notice::Kind::Message, ListCatalog::entry(ListKind::TaskStatistics).emptyMessage);
    QString text = CsvFile::line({QStringLiteral("Altersgruppe"), QStringLiteral("Aufgabe"), QStringLiteral("Fahrer"),
        QStringLiteral("Ø Fehlerpunkte"), QStringLiteral("Fahrer mit Fehlern"),
        QStringLiteral("Anteil mit Fehlern (%)"), QStringLiteral("Häufigster Fehler (FP)"),
        QStringLiteral("Ø Zeit (s)"), QStringLiteral("Beste Zeit (s)")});
    int lines = 0;
    for (const Group& group : statistics->groups) {
        const QString name = group.allGroups ? heading(group) : ListLayouts::groupHeading(QString(), group.name);
        for (const Line& line : group.lines) {
            QStringList cells {CsvFile::cell(name), CsvFile::cell(line.label), CsvFile::cell(line.riders)};
            if (line.isTime()) {
                const bool timed = line.riders > 0;
                cells << QString() << QString() << QString() << QString()
                      << (timed ? CsvFile::cell(rounded(line.average, 2)) : QString())
                      << (timed ? CsvFile::cell(*line.bestTime) : QString());
            } else {
                cells << CsvFile::cell(rounded(line.average, 2)) << CsvFile::cell(line.withFaults)
                      << CsvFile::cell(rounded(line.faultShare() * 100.0, 1))
                      << CsvFile::cell(faultText(line.mostFrequentFault).remove(QStringLiteral(" FP"))) << QString()
                      << QString();
            }
            text += CsvFile::line(cells);
            ++lines;
        }
    }
    if (!CsvFile::write(fileName, data.environment().dataFolder(), existing, text, &failure))
        return CommandResult::failed(failure);
    return CommandResult::done(QStringLiteral("Die Aufgabenauswertung wurde in die Datei \"%1\" geschrieben.")
                                   .arg(QDir::toNativeSeparators(fileName)));
}
