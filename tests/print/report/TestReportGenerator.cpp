#include "print/report/ReportGenerator.h"
#include "print/report/ReportTextFit.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Rows with the fields Gruppe and Name.
ReportData rows(const QList<QPair<QString, QString>>& groupAndName)
{
    ListRows result;
    result.columns = {QStringLiteral("Gruppe"), QStringLiteral("Name")};
    for (const auto& row : groupAndName)
        result.rows.append({row.first, row.second});
    return ReportData(result);
}

// Integer division forms the groups: 40 rows with 20 per group put N0 to N19 in G0 and N20 to N39
// in G1. `perGroup` must not be 0 once there are rows.
ReportData numberedRows(int count, int perGroup)
{
    QList<QPair<QString, QString>> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("G%1").arg(i / perGroup), QStringLiteral("N%1").arg(i)});
    return rows(list);
}

// Group A with `count` rows A0, A1, …, then group B with the row B0.
ReportData groupsAB(int count)
{
    QList<QPair<QString, QString>> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("A"), QStringLiteral("A%1").arg(i)});
    list.append({QStringLiteral("B"), QStringLiteral("B0")});
    return rows(list);
}

// A page of 100 mm body height: header 10, footer 10, margins 10 on a 140 mm high page.
ListReport smallReport(int columns)
{
    ListReport report;
    report.pageSizeMm = QSizeF(100.0, 140.0);
    report.marginsMm = QMarginsF(10.0, 10.0, 10.0, 10.0);
    report.columns = columns;
    report.columnGapMm = 4.0;
    report.pageHeader.height = 10.0;
    report.pageHeader.controls = {ReportControl::label(QStringLiteral("Kopf"), QRectF(0, 0, 80, 5), QFont())};
    report.pageFooter.height = 10.0;
    report.pageFooter.controls
        = {ReportControl::pageNumber(QStringLiteral("Seite "), QRectF(0, 2, 80, 5), QFont(), Qt::AlignRight)};
    report.columnHeader.height = 5.0;
    report.columnHeader.frame = ReportBand::Top | ReportBand::Bottom;
    report.columnHeader.controls = {ReportControl::label(QStringLiteral("Spalte"), QRectF(0, 1, 30, 4), QFont())};
    // The body starts at 20 mm (margin 10 + page header 10); column header and spacer take 10
    // more, so the first row starts at 30 mm and the ninth ends at 120 mm, where the footer
    // begins.
    report.columnHeaderSpacerMm = 5.0;
    report.detail.height = 10.0;
    // Control rectangles are relative to their band: 2/1 in the first row lands at 12/31 mm on the
    // page.
    report.detail.controls = {ReportControl::fieldText(QStringLiteral("Name"), QRectF(2, 1, 30, 5), QFont())};
    return report;
}

void addGroups(ListReport& report, bool repeat)
{
    report.groupHeader.height = 10.0;
    report.groupHeader.groupField = QStringLiteral("Gruppe");
    report.groupHeader.repeatOnNewPage = repeat;
    ReportControl text = ReportControl::fieldText(QStringLiteral("Gruppe"), QRectF(0, 2, 30, 5), QFont());
    // Changes the printed text alone: the record still holds "A" while the page shows "Gruppe A".
    text.onPrint = [](const QString& value, const ReportRecord&) { return QStringLiteral("Gruppe ") + value; };
    report.groupHeader.controls = {text};
}

QStringList allTexts(const PreparedReport& prepared)
{
    // One string per page, such as "[2] Kopf|Spalte|N9|Seite 2", so a single comparison covers
    // page breaks, the order of the texts and missing or doubled ones.
    QStringList texts;
    for (int p = 0; p < prepared.pages.size(); ++p)
        texts.append(QStringLiteral("[%1] ").arg(p + 1) + prepared.pages[p].texts().join(QLatin1Char('|')));
    return texts;
}

} // namespace

