#include "print/ListLayouts.h"
#include "print/report/ReportGenerator.h"
#include "print/report/ReportPainter.h"
#include "print/report/ReportTextFit.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTest>

namespace {

// The order is binding: riders() fills each row by position, so a column added or moved here needs
// the same change there.
const QStringList Columns = {"Startnummer", "Name", "Vorname", "Klasse", "Gruppe", "Geschlecht", "Punkte_FKontrolle",
    "Punkte_Aufgaben", "Punkte_Summe", "Zeit_S"};

// Tests build riders as short aggregates such as {"A", 2, 30.5}, so the order of the fields
// matters and those with defaults come last. An invalid QVariant stands for an empty database
// field.
struct Rider
{
    QString gruppe;
    QVariant summe;
    QVariant zeit;
    QString name = QStringLiteral("Muster");
    QString vorname = QStringLiteral("Max");
    QString geschlecht = QStringLiteral("M");
    QString klasse = QStringLiteral("4a");
    QVariant kontrolle = 0; // the bicycle check: every rider below has ridden
};

// Someone without any result. Empty points and time are not enough for that, because the default
// check value of 0 already counts as having ridden; it has to be emptied as well.
Rider notRidden(const QString& gruppe)
{
    Rider rider {gruppe, QVariant(), QVariant()};
    rider.kontrolle = QVariant();
    return rider;
}

// Numbers the riders from 1 in the order given and does not sort them, so a test must pass them in
// the order in which they should be printed.
ReportData riders(const QList<Rider>& list)
{
    ListRows result;
    result.columns = Columns;
    int number = 1;
    for (const Rider& r : list) {
        // The sum goes into both Punkte_Aufgaben and Punkte_Summe. That is why a rider with 3
        // points shows "0", "3", "41,25", "3": check, ride, time and total.
        result.rows.append(
            {number++, r.name, r.vorname, r.klasse, r.gruppe, r.geschlecht, r.kontrolle, r.summe, r.summe, r.zeit});
    }
    return ReportData(result);
}

// Fixed values, so that the title, the organizer and the footer can be compared literally,
// whatever the current date.
ListHeading heading()
{
    return {QDate(2026, 6, 12), QStringLiteral("Bremen"), QStringLiteral("17"), QStringLiteral("Verkehrswacht Nord"),
        QStringLiteral("3.1.4")};
}

// Runs the whole way from riders to finished pages. generateAll() has to come before prepared();
// the report is returned by value and outlives the local generator.
PreparedReport prepare(ListKind kind, const ReportData& data)
{
    ReportGenerator generator(ListLayouts::build(kind, heading()), data);
    generator.generateAll();
    return generator.prepared();
}

// The texts of a page that stand in the place column (right-aligned, ending 8.2 mm from the margin).
QStringList places(const PreparedReport& prepared)
{
    QStringList result;
    for (const ReportPage& page : prepared.pages) {
        for (const ReportItem& item : page.items) {
            // Left edge and width together single out the place cells; the caption "Platz" starts
            // at 16.1 and is not caught. Empty cells are kept, so a rider without a place appears
            // as "" in the result.
            if (item.kind == ReportItem::Kind::Text && item.rect.left() == 15.0 && item.rect.width() == 8.2)
                result.append(item.text);
        }
    }
    return result;
}

// How far right, in mm from the page's left edge, a text item leaves ink when painted alone at
// the given resolution.
double inkRightMm(const ReportItem& item, double dpi)
{
    const double dotsPerMm = dpi / 25.4;
    // Rounded up, so that the last partial dot is still on the image: at 300 dpi the width of 210
    // mm is 2480.3 dots, which gives 2481 pixels. The height only has to reach the lower edge of
    // the item.
    QImage image(qCeil(210.0 * dotsPerMm), qCeil(item.rect.bottom() * dotsPerMm), QImage::Format_Grayscale8);
    // Qt converts point sizes with the resolution of the paint device. Without these two values
    // the text would not be scaled to the requested dpi.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000.0));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000.0));
    image.fill(Qt::white);
    ReportPage page;
    page.items = {item};
    QPainter painter(&image);
    ReportPainter::paintPage(painter, page, dotsPerMm);
    painter.end();
    // Stays -1 if nothing was painted, which makes the result 0 mm.
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        // Each line is searched from the right and only as far as the rightmost ink found so far,
        // so a hit ends the inner loop and later lines can only move the value further right.
        for (int x = image.width() - 1; x > right; --x) {
            // Dots darker than middle grey count as ink; the pale rim of smoothed letters does
            // not.
            if (line[x] < 128)
                right = x;
        }
    }
    // The +1 turns the index of the last inked pixel into the position of its right edge.
    return (right + 1) / dotsPerMm;
}

} // namespace

