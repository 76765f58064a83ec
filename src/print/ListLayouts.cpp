#include "ListLayouts.h"

#include "data/ParticipantColumn.h"
#include "data/Ranking.h"
#include "platform/DateText.h"
#include "print/TaskStatistics.h"
#include "print/WinnersSheet.h"

#include <QLocale>
#include <memory>

namespace {

constexpr int Left = Qt::AlignLeft;
constexpr int Right = Qt::AlignRight;
constexpr int Center = Qt::AlignHCenter;

// The name cell: "Name, Vorname", on some lists followed by a bracketed field, which a name too
// long for the cell keeps: the name is shortened before it.
ReportControl nameCell(const QRectF& rect, const QFont& font, const QString& bracketField = {})
{
    ReportControl control = ReportControl::fieldText(ParticipantColumn::surname, rect, font);
    control.onPrint = [](const QString& name, const ReportRecord& record) {
        return name + QStringLiteral(", ") + record.text(ParticipantColumn::firstName);
    };
    if (!bracketField.isEmpty()) {
        control.keptEnd = [bracketField](const ReportRecord& record) {
            return QStringLiteral("  (") + record.text(bracketField) + QStringLiteral(")");
        };
    }
    return control;
}

// What sets one start list apart from the others.
struct StartListStyle
{
    struct Text
    {
        QString text; // caption, or field name in a row
        double x;
        double width;
        int alignment;
    };

    QString subtitle;
    double headerHeight;
    QList<Text> captions;
    QString groupField; // empty: no group headings
    // Left empty while a group field is set, it makes startList() print "Jungen" or "Mädchen"
    // instead of the value.
    QString groupPrefix;
    double groupHeight;
    // Distance of the heading text from the top of the group band.
    double groupTextTop;
    bool repeatGroup;
    double nameX;
    double nameWidth;
    QString nameBracket;
    QList<Text> fields;
};

// Positions in mm from the column's left edge; the column is 92.5 mm wide.
StartListStyle startListStyle(ListKind kind)
{
    const QString name = QStringLiteral("Name");
    const QString startNr = QStringLiteral("Start-Nr.");
    const QString groupCaption = QStringLiteral("Gruppe");
    const QString groupField = ParticipantColumn::group;
    const QString startNumberField = ParticipantColumn::startNumber;
    // Shared by three of the lists: 80.5 + 12.0 = 92.5, so the numbers end flush with the column's
    // right edge.
    const StartListStyle::Text startNumberRight {startNumberField, 80.5, 12.0, Right};
    switch (kind) {
    case ListKind::StartListByNumber:
        // Without a group field startList() leaves the group band alone, so the heights of 0.0
        // after it are not used.
        return {QStringLiteral("Teilnehmer nach Startnummern"), 13.0,
            {{startNr, 0.0, 14.0, Left}, {name, 14.8, 50.0, Left}, {groupCaption, 70.5, 20.0, Right}}, {}, {}, 0.0, 0.0,
            false, 10.6, 70.0, {}, {{startNumberField, 0.0, 10.0, Left}, {groupField, 81.2, 11.3, Left}}};
    case ListKind::StartListByName:
        // The headings rely on the query's order: the catalog sorts this list by Geschlecht first,
        // which keeps the participants of one sex together.
        return {QStringLiteral("Teilnehmer"), 13.0,
            {{name, 0.0, 60.0, Left}, {groupCaption, 68.0, 12.0, Left}, {startNr, 80.5, 12.0, Right}},
            ParticipantColumn::sex, {}, 10.6, 4.2, false, 0.0, 70.0, ParticipantColumn::className,
            {{groupField, 70.6, 10.0, Left}, startNumberRight}};
    case ListKind::StartListByGroup:
        return {QStringLiteral("Teilnehmer nach Gruppen"), 13.5,
            {{name, 0.0, 60.0, Left}, {startNr, 72.5, 20.0, Right}}, groupField, QStringLiteral("Gruppe "), 8.5, 2.1, true,
            2.1, 78.0, {}, {startNumberRight}};
    // StartListByClass is the only kind that gets here, since build() sends both result kinds to
    // resultList().
    default:
        return {QStringLiteral("Teilnehmer nach Klassen"), 13.0,
            {{name, 0.0, 60.0, Left}, {startNr, 72.5, 20.0, Right}}, ParticipantColumn::className,
            QStringLiteral("Klasse "), 8.5, 2.1, true, 2.1, 78.0, groupField, {startNumberRight}};
    }
}

} // namespace