class TestReportGenerator : public QObject
{
    Q_OBJECT

private slots:
    void pageHeaderAndFooterOnEveryPage()
    {
        // Body 100 mm: column header 5 + spacer 5, then 9 rows of 10 mm per column.
        ReportGenerator generator(smallReport(1), numberedRows(10, 100));
        generator.generateAll();
        const PreparedReport& prepared = generator.prepared();
        QCOMPARE(prepared.pages.size(), 2);
        QCOMPARE(allTexts(prepared),
            QStringList({"[1] Kopf|Spalte|N0|N1|N2|N3|N4|N5|N6|N7|N8|Seite 1", "[2] Kopf|Spalte|N9|Seite 2"}));
        // The comparison above has already shown that these texts exist; a failing QCOMPARE leaves
        // the test before a null pointer could be used.
        const ReportItem* header = prepared.pages[1].findText(QStringLiteral("Kopf"));
        QCOMPARE(header->rect, QRectF(10, 10, 80, 5));
        const ReportItem* footer = prepared.pages[1].findText(QStringLiteral("Seite 2"));
        // The footer starts at 140 - 10 - 10 = 120 mm and its control 2 mm lower.
        QCOMPARE(footer->rect, QRectF(10, 122, 80, 5));
        QCOMPARE(footer->alignment, int(Qt::AlignRight));
        QCOMPARE(prepared.pages[0].findText(QStringLiteral("N0"))->rect, QRectF(12, 31, 30, 5));
        // Eight rows below N0: 31 + 8 * 10 = 111 mm.
        QCOMPARE(prepared.pages[0].findText(QStringLiteral("N8"))->rect, QRectF(12, 111, 30, 5));
    }

    void emptyDataGivesOnePageWithHeadersInTheFirstColumn()
    {
        ReportGenerator generator(smallReport(2), numberedRows(0, 1));
        QSignalSpy progress(&generator, &ReportGenerator::progress);
        generator.generateAll();
        QCOMPARE(allTexts(generator.prepared()), QStringList({"[1] Kopf|Spalte|Seite 1"}));
        // Progress must reach 100 even when there are no rows to count.
        QCOMPARE(progress.last().first().toInt(), 100);
    }

    void columnsFillOneAfterTheOther()
    {
        // A column left empty at the end gets no header.
        // Columns of (80 - 4) / 2 = 38 mm; the second starts at 10 + 38 + 4 = 52 mm.
        ReportGenerator generator(smallReport(2), numberedRows(20, 100));
        // Page 1 takes two columns of 9 rows, so N18 and N19 go to page 2. Both fit its first
        // column, which is why "Spalte" appears there just once.
        generator.generateAll();
        const PreparedReport& prepared = generator.prepared();
        QCOMPARE(allTexts(prepared),
            QStringList({"[1] Kopf|Spalte|N0|N1|N2|N3|N4|N5|N6|N7|N8|Spalte|N9|N10|N11|N12|N13|N14|N15|N16|N17|"
                         "Seite 1",
                "[2] Kopf|Spalte|N18|N19|Seite 2"}));
        QCOMPARE(prepared.pages[0].findText(QStringLiteral("N9"))->rect, QRectF(54, 31, 30, 5));
        // Each column gets its own column header with its lines.
        int lines = 0;
        // The detail band has no frame here, so the lines come from the column headers: top and
        // bottom for each of two columns make 4.
        for (const ReportItem& item : prepared.pages[0].items)
            lines += item.kind == ReportItem::Kind::Line ? 1 : 0;
        QCOMPARE(lines, 4);
    }

