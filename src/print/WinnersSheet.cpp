#include "WinnersSheet.h"

#include "data/ParticipantColumn.h"
#include "data/PublicName.h"
#include "data/Ranking.h"
#include "data/TournamentSettings.h"
#include "print/ListCatalog.h"
#include "print/ListLayouts.h"

#include <QSet>
#include <algorithm>

WinnersSheet::Options WinnersSheet::Options::of(const TournamentSettings& settings)
{
    return {settings.winnerPlaces, settings.winnersPublic, settings.publicFullNames};
}

ListRows WinnersSheet::winners(const ListRows& ranked, const Options& options)
{
    const int places = std::clamp(options.places, 1, TournamentSettings::maximumWinnerPlaces);
    const PublicName::Names names
        = options.publicSheet && !options.fullNames ? PublicName::Names::Abbreviated : PublicName::Names::Full;
    ListRows result;
    result.columns = {ParticipantColumn::group, placeColumn, nameColumn, ParticipantColumn::totalPoints,
        ParticipantColumn::timeSeconds, openColumn};
    QSet<QString> openGroups;
    for (int row = 0; row < ranked.rows.size(); ++row) {
        if (!Ranking::hasRidden([&](const QString& name) { return ranked.value(row, name); }))
            openGroups.insert(ranked.value(row, ParticipantColumn::group).toString());
    }
    Ranking ranking(ParticipantColumn::group);
    for (int row = 0; row < ranked.rows.size(); ++row) {
        const auto field = [&](const QString& name) { return ranked.value(row, name); };
        const int place = ranking.next(field);
        if (place < 1 || place > places)
            continue;
        // A faultless run leaves the sum empty; on this sheet it has 0 points.
        const QVariant points = field(ParticipantColumn::totalPoints);
        result.rows.append({field(ParticipantColumn::group), place,
            PublicName::of(field(ParticipantColumn::firstName).toString(), field(ParticipantColumn::surname).toString(),
                field(ParticipantColumn::className).toString(), names),
            points.isNull() ? QVariant(0) : points, field(ParticipantColumn::timeSeconds),
            openGroups.contains(field(ParticipantColumn::group).toString())});
    }
    return result;
}

ListReport WinnersSheet::build(const ListHeading& heading, const Options& options)
{
    constexpr int Left = Qt::AlignLeft;
    constexpr int Right = Qt::AlignRight;
    constexpr int Center = Qt::AlignHCenter;
    ListReport report;
    report.title = ListCatalog::entry(ListKind::Winners).title;
    report.marginsMm = QMarginsF(15.0, 15.0, 10.0, 20.0);
    ListLayouts::addPageHeader(report, heading, 18.0);
    const QString subtitle = QString::number(options.places)
        + (options.places == 1 ? QStringLiteral(" Platz") : QStringLiteral(" Plätze"))
        + QStringLiteral(" je Altersgruppe");
    report.pageHeader.controls.append(
        ReportControl::label(ListCatalog::entry(ListKind::Winners).title + QStringLiteral("  –  ") + subtitle,
            QRectF(0.0, 8.5, report.pageWidthMm(), 8.0), ListLayouts::arial(16, true)));
    ListLayouts::addPageFooter(report, heading, true);

    ReportBand& columns = report.columnHeader;
    columns.height = 6.0;
    columns.frame = ReportBand::Bottom;
    const QFont captionFont = ListLayouts::arial(10, true);
    const auto caption = [&](const QString& text, double x, double width, int alignment) {
        columns.controls.append(ReportControl::label(text, QRectF(x, 1.0, width, 4.5), captionFont, alignment));
    };
    caption(QStringLiteral("Platz"), 0.0, 14.0, Right);
    caption(QStringLiteral("Name"), 20.0, 110.0, Left);
    caption(QStringLiteral("Fehlerpunkte"), 132.0, 28.0, Center);
    caption(QStringLiteral("Zeit (s)"), 160.0, 25.0, Center);
    report.columnHeaderSpacerMm = 1.0;

    ReportBand& group = report.groupHeader;
    group.height = 12.0;
    group.groupField = ParticipantColumn::group;
    group.repeatOnNewPage = true;
    ReportControl groupText = ReportControl::fieldText(
        ParticipantColumn::group, QRectF(0.0, 4.0, report.pageWidthMm(), 7.0), ListLayouts::arial(14, true));
    groupText.onPrint = [](const QString& value, const ReportRecord& record) {
        const QString heading = ListLayouts::groupHeading(QStringLiteral("Gruppe  "), value);
        return record.value(openColumn).toBool() ? heading + QStringLiteral("   (noch nicht alle gefahren)") : heading;
    };
    group.controls.append(groupText);

    ReportBand& detail = report.detail;
    detail.height = 8.0;
    const QFont rowFont = ListLayouts::arial(13);
    const auto cell = [&](const QString& field, double x, double width, int alignment) {
        detail.controls.append(ReportControl::fieldText(field, QRectF(x, 1.2, width, 6.0), rowFont, alignment));
        return &detail.controls.last();
    };
    cell(placeColumn, 0.0, 14.0, Right)->onPrint = [](const QString&, const ReportRecord& record) {
        return Ranking::placeText(record.value(placeColumn).toInt());
    };
    cell(nameColumn, 20.0, 110.0, Left);
    cell(ParticipantColumn::totalPoints, 132.0, 28.0, Center);
    cell(ParticipantColumn::timeSeconds, 160.0, 25.0, Center)->onPrint
        = [](const QString&, const ReportRecord& record) {
              return ListLayouts::formatTime(record.value(ParticipantColumn::timeSeconds));
          };
    return report;
}