QFont ListLayouts::arial(double points, bool bold, bool underline)
{
    QFont font(QStringLiteral("Arial"));
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QString ListLayouts::formatTime(const QVariant& seconds)
{
    return Ranking::timeText(seconds);
}

QString ListLayouts::groupHeading(const QString& prefix, const QString& group)
{
    // A rider gets a group once his sex is known.
    return group.trimmed().isEmpty() ? QStringLiteral("ohne Gruppe") : prefix + group;
}

ListReport ListLayouts::build(ListKind kind, const ListHeading& heading)
{
    if (kind == ListKind::ResultsByGroup || kind == ListKind::ResultsByClass)
        return resultList(kind, heading);
    if (kind == ListKind::Winners)
        return WinnersSheet::build(heading, {});
    if (kind == ListKind::TaskStatistics)
        return TaskStatistics::build(heading);
    return startList(kind, heading);
}

void ListLayouts::addPageHeader(ListReport& report, const ListHeading& heading, double height)
{
    const double width = report.pageWidthMm();
    const QString title = QStringLiteral("Pedalo am ") + formatDateOrEmpty(QStringLiteral("dd.mm.yyyy"), heading.date)
        + QStringLiteral(" in ") + heading.place + QStringLiteral("      ") + heading.number;
    report.pageHeader.height = height;
    // Both labels span the full width from the same top edge; right alignment sets the organizer
    // apart from the title.
    report.pageHeader.controls = {
        ReportControl::label(title, QRectF(0.0, 0.0, width, 6.5), arial(14)),
        ReportControl::label(heading.organizer, QRectF(0.0, 0.0, width, 5.0), arial(10), Right),
    };
}

void ListLayouts::addPageFooter(ListReport& report, const ListHeading& heading, bool pageNumber)
{
    const double width = report.pageWidthMm();
    report.pageFooter.height = 6.0;
    report.pageFooter.controls = {
        ReportControl::label(
            QStringLiteral("Auswertung: KWS Pedalo ") + heading.version, QRectF(0.0, 2.0, width / 2, 3.0), arial(6)),
    };
    // Only the result lists ask for page numbers. The number takes the right half of the footer,
    // the version text the left.
    if (pageNumber)
        report.pageFooter.controls.append(ReportControl::pageNumber(
            QStringLiteral("Seite "), QRectF(width / 2, 1.5, width / 2, 4.0), arial(8), Right));
}

ListReport ListLayouts::startList(ListKind kind, const ListHeading& heading)
{
    const StartListStyle style = startListStyle(kind);
    ListReport report;
    report.title = ListCatalog::entry(kind).title;
    report.marginsMm = QMarginsF(10.0, 10.0, 10.0, 20.0);
    report.columns = 2;
    report.columnGapMm = 5.0;
    addPageHeader(report, heading, style.headerHeight);
    report.pageHeader.controls.append(
        ReportControl::label(style.subtitle, QRectF(0.0, 7.9, report.pageWidthMm(), 5.0), arial(10, true)));
    addPageFooter(report, heading, false);

    report.columnHeader.height = 5.0;
    report.columnHeader.frame = ReportBand::Top | ReportBand::Bottom;
    for (const StartListStyle::Text& caption : style.captions)
        report.columnHeader.controls.append(ReportControl::label(
            caption.text, QRectF(caption.x, 1.0, caption.width, 3.5), arial(8), caption.alignment));
    report.columnHeaderSpacerMm = 2.1;

    if (!style.groupField.isEmpty()) {
        ReportBand& group = report.groupHeader;
        group.height = style.groupHeight;
        group.groupField = style.groupField;
        group.repeatOnNewPage = style.repeatGroup;
        ReportControl text = ReportControl::fieldText(
            style.groupField, QRectF(0.0, style.groupTextTop, report.columnWidthMm(), 5.0), arial(10, true, true));
        const QString prefix = style.groupPrefix;
        if (prefix.isEmpty()) {
            text.onPrint = [](const QString& sex, const ReportRecord&) {
                if (sex.trimmed().isEmpty())
                    return QStringLiteral("ohne Geschlecht");
                return sex == QLatin1String("M") ? QStringLiteral("Jungen") : QStringLiteral("Mädchen");
            };
        } else {
            text.onPrint = [prefix](const QString& value, const ReportRecord&) { return groupHeading(prefix, value); };
        }
        group.controls.append(text);
    }

    report.detail.height = 4.2;
    const QFont rowFont = arial(9);
    report.detail.controls.append(nameCell(QRectF(style.nameX, 0.4, style.nameWidth, 3.8), rowFont, style.nameBracket));
    for (const StartListStyle::Text& field : style.fields)
        report.detail.controls.append(
            ReportControl::fieldText(field.text, QRectF(field.x, 0.4, field.width, 3.8), rowFont, field.alignment));
    return report;
}

ListReport ListLayouts::resultList(ListKind kind, const ListHeading& heading)
{
    ListReport report;
    report.title = ListCatalog::entry(kind).title;
    report.marginsMm = QMarginsF(15.0, 15.0, 10.0, 20.0);
    addPageHeader(report, heading, 10.1);
    addPageFooter(report, heading, true);

    ReportBand& columns = report.columnHeader;
    columns.height = 5.0;
    columns.fill = Qt::black;
    columns.frame = ReportBand::AllSides;
    const QFont captionFont = arial(9, true);
    const auto caption = [&](const QString& text, double x, double width, int alignment = Left) {
        ReportControl control = ReportControl::label(text, QRectF(x, 0.7, width, 4.0), captionFont, alignment);
        control.color = Qt::white;
        columns.controls.append(control);
    };
    caption(QStringLiteral("Platz"), 1.1, 9.0);
    caption(QStringLiteral("Name"), 12.7, 80.0);
    caption(QStringLiteral("F-Kontrolle"), 101.6, 20.0);
    caption(QStringLiteral("Wertungsfahrt"), 122.2, 26.0);
    caption(QStringLiteral("Zeit (s)"), 150.3, 14.0);
    caption(QStringLiteral("Fehlerpunkte"), 163.6, 20.0, Right);
    report.columnHeaderSpacerMm = 2.1;

    const bool byClass = kind == ListKind::ResultsByClass;
    const QString groupField = byClass ? ParticipantColumn::className : ParticipantColumn::group;
    const QString groupPrefix = groupField + QStringLiteral("  ");
    ReportBand& group = report.groupHeader;
    group.height = 9.8;
    group.frame = ReportBand::Bottom;
    group.groupField = groupField;
    ReportControl groupText
        = ReportControl::fieldText(groupField, QRectF(0.0, 2.9, report.pageWidthMm(), 6.0), arial(12, !byClass));
    groupText.onPrint = [groupPrefix, byClass](const QString& value, const ReportRecord&) {
        return byClass ? groupPrefix + value : groupHeading(groupPrefix, value);
    };
    group.controls.append(groupText);

    // The ranking lives as long as the report; the row hook counts, the place cell prints.
    const auto ranking = std::make_shared<Ranking>(groupField);
    const auto place = std::make_shared<int>(0);

    ReportBand& detail = report.detail;
    detail.height = 5.3;
    detail.frame = ReportBand::Left | ReportBand::Right | ReportBand::Bottom;
    detail.verticalLines = {10.6, 99.8, 148.2, 165.4};
    detail.beforePrint = [ranking, place](const ReportRecord& record) {
        *place = ranking->next([&record](const QString& field) { return record.value(field); });
    };
    const QFont rowFont = arial(9);
    const auto cell = [&](const QString& field, double x, double width, int alignment) {
        detail.controls.append(ReportControl::fieldText(field, QRectF(x, 0.9, width, 4.2), rowFont, alignment));
        return &detail.controls.last();
    };
    cell({}, 0.0, 8.2, Right)->onPrint
        = [place](const QString&, const ReportRecord&) { return Ranking::placeText(*place); };
    detail.controls.append(nameCell(QRectF(12.7, 0.9, 86.5, 4.2), rowFont));
    // A rider without a single penalty point has his sums stored empty; he has ridden, so they print as 0.
    const auto zeroWhenRidden = [](const QString& value, const ReportRecord& record) {
        const bool ridden = Ranking::hasRidden([&record](const QString& field) { return record.value(field); });
        return value.isEmpty() && ridden ? QStringLiteral("0") : value;
    };
    cell(ParticipantColumn::bicycleCheckPoints, 96.6, 27.0, Center);
    cell(ParticipantColumn::taskPoints, 122.8, 25.9, Center)->onPrint = zeroWhenRidden;
    cell(ParticipantColumn::timeSeconds, 154.5, 10.5, Left)->onPrint = [](const QString&, const ReportRecord& record) {
        return formatTime(record.value(ParticipantColumn::timeSeconds));
    };
    cell(ParticipantColumn::totalPoints, 164.0, 23.8, Center)->onPrint = zeroWhenRidden;
    return report;
}