    void groupHeadings_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QStringList>("pages");
        // Group A: 9 rows; its heading takes the first row's place, so A8 moves on to page 2.
        QTest::newRow("not repeated") << false
                                      << QStringList({"[1] Kopf|Spalte|Gruppe A|A0|A1|A2|A3|A4|A5|A6|A7|Seite 1",
                                             "[2] Kopf|Spalte|A8|Gruppe B|B0|Seite 2"});
        QTest::newRow("repeated") << true
                                  << QStringList({"[1] Kopf|Spalte|Gruppe A|A0|A1|A2|A3|A4|A5|A6|A7|Seite 1",
                                         "[2] Kopf|Spalte|Gruppe A|A8|Gruppe B|B0|Seite 2"});
    }
    void groupHeadings()
    {
        QFETCH(bool, repeat);
        QFETCH(QStringList, pages);
        ListReport report = smallReport(1);
        // With repetition the heading of the group that continues takes a row's place on page 2 as
        // well, ahead of A8.
        addGroups(report, repeat);
        ReportGenerator generator(report, groupsAB(9));
        generator.generateAll();
        QCOMPARE(allTexts(generator.prepared()), pages);
    }

    void headingNeverEndsAColumn()
    {
        // 7 rows of A leave room for B's heading alone: it moves to the next page with its row.
        ListReport report = smallReport(1);
        addGroups(report, false);
        // Heading A and 7 rows use 80 of the 90 mm. The 10 mm left would hold heading B, but
        // heading and B0 together need 20 mm.
        ReportGenerator generator(report, groupsAB(7));
        generator.generateAll();
        QCOMPARE(allTexts(generator.prepared()),
            QStringList(
                {"[1] Kopf|Spalte|Gruppe A|A0|A1|A2|A3|A4|A5|A6|Seite 1", "[2] Kopf|Spalte|Gruppe B|B0|Seite 2"}));
    }

    void hooksRunOncePerRecordInOrder()
    {
        ListReport report = smallReport(2);
        // A group of 20 rows runs on to page 2 and has its heading repeated there. The expected
        // list still holds one "group" call per group, so a repeated heading must not run
        // afterPrint again.
        addGroups(report, true);
        // The hooks hold this list by reference and run during generateAll(), so it must live
        // until that returns.
        QStringList calls;
        report.groupHeader.afterPrint = [&](const ReportRecord& r) { calls.append("group " + r.text("Gruppe")); };
        report.detail.beforePrint = [&](const ReportRecord& r) { calls.append("before " + r.text("Name")); };
        report.detail.afterPrint = [&](const ReportRecord& r) { calls.append("after " + r.text("Name")); };
        ReportGenerator generator(report, numberedRows(40, 20));
        generator.generateAll();
        QStringList expected;
        for (int i = 0; i < 40; ++i) {
            if (i % 20 == 0)
                expected.append(QStringLiteral("group G%1").arg(i / 20));
            expected.append(QStringLiteral("before N%1").arg(i));
            expected.append(QStringLiteral("after N%1").arg(i));
        }
        QCOMPARE(calls, expected);
    }

    void framesLinesAndFill()
    {
        ListReport report = smallReport(1);
        report.detail.frame = ReportBand::Left | ReportBand::Right | ReportBand::Bottom;
        // Measured from the left edge of the band: 20 mm gives a line at 10 + 20 = 30 mm on the
        // page.
        report.detail.verticalLines = {20.0};
        report.detail.fill = Qt::black;
        ReportGenerator generator(report, numberedRows(1, 1));
        generator.generateAll();
        QList<QRectF> lines;
        QList<QRectF> fills;
        for (const ReportItem& item : generator.prepared().pages[0].items) {
            // Leaves out the frame of the column header, whose lines lie at 20 and 25 mm.
            if (item.kind == ReportItem::Kind::Line && item.rect.top() >= 30)
                lines.append(item.rect);
            if (item.kind == ReportItem::Kind::Fill)
                fills.append(item.rect);
        }
        QCOMPARE(fills, QList<QRectF>({QRectF(10, 30, 80, 10)}));
        // The order is compared too: bottom, left, right, then the vertical line inside. The frame
        // has no top, so no line runs along 30 mm.
        QCOMPARE(lines,
            QList<QRectF>({QRectF(QPointF(10, 40), QPointF(90, 40)), QRectF(QPointF(10, 30), QPointF(10, 40)),
                QRectF(QPointF(90, 30), QPointF(90, 40)), QRectF(QPointF(30, 30), QPointF(30, 40))}));
    }

    // A bar is its field's share of its rectangle, drawn over a track; a share beyond the whole is
    // the whole, and a row without one draws nothing.
    void barIsItsShareOfTheTrack_data()
    {
        QTest::addColumn<QVariant>("share");
        QTest::addColumn<QList<QRectF>>("fills");
        const QRectF track(30, 32, 40, 4);
        QTest::newRow("a quarter") << QVariant(0.25) << QList<QRectF>({track, QRectF(30, 32, 10, 4)});
        QTest::newRow("none") << QVariant(0.0) << QList<QRectF>({track});
        QTest::newRow("beyond the whole") << QVariant(1.5) << QList<QRectF>({track, track});
        QTest::newRow("below nothing") << QVariant(-0.5) << QList<QRectF>({track});
        QTest::newRow("no share") << QVariant() << QList<QRectF>();
    }
    void barIsItsShareOfTheTrack()
    {
        QFETCH(QVariant, share);
        ListReport report = smallReport(1);
        report.detail.controls
            = {ReportControl::bar(QStringLiteral("Anteil"), QRectF(20, 2, 40, 4), Qt::black, Qt::gray)};
        ListRows data;
        data.columns = {QStringLiteral("Anteil")};
        data.rows.append({share});
        ReportGenerator generator(report, ReportData(data));
        generator.generateAll();
        QList<QRectF> fills;
        for (const ReportItem& item : generator.prepared().pages[0].items) {
            if (item.kind == ReportItem::Kind::Fill)
                fills.append(item.rect);
            QVERIFY(item.kind != ReportItem::Kind::Text || item.text != QStringLiteral("0.25"));
        }
        QTEST(fills, "fills");
    }

    void fieldTextFitsItsWidth_data()
    {
        // The field is 30 mm wide; onPrint may make a text longer than the record's.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tripled");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "Muster" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("too wide") << QString(60, QLatin1Char('W')) << false << true;
        // The text must be cut after onPrint has run: cutting first and tripling then would leave
        // an ellipsis in the middle and fail the prefix check.
        QTest::newRow("too wide after onPrint") << QString(20, QLatin1Char('W')) << true << true;
    }
    void fieldTextFitsItsWidth()
    {
        QFETCH(QString, name);
        QFETCH(bool, tripled);
        QFETCH(bool, cut);
        ListReport report = smallReport(1);
        if (tripled)
            report.detail.controls.first().onPrint
                = [](const QString& text, const ReportRecord&) { return text + text + text; };
        ReportGenerator generator(report, rows({{QStringLiteral("A"), name}}));
        generator.generateAll();
        const ReportPage& page = generator.prepared().pages[0];
        // The item is found by its place because its text may have been cut. An empty name must
        // therefore still produce an item.
        const auto row = std::find_if(page.items.begin(), page.items.end(),
            [](const ReportItem& item) { return item.rect == QRectF(12, 31, 30, 5); });
        QVERIFY(row != page.items.end());
        if (!cut) {
            QCOMPARE(row->text, name);
            return;
        }
        const QString full = tripled ? name + name + name : name;
        // U+2026 is the ellipsis. Without it the text must be an unchanged beginning of the full
        // one, and the minimum length rules out a cut that leaves next to nothing.
        QVERIFY2(row->text.endsWith(QChar(0x2026)), qPrintable(row->text));
        QVERIFY(row->text.size() > 5);
        QVERIFY(full.startsWith(row->text.chopped(1)));
        // Measured with the item's own font and including the ellipsis.
        QVERIFY(ReportTextFit::widthMm(row->text, row->font) <= 30.0);
    }

    // A field is found in any spelling, as a server gives the names of unquoted columns in lower
    // case; a name that is no column gives null.
    void fieldsAreFoundInAnyCase_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("as given") << "Gruppe" << QVariant("W 1");
        QTest::newRow("lower case") << "gruppe" << QVariant("W 1");
        QTest::newRow("upper case") << "GRUPPE" << QVariant("W 1");
        QTest::newRow("given in lower case") << "Name" << QVariant("Anna");
        QTest::newRow("no such column") << "Vorname" << QVariant();
    }

    void fieldsAreFoundInAnyCase()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        ListRows result;
        result.columns = {QStringLiteral("Gruppe"), QStringLiteral("name")};
        result.rows.append({QStringLiteral("W 1"), QStringLiteral("Anna")});
        QCOMPARE(result.value(0, field), value);
        QCOMPARE(ReportData(result).value(0, field), value);
    }

    void reportsPagesAndProgressAsItGoes()
    {
        // 27 rows fill exactly three pages of 9, so a needless empty fourth page would show in the
        // signal count.
        ReportGenerator generator(smallReport(1), numberedRows(27, 100));
        QSignalSpy pages(&generator, &ReportGenerator::pageAvailable);
        // Both spies must be connected before the first page is made, or its signals are missed.
        QSignalSpy progress(&generator, &ReportGenerator::progress);
        QVERIFY(generator.generateNextPage());
        QCOMPARE(generator.pageCount(), 1);
        QCOMPARE(pages.last().first().toInt(), 1);
        // 9 of 27 rows are done, a third.
        QCOMPARE(progress.last().first().toInt(), 33);
        // Carries on after page 1 instead of starting again: 3 signals in all, not 4.
        generator.generateAll();
        QVERIFY(generator.isFinished());
        QCOMPARE(pages.size(), 3);
        QCOMPARE(progress.last().first().toInt(), 100);
        QVERIFY(!generator.generateNextPage());
    }
};

QTEST_MAIN(TestReportGenerator)
#include "TestReportGenerator.moc"