class TestListLayouts : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts have a decimal comma, as in "41,25". Setting the default locale makes
    // formatting that uses it independent of the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void resultListPage()
    {
        const PreparedReport prepared
            = prepare(ListKind::ResultsByGroup, riders({{"W 1", 3, 41.25, "Weiß", "Lena"}, notRidden("W 1")}));
        QCOMPARE(prepared.pages.size(), 1);
        const ReportPage& page = prepared.pages[0];
        // Compares the texts in the order of the page's items: title, column captions, group
        // heading, rows, footer. The rider without a result still produces his cells, with empty
        // texts, so a missing cell would be noticed.
        QCOMPARE(page.texts(),
            QStringList({"Pedalo am 12.06.2026 in Bremen      17", "Verkehrswacht Nord", "Platz", "Name", "F-Kontrolle",
                "Wertungsfahrt", "Zeit (s)", "Fehlerpunkte", "Gruppe  W 1", "1.", "Weiß, Lena", "0", "3", "41,25", "3",
                "", "Muster, Max", "", "", "", "", "Auswertung: KWS Pedalo 3.1.4", "Seite 1"}));
        const ReportItem* title = page.findText("Pedalo am 12.06.2026 in Bremen      17");
        QCOMPARE(title->rect.topLeft(), QPointF(15.0, 15.0));
        QCOMPARE(title->font.pointSizeF(), 14.0);
        const ReportItem* organizer = page.findText("Verkehrswacht Nord");
        QCOMPARE(organizer->rect.right(), 200.0);
        QCOMPARE(organizer->alignment, int(Qt::AlignRight));
        QCOMPARE(organizer->font.pointSizeF(), 10.0);
        // Column header 10.1 mm below the top margin, white bold captions on black.
        const ReportItem* platz = page.findText("Platz");
        QCOMPARE(platz->rect.left(), 16.1);
        QCOMPARE(platz->color, QColor(Qt::white));
        QVERIFY(platz->font.bold());
        QCOMPARE(page.findText("Fehlerpunkte")->rect.right(), 198.6);
        QCOMPARE(page.findText("Zeit (s)")->rect.left(), 165.3);
        const auto fill = std::find_if(page.items.begin(), page.items.end(),
            [](const ReportItem& item) { return item.kind == ReportItem::Kind::Fill; });
        // The top is the 15 mm margin plus 10.1 mm; the width of 185 mm reaches from the left
        // margin at 15 to the right edge at 200.
        QCOMPARE(fill->rect, QRectF(15.0, 25.1, 185.0, 5.0));
        QCOMPARE(fill->color, QColor(Qt::black));
        // Group heading after the 2.1 mm spacer; its text 2.9 mm below the band's top.
        const ReportItem* group = page.findText("Gruppe  W 1");
        QCOMPARE(group->rect.topLeft(), QPointF(15.0, 25.1 + 5.0 + 2.1 + 2.9));
        QCOMPARE(group->font.pointSizeF(), 12.0);
        QVERIFY(group->font.bold());
        // First row below the 9.8 mm heading: name at 12.7 mm, time at 154.5 mm.
        const double rowTop = 25.1 + 5.0 + 2.1 + 9.8;
        // The margin of 15 mm is included in these positions: 15 + 12.7 = 27.7 for the name and 15
        // + 154.5 = 169.5 for the time.
        QCOMPARE(page.findText("Weiß, Lena")->rect.topLeft(), QPointF(27.7, rowTop + 0.9));
        QCOMPARE(page.findText("41,25")->rect.left(), 169.5);
        const ReportItem* footer = page.findText("Auswertung: KWS Pedalo 3.1.4");
        QCOMPARE(footer->font.pointSizeF(), 6.0);
        // The footer must stay above the lower margin of 20 mm, that is within 277 mm.
        QVERIFY(footer->rect.bottom() <= 297.0 - 20.0);
        QCOMPARE(page.findText("Seite 1")->font.pointSizeF(), 8.0);
    }

    // Without a single penalty point a rider's sums are stored empty: on the list he has ridden
    // and shows 0, while one who has not ridden shows nothing.
    void faultlessRiderShowsZero()
    {
        // The check value keeps its default of 0, and that alone separates this rider from
        // notRidden().
        Rider faultless {"W 1", QVariant(), 38.5, "Adler", "Ida"};
        const PreparedReport prepared = prepare(
            ListKind::ResultsByGroup, riders({faultless, {"W 1", 3, 41.25, "Weiß", "Lena"}, notRidden("W 1")}));
        const QStringList texts = prepared.pages[0].texts();
        const qsizetype first = texts.indexOf("Adler, Ida");
        // The place stands directly before the name, so the slice starts one item earlier and
        // covers the whole row of six cells.
        QCOMPARE(texts.mid(first - 1, 6), QStringList({"1.", "Adler, Ida", "0", "0", "38,5", "0"}));
        const qsizetype last = texts.indexOf("Muster, Max");
        QCOMPARE(texts.mid(last - 1, 6), QStringList({"", "Muster, Max", "", "", "", ""}));
    }

    // The time prints to the hundredth the places are decided on, without zeros that say nothing.
    void timePrintsAsStored_data()
    {
        QTest::addColumn<QVariant>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("hundredths") << QVariant(17.25) << "17,25";
        QTest::newRow("tenths") << QVariant(17.3) << "17,3";
        QTest::newRow("whole") << QVariant(18.0) << "18";
        // A missing time gives an empty text, not a 0 that would look like a measured one.
        QTest::newRow("none") << QVariant() << "";
    }

    void timePrintsAsStored()
    {
        QFETCH(QVariant, seconds);
        QFETCH(QString, text);
        QCOMPARE(ListLayouts::formatTime(seconds), text);
    }

    void resultListByClassHeading()
    {
        // The class comes from the default 4a while the group is M 2, so the heading shows which
        // of the two fields the list is divided by. Unlike the group heading it is not bold.
        const PreparedReport prepared = prepare(ListKind::ResultsByClass, riders({{"M 2", 4, 30.0}}));
        const ReportItem* heading = prepared.pages[0].findText("Klasse  4a");
        QVERIFY(heading);
        QVERIFY(!heading->font.bold());
        QCOMPARE(heading->font.pointSizeF(), 12.0);
    }

    // The riders are already in ranking order; what is tested is the numbering. Equal points and
    // equal time share a place, and the next rider gets the following number without a gap: two
    // riders with 2 points in 30.5 s are both "1.", the one with 5 points is "2.", although his
    // time is shorter.
    void placeNumbering_data()
    {
        QTest::addColumn<QList<Rider>>("list");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("same points and time share")
            << QList<Rider>({{"A", 2, 30.5}, {"A", 2, 30.5}, {"A", 5, 20.0}}) << QStringList({"1.", "1.", "2."});
        QTest::newRow("same points, other time")
            << QList<Rider>({{"A", 2, 30.0}, {"A", 2, 31.0}}) << QStringList({"1.", "2."});
        // A rider without a time ranks behind one with the same points and a time. The two without
        // a time tie with each other, so both are "2." and the rider with 5 points becomes "3.".
        QTest::newRow("same points without a time share the place after the timed")
            << QList<Rider>({{"A", 2, 30.0}, {"A", 2, QVariant()}, {"A", 2, QVariant()}, {"A", 5, 20.0}})
            << QStringList({"1.", "2.", "2.", "3."});
        // The first rider's empty sum counts as zero points because his check value is 0, so he is
        // placed ahead of the rider with 1 point. Those who have not ridden get an empty cell.
        QTest::newRow("not ridden yet: no place")
            << QList<Rider>({{"A", QVariant(), 14.5}, {"A", 1, 2.0}, notRidden("A"), notRidden("A")})
            << QStringList({"1.", "2.", "", ""});
        QTest::newRow("perfect run without a time")
            << QList<Rider>({{"A", QVariant(), QVariant()}, {"A", 1, 20.0}, notRidden("A")})
            << QStringList({"1.", "2.", ""});
        QTest::newRow("time only counts as ridden")
            << QList<Rider>({{"A", QVariant(), 12.0}, {"A", QVariant(), 12.0}, {"A", 2, QVariant()}})
            << QStringList({"1.", "1.", "2."});
        QTest::newRow("restarts per group")
            << QList<Rider>({{"A", 1, 1.0}, {"A", 2, 1.0}, {"B", 1, 1.0}}) << QStringList({"1.", "2.", "1."});
        // Same points and time, but the rider of group B starts a new count and gets his own "1.".
        QTest::newRow("tie across groups is no tie")
            << QList<Rider>({{"A", 1, 1.0}, {"B", 1, 1.0}}) << QStringList({"1.", "1."});
    }
    void placeNumbering()
    {
        QFETCH(QList<Rider>, list);
        QFETCH(QStringList, expected);
        QCOMPARE(places(prepare(ListKind::ResultsByGroup, riders(list))), expected);
    }

    void groupAcrossPageBreakKeepsCounting()
    {
        QList<Rider> list;
        // The points rise from 0 to 59, so nobody ties and the places must run from 1 to 60.
        // Counting that started anew on the second page would break the sequence.
        for (int i = 0; i < 60; ++i)
            list.append({"W 3", i, 10.0});
        const PreparedReport prepared = prepare(ListKind::ResultsByGroup, riders(list));
        QCOMPARE(prepared.pages.size(), 2);
        QStringList expected;
        for (int i = 1; i <= 60; ++i)
            expected.append(QStringLiteral("%1.").arg(i));
        QCOMPARE(places(prepared), expected);
        // The group heading is not repeated after the page break, whereas the column captions are.
        QVERIFY(!prepared.pages[1].texts().contains("Gruppe  W 3"));
        QVERIFY(prepared.pages[1].texts().contains("Seite 2"));
        QVERIFY(prepared.pages[1].texts().contains("Platz"));
    }

    // The row texts follow the order of the items on the page, not their order from left to right:
    // in the list by number the name comes first although it stands at 20.6 mm, to the right of
    // the number at 10.0. An empty heading means that the list is not divided at all.
    void startListPage_data()
    {
        QTest::addColumn<ListKind>("kind");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QList<double>>("rowX"); // left edge of each cell; right-aligned ones end at the column edge
        QTest::newRow("Startnummern") << ListKind::StartListByNumber << "Teilnehmer nach Startnummern"
                                      << QStringList({"Start-Nr.", "Name", "Gruppe"}) << QString()
                                      << QStringList({"Muster, Max", "1", "M 1"}) << QList<double>({20.6, 10.0, 91.2});
        QTest::newRow("Namen") << ListKind::StartListByName << "Teilnehmer"
                               << QStringList({"Name", "Gruppe", "Start-Nr."}) << "Jungen"
                               << QStringList({"Muster, Max  (4a)", "M 1", "1"}) << QList<double>({10.0, 80.6, 90.5});
        QTest::newRow("Gruppen") << ListKind::StartListByGroup << "Teilnehmer nach Gruppen"
                                 << QStringList({"Name", "Start-Nr."}) << "Gruppe M 1"
                                 << QStringList({"Muster, Max", "1"}) << QList<double>({12.1, 90.5});
        QTest::newRow("Klassen") << ListKind::StartListByClass << "Teilnehmer nach Klassen"
                                 << QStringList({"Name", "Start-Nr."}) << "Klasse 4a"
                                 << QStringList({"Muster, Max  (M 1)", "1"}) << QList<double>({12.1, 90.5});
    }
    void startListPage()
    {
        QFETCH(ListKind, kind);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, captions);
        QFETCH(QString, heading);
        QFETCH(QStringList, row);
        QFETCH(QList<double>, rowX);
        const PreparedReport prepared = prepare(kind, riders({{"M 1", 0, 0.0}}));
        // Put together in page order. These lists end with the footer line and carry no page
        // number, so "Seite 1" is not expected.
        QStringList expected = {"Pedalo am 12.06.2026 in Bremen      17", "Verkehrswacht Nord", subtitle};
        expected += captions;
        if (!heading.isEmpty())
            expected.append(heading);
        expected += row;
        expected.append("Auswertung: KWS Pedalo 3.1.4");
        const ReportPage& page = prepared.pages[0];
        QCOMPARE(page.texts(), expected);
        const ReportItem* sub = page.findText(subtitle);
        // The top margin is 10 mm here, not the 15 mm of the result lists.
        QCOMPARE(sub->rect.top(), 10.0 + 7.9);
        QVERIFY(sub->font.bold());
        for (int i = 0; i < row.size(); ++i) {
            const ReportItem* cell = page.findText(row[i]);
            QCOMPARE(cell->rect.left(), rowX[i]);
            QCOMPARE(cell->font.pointSizeF(), 9.0);
        }
        if (!heading.isEmpty()) {
            const ReportItem* group = page.findText(heading);
            QVERIFY(group->font.bold() && group->font.underline());
        }
    }

    void startListFlowsIntoTheSecondColumn()
    {
        QList<Rider> list;
        // Padded to three digits, from Name000 to Name129. Every rider can then be recognised by
        // "Name0" or "Name1", and the caption "Name" is not mistaken for one.
        for (int i = 0; i < 130; ++i)
            list.append({"M 1", 0, 0.0, QStringLiteral("Name%1").arg(i, 3, 10, QLatin1Char('0'))});
        const PreparedReport prepared = prepare(ListKind::StartListByGroup, riders(list));
        QCOMPARE(prepared.pages.size(), 2);
        // Column 2 starts 92.5 + 5 mm right of column 1 and repeats header and group heading.
        const ReportPage& page = prepared.pages[0];
        QCOMPARE(page.texts().count("Gruppe M 1"), 2);
        QCOMPARE(page.texts().count("Name"), 2);
        const ReportItem* first = page.findText("Name000, Max");
        QCOMPARE(first->rect.left(), 12.1);
        int secondColumnRows = 0;
        double lastY = 0;
        for (const ReportItem& item : page.items) {
            if (item.text.startsWith("Name0") || item.text.startsWith("Name1")) {
                // A name cell of the second column stands at 12.1 + 97.5 = 109.6 mm. The other
                // names belong to the first column and supply its lowest edge, which must stay
                // above the lower margin.
                if (item.rect.left() == 12.1 + 97.5)
                    ++secondColumnRows;
                else
                    lastY = qMax(lastY, item.rect.bottom());
            }
        }
        QVERIFY(secondColumnRows > 0);
        QVERIFY(lastY <= 297.0 - 20.0);
        // Each column repeats the heading, so a single one means that the remaining riders fit
        // into the first column of the second page.
        QCOMPARE(prepared.pages[1].texts().count("Gruppe M 1"), 1);
        QVERIFY(!prepared.pages[1].texts().contains("Seite 2"));
    }

    void longestNameStaysInItsColumn_data()
    {
        QTest::addColumn<ListKind>("kind");
        QTest::addColumn<QString>("shortName"); // as a name that fits is printed
        QTest::addColumn<QString>("keptEnd"); // what follows the "…" of a name cut short
        QTest::newRow("Startnummern") << ListKind::StartListByNumber << "Muster, Max"
                                      << "";
        QTest::newRow("Namen") << ListKind::StartListByName << "Muster, Max  (4a)"
                               << "  (4a)";
        QTest::newRow("Gruppen") << ListKind::StartListByGroup << "Muster, Max"
                                 << "";
        QTest::newRow("Klassen") << ListKind::StartListByClass << "Muster, Max  (M 1)"
                                 << "  (M 1)";
        QTest::newRow("Ergebnisse nach Gruppen") << ListKind::ResultsByGroup << "Muster, Max"
                                                 << "";
        QTest::newRow("Ergebnisse nach Klassen") << ListKind::ResultsByClass << "Muster, Max"
                                                 << "";
    }
    void longestNameStaysInItsColumn()
    {
        QFETCH(ListKind, kind);
        QFETCH(QString, shortName);
        QFETCH(QString, keptEnd);
        // Name and Vorname hold 40 characters each; W is the widest letter.
        Rider longest {"M 1", 3, 20.0, QString(40, QLatin1Char('W')), QString(40, QLatin1Char('W'))};
        const ReportPage page = prepare(kind, riders({longest, {"M 1", 4, 25.0}})).pages[0];
        const ReportItem* name = nullptr;
        for (const ReportItem& item : page.items) {
            if (item.kind == ReportItem::Kind::Text && item.text.startsWith(QStringLiteral("WWWW")))
                name = &item;
        }
        QVERIFY(name);
        QVERIFY2(name->text.endsWith(QChar(0x2026) + keptEnd), qPrintable(name->text));
        QVERIFY(name->text.size() > 10);
        QVERIFY(QString(longest.name + QStringLiteral(", ") + longest.vorname)
                    .startsWith(name->text.chopped(1 + keptEnd.size())));
        const double width = ReportTextFit::widthMm(name->text, name->font);
        QVERIFY2(width <= name->rect.width(),
            qPrintable(QStringLiteral("%1 mm in %2 mm").arg(width).arg(name->rect.width())));
        // On screen, printer and PDF alike.
        for (double dpi : {96.0, 300.0, 600.0})
            QVERIFY2(inkRightMm(*name, dpi) <= name->rect.right() + 25.4 / dpi, qPrintable(QString::number(dpi)));
        QVERIFY(page.findText(shortName));
    }

    void elidedNameKeepsItsBracket_data()
    {
        QTest::addColumn<ListKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("printed"); // the cell's text when it fits, else its end after the "…"
        QTest::addColumn<bool>("cut");
        const QString longFirstName = QStringLiteral("Maximilian-Alexander Friedrich Wilhelm");
        QTest::newRow("Namen, fits") << ListKind::StartListByName << "Schmidt-Müller"
                                     << "Max"
                                     << "Schmidt-Müller, Max  (4a)" << false;
        QTest::newRow("Namen, too long") << ListKind::StartListByName << "Schmidt-Müller" << longFirstName << "  (4a)"
                                         << true;
        QTest::newRow("Namen, longest") << ListKind::StartListByName << QString(40, QLatin1Char('W'))
                                        << QString(40, QLatin1Char('W')) << "  (4a)" << true;
        QTest::newRow("Klassen, fits") << ListKind::StartListByClass << "Schmidt-Müller"
                                       << "Max"
                                       << "Schmidt-Müller, Max  (M 1)" << false;
        QTest::newRow("Klassen, too long")
            << ListKind::StartListByClass << "Schmidt-Müller" << longFirstName << "  (M 1)" << true;
        QTest::newRow("Gruppen, no bracket")
            << ListKind::StartListByGroup << "Schmidt-Müller" << longFirstName << "" << true;
    }
    void elidedNameKeepsItsBracket()
    {
        QFETCH(ListKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, vorname);
        QFETCH(QString, printed);
        QFETCH(bool, cut);
        Rider rider {"M 1", 0, 0.0, name, vorname};
        const ReportPage page = prepare(kind, riders({rider})).pages[0];
        const ReportItem* cell = nullptr;
        for (const ReportItem& item : page.items) {
            if (item.kind == ReportItem::Kind::Text && item.text.startsWith(name.left(4)))
                cell = &item;
        }
        QVERIFY(cell);
        if (!cut) {
            QCOMPARE(cell->text, printed);
            return;
        }
        const QString ellipsis(QChar(0x2026));
        QVERIFY2(cell->text.endsWith(ellipsis + printed), qPrintable(cell->text));
        const QString head = cell->text.chopped(ellipsis.size() + printed.size());
        const QString full = name + QStringLiteral(", ") + vorname;
        QVERIFY2(head.size() >= 10 && full.startsWith(head), qPrintable(cell->text));
        QVERIFY(ReportTextFit::widthMm(cell->text, cell->font) <= cell->rect.width());
        // Cut no shorter than needed: one more letter of the name would not fit.
        const QString longer = full.left(head.size() + 1) + ellipsis + printed;
        QVERIFY2(ReportTextFit::widthMm(longer, cell->font) > cell->rect.width(), qPrintable(longer));
    }

    // A pupil whose sex is not known yet stands apart, under a heading that says so, not among
    // the girls.
    void namesListHeadings_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("heading");
        QTest::newRow("M") << "M"
                           << "Jungen";
        QTest::newRow("W") << "W"
                           << "Mädchen";
        QTest::newRow("empty") << ""
                               << "ohne Geschlecht";
        QTest::newRow("lower case m") << "m"
                                      << "Mädchen";
    }
    void namesListHeadings()
    {
        QFETCH(QString, sex);
        QFETCH(QString, heading);
        Rider rider {"M 1", 0, 0.0};
        rider.geschlecht = sex;
        rider.vorname.clear();
        const ReportPage page = prepare(ListKind::StartListByName, riders({rider})).pages[0];
        QVERIFY(page.texts().contains(heading));
        QVERIFY(page.texts().contains("Muster,   (4a)"));
    }

    // Riders without a group (no sex entered yet) are listed under "ohne Gruppe", ahead of the
    // groups, and ranked among themselves.
    void ridersWithoutAGroupStandApart_data()
    {
        QTest::addColumn<ListKind>("kind");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("results by group") << ListKind::ResultsByGroup << QStringList {"ohne Gruppe", "Gruppe  M 1"};
        QTest::newRow("start list by group") << ListKind::StartListByGroup << QStringList {"ohne Gruppe", "Gruppe M 1"};
    }
    void ridersWithoutAGroupStandApart()
    {
        QFETCH(ListKind, kind);
        QFETCH(QStringList, headings);
        Rider open {"", 2, 30.0, "Abel", "Kim"};
        open.geschlecht.clear();
        const ReportPage page = prepare(kind, riders({open, {"M 1", 4, 25.0}})).pages[0];
        const QStringList texts = page.texts();
        QStringList found;
        for (const QString& text : texts) {
            if (text.startsWith(QLatin1String("Gruppe ")) || text == QLatin1String("ohne Gruppe"))
                found << text;
        }
        QCOMPARE(found, headings);
        QVERIFY(texts.indexOf(QStringLiteral("ohne Gruppe")) < texts.indexOf(QStringLiteral("Abel, Kim")));
    }
};

QTEST_MAIN(TestListLayouts)
#include "TestListLayouts.moc"
