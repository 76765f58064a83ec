#include "print/certificate/CertificateRenderer.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/CertificateVariables.h"
#include "print/certificate/TemplateDocument.h"
#include "TestConfig.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

// Certificate templates as files: reading what other programs wrote, keeping what we do not know,
// refusing what is broken; and the pages they make.
class TestCertificateTemplate : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and removed with the test object. A new test needs a file name that no
    // other test relies on.
    QTemporaryDir m_folder;

    // Supplies the values a certificate can draw on, with two different dates so that a mix-up of
    // tournament day and today shows. The record is captured by value, because the function
    // outlives the argument, which is often a temporary.
    static CertificateVariables::Sources sources(const QVariantHash& participant)
    {
        CertificateVariables::Sources sources;
        sources.participant = [participant](const QString& field) {
            // Field names are compared without regard to case. A field that is not in the record
            // gives an invalid QVariant, which stands for "no such value".
            for (auto it = participant.begin(); it != participant.end(); ++it) {
                if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                    return it.value();
            }
            return QVariant();
        };
        sources.tournamentDate = QDate(2012, 6, 5);
        sources.organizer = QStringLiteral("Grundschule am See");
        sources.programName = QStringLiteral("Pedalo");
        sources.version = QStringLiteral("3.1");
        sources.today = QDate(2026, 3, 4);
        return sources;
    }

    // One participant as a database record. Without a time, Zeit_S is there but null, which is the
    // case of someone who has not ridden yet.
    static QVariantHash pupil(const QString& name, const QVariant& time = {})
    {
        return {{"Name", name}, {"Vorname", "Zoë"}, {"Klasse", "4b"}, {"Jahrgang", 2015}, {"Punkte_Summe", 12},
                {"Zeit_S", time}, {"Startnummer", 7}, {"Geschlecht", "W"}};
    }

    // Returns the full path, or an empty one if not all of the content could be written. The file
    // is closed when the function returns, so the caller can load it at once.
    QString write(const QString& name, const QByteArray& content)
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }

    // Wraps the given elements in a report with one page. pageAttributes replaces the default as a
    // whole, so a caller who sets a margin must give the paper size as well.
    static QByteArray page(const QByteArray& inside, const QByteArray& pageAttributes = "PaperWidth=\"210\" PaperHeight=\"145\"")
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\" " + pageAttributes
            + ">" + inside + "</TfrxReportPage></TfrxReport>";
    }

    static QString defaultTemplate() { return QStringLiteral(PEDALO_SOURCE_DIR "/resources/dbdata/Urkunde Pedalo.fr3"); }

    // The renderer asks for the variables by row, counted from 0. A row beyond the list would give
    // an empty record instead of an access out of range.
    static std::vector<CertificatePage> prepare(const CertificateTemplate& form, const QList<QVariantHash>& pupils)
    {
        return CertificateRenderer::prepare(form, int(pupils.size()),
                                            [&](int row) { return CertificateVariables(sources(pupils.value(row))); });
    }

    // Points into the page, so the result is valid only while that page lives unchanged. It is
    // null when the page has no object of this name.
    static const CertificateObject* find(const CertificatePage& page, const QString& name)
    {
        for (const CertificateObject& object : page.objects) {
            if (object.name == name)
                return &object;
        }
        return nullptr;
    }

    // Where a page leaves ink between two heights, in millimetres, drawn as the preview draws it
    // (at the screen's resolution, scaled by the zoom) or as a printer of that resolution does.
    static QRectF inkMm(const CertificatePage& page, double dpi, double zoom, double topMm, double bottomMm)
    {
        const double dotsPerMm = dpi / 25.4;
        const double scale = dotsPerMm * zoom;
        QImage image(qCeil(page.sizeMm.width() * scale), qCeil((bottomMm - topMm) * scale), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(0, -topMm * scale);
        painter.scale(zoom, zoom);
        CertificateRenderer::paintPage(painter, page, dotsPerMm, true);
        painter.end();
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(line[x]) < 128)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        if (ink.isNull())
            return {};
        return {ink.left() / scale, topMm + ink.top() / scale, ink.width() / scale, ink.height() / scale};
    }

private slots:
    // The expected value keeps two cases apart: a null QVariant means the name is not a variable
    // at all, while an empty text means the name is known but has nothing to show.
    void variables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("time");
        QTest::addColumn<QVariant>("expected"); // null: stands for nothing
        const QVariant none;
        QTest::newRow("surname") << "Teilnehmer.Name" << none << QVariant("Straßer");
        QTest::newRow("member in any case") << "Teilnehmer.NAME" << none << QVariant("Straßer");
        // The part before the dot must match exactly, while the member after it may be in any
        // case.
        QTest::newRow("prefix only as written") << "teilnehmer.Name" << none << none;
        QTest::newRow("first name") << "Teilnehmer.Vorname" << none << QVariant("Zoë");
        QTest::newRow("year of birth") << "Teilnehmer.Jahrgang" << none << QVariant("2015");
        QTest::newRow("points") << "Teilnehmer.Punkte" << none << QVariant("12");
        // Punkte and Fehlerpunkte both read the same field, Punkte_Summe, which is 12 here.
        QTest::newRow("penalty points") << "Teilnehmer.Fehlerpunkte" << none << QVariant("12");
        QTest::newRow("start number") << "Teilnehmer.Startnummer" << none << QVariant("7");
        QTest::newRow("sex") << "Teilnehmer.Geschlecht" << none << QVariant("W");
        // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Ordinary rounding
        // would give 13 for the first.
        QTest::newRow("half down to even") << "Teilnehmer.Zeit" << QVariant(12.5) << QVariant("12");
        QTest::newRow("half up to even") << "Teilnehmer.Zeit" << QVariant(13.5) << QVariant("14");
        // A missing time prints as 0 and not as an empty text.
        QTest::newRow("no time") << "Teilnehmer.Zeit" << none << QVariant("0");
        // The record does hold "4b", yet this name gives an empty text. The class is reached
        // through the data set field, as tested in expressions_data.
        QTest::newRow("class is never a variable") << "Teilnehmer.Klasse" << none << QVariant("");
        // Verein is a known member that this record lacks, so it is empty; the unknown member in
        // the next row is no variable at all.
        QTest::newRow("field the table lacks") << "Teilnehmer.Verein" << none << QVariant("");
        QTest::newRow("unknown member") << "Teilnehmer.Schuhgröße" << none << none;
        // The tournament date has no leading zeros, in contrast to today's date two rows below.
        QTest::newRow("tournament date without zeros") << "Turnier.Datum" << none << QVariant("5.6.2012");
        QTest::newRow("organizer") << "Turnier.VANAME" << none << QVariant("Grundschule am See");
        QTest::newRow("today with zeros") << "Datum" << none << QVariant("04.03.2026");
        QTest::newRow("year") << "jahr" << none << QVariant("2026");
        QTest::newRow("month") << "Monat" << none << QVariant("03");
        QTest::newRow("program") << "PName" << none << QVariant("Pedalo");
        QTest::newRow("version") << "PVersion" << none << QVariant("3.1");
        QTest::newRow("anything else") << "Schulleiter" << none << none;
    }

    void variables()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, time);
        QFETCH(QVariant, expected);
        const CertificateVariables variables(sources(pupil("Straßer", time)));
        const std::optional<QString> value = variables.value(name);
        // QVariant("") is not null, so the rows with an empty text demand that a value exists.
        QCOMPARE(value.has_value(), !expected.isNull());
        if (value)
            QCOMPARE(*value, expected.toString());
    }

    // Covers a form filled in without any participant at hand: names with the participant prefix
    // are then no variables, while the tournament's own values still work.
    void withoutParticipantsTheirVariablesStandForNothing()
    {
        CertificateVariables::Sources without = sources({});
        without.participant = {};
        const CertificateVariables variables(without);
        QCOMPARE(variables.value("Teilnehmer.Name"), std::nullopt);
        QCOMPARE(variables.value("Turnier.Datum"), std::optional<QString>("5.6.2012"));
    }

    // Brackets are replaced inside running text, and everything around them must stay as it is,
    // including spaces and line breaks.
    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two variables") << "[Teilnehmer.Vorname] [Teilnehmer.Name]" << "Zoë Straßer";
        // The quoted form names a database field directly and so gives the class, which has no
        // value under the prefix Teilnehmer.
        QTest::newRow("field of the data set") << "Klasse [frxDBDataset1.\"Klasse\"]" << "Klasse 4b";
        QTest::newRow("variable in angle brackets") << "[<Jahr>]" << "2026";
        // An unknown name vanishes together with its brackets, so no raw placeholder gets onto
        // paper.
        QTest::newRow("unknown is empty") << "a[Unbekannt]b" << "ab";
        // Without a closing bracket there is no expression, and the text is kept literally.
        QTest::newRow("open bracket stays") << "Platz [1" << "Platz [1";
        QTest::newRow("line breaks stay") << "Zeit: [Teilnehmer.Zeit] s\r\nPunkte" << "Zeit: 0 s\r\nPunkte";
    }

    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CertificateVariables(sources(pupil("Straßer"))).expand(text), expected);
    }

    // Everything the program does not know survives a save: other programs' forms stay whole.
    void unknownPartsAreWrittenBackUnchanged()
    {
        // Holds something unknown at each level: a page attribute, a band with a child of its own,
        // and a memo attribute with escaped characters. The line break is written as character
        // references, because XML turns a raw line break in an attribute into a space.
        const QByteArray original = page("<TfrxUnknownBand Name=\"X\" Fancy=\"1\"><Inner Deep=\"yes\"/></TfrxUnknownBand>"
                                         "<TfrxMemoView Name=\"Memo1\" Left=\"10\" Top=\"20\" Width=\"30\" Height=\"40\" "
                                         "Text=\"Zeile 1&#13;&#10;Zeile 2\" Extra.Setting=\"ä &amp; &quot;\"/>",
                                         "PaperWidth=\"210\" PaperHeight=\"297\" Unknown=\"7\"");
        QString error;
        auto document = TemplateDocument::parse(original, "Alt.fr3", &error);
        QVERIFY2(document, qPrintable(error));
        // The first child of the root is the page, and its last child is the memo. Changing one
        // attribute makes sure that the saved file is really written from the tree.
        document->root.children.front().children.back().setAttribute("Text", "Neu\r\nText");
        const QString saved = m_folder.filePath("Neu.fr3");
        QVERIFY(document->save(saved, &error));
        // The checks below run on a fresh read from disk, so they cover both writing and reading.
        const auto again = TemplateDocument::load(saved, &error);
        QVERIFY2(again, qPrintable(error));
        const TemplateElement& pageElement = again->root.children.front();
        QCOMPARE(pageElement.attribute("Unknown"), QStringLiteral("7"));
        QCOMPARE(pageElement.children.front().name, QStringLiteral("TfrxUnknownBand"));
        QCOMPARE(pageElement.children.front().children.front().attribute("Deep"), QStringLiteral("yes"));
        const TemplateElement& memo = pageElement.children.back();
        // Comes back intact only if saving writes the line break as character references again.
        QCOMPARE(memo.attribute("Text"), QStringLiteral("Neu\r\nText"));
        QCOMPARE(memo.attribute("Extra.Setting"), QStringLiteral("ä & \""));
        // Setting Text must not reorder the attributes: Name still comes first.
        QCOMPARE(memo.attributes.first().first, QStringLiteral("Name"));
    }

    // Each row gives a file content and a part of the message that tells the user what is wrong
    // with it.
    void brokenTemplatesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not XML") << QByteArray("<TfrxReport><TfrxReportPage></TfrxReport>") << "kein gültiges XML";
        QTest::newRow("empty file") << QByteArray() << "kein gültiges XML";
        QTest::newRow("another XML") << QByteArray("<html><body/></html>") << "kein Formular";
        QTest::newRow("no page") << QByteArray("<TfrxReport/>") << "keine Seite";
        QTest::newRow("page of no size") << page("", "PaperWidth=\"0\" PaperHeight=\"145\"") << "Seitengröße";
        // 5000000 mm are five kilometres: a proper number, but no page.
        QTest::newRow("page of kilometres") << page("", "PaperWidth=\"5000000\" PaperHeight=\"145\"") << "Seitengröße";
        // "nan" must be refused as text, because comparisons with a NaN are false and a range
        // check could let it through.
        QTest::newRow("page that is no number") << page("", "PaperWidth=\"nan\" PaperHeight=\"x\"") << "keine Zahl";
        // 60 mm on the left and 60 mm on the right make 120 mm on a page 100 mm wide, which leaves
        // no room for content.
        QTest::newRow("margins wider than the page")
            << page("", "PaperWidth=\"100\" PaperHeight=\"100\" LeftMargin=\"60\" RightMargin=\"60\"") << "Seitenränder";
        // 1e12 is a readable number, so it is the position that is refused. The message has to
        // name the object, so that its author can find it.
        QTest::newRow("object far off the page")
            << page("<TfrxMemoView Name=\"Memo1\" Left=\"1e12\" Top=\"0\" Width=\"10\" Height=\"10\"/>") << "Memo1";
        QByteArray many;
        // One memo more than the limit is enough to be refused.
        for (int i = 0; i < TemplateDocument::maxElements + 1; ++i)
            many += "<TfrxMemoView Name=\"M\"/>";
        QTest::newRow("thousands of objects") << page(many) << "mehr als 5000 Objekte";
        // The tags are properly closed, so this is valid XML and the depth alone is the reason for
        // refusing it.
        QTest::newRow("nested without end") << page(QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100))
                                            << "verschachtelt";
    }

    void brokenTemplatesAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // Every row overwrites the same file. For the empty content, writing 0 bytes counts as
        // success.
        const QString file = write("Kaputt.fr3", content);
        QString error;
        QVERIFY(!CertificateTemplate::load(file, &error));
        // The message starts with the path as the system writes it, hence the native separators.
        QVERIFY2(error.startsWith("Das Formular \"" + QDir::toNativeSeparators(file) + "\" kann nicht gelesen werden: "),
                 qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // The file is made one byte too large by resizing, without writing any XML. The message must
    // be about the size; a reader that parsed first would complain about invalid XML.
    void hugeFileIsRefusedUnread()
    {
        QFile file(m_folder.filePath("Riesig.fr3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(TemplateDocument::maxFileSize + 1));
        file.close();
        QString error;
        QVERIFY(!TemplateDocument::load(file.fileName(), &error));
        QVERIFY(error.contains("zu groß"));
    }

    void picturesAreReadOrLeftOutWithANote()
    {
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QByteArray good = (QByteArray("\x09TPngImage") + png).toHex().toUpper();
        const QByteArray bad = QByteArray("\x09TPngImage").toHex() + "00112233";
        const QString file = write("Bilder.fr3",
                                   page("<TfrxPictureView Name=\"Logo\" Width=\"40\" Height=\"20\" Picture.PropData=\"" + good
                                        + "\"/><TfrxPictureView Name=\"Kaputt\" Picture.PropData=\"" + bad + "\"/>"));
        QString error;
        QStringList notes;
        const auto form = CertificateTemplate::load(file, &error, &notes);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->pages.front().pageObjects.size(), size_t(2));
        QCOMPARE(form->pages.front().pageObjects[0].picture.size(), QSize(4, 2));
        QVERIFY(form->pages.front().pageObjects[1].picture.isNull());
        QCOMPARE(notes, QStringList("Das Bild \"Kaputt\" im Formular \"Bilder.fr3\" kann nicht gelesen werden und wird "
                                    "weggelassen."));
    }

    // Fonts of another computer: Arial has its stand-in, an unknown font a note naming it once.
    void missingFontsAreNotedOnce()
    {
        const QString file = write("Schriften.fr3",
                                   page("<TfrxMemoView Name=\"A\" Font.Name=\"Arial\" Text=\"x\"/>"
                                        "<TfrxMemoView Name=\"B\" Font.Name=\"Gibtesnicht Grotesk\" Text=\"y\"/>"
                                        "<TfrxMemoView Name=\"C\" Font.Name=\"Gibtesnicht Grotesk\" Text=\"z\"/>"));
        QString error;
        QStringList notes;
        const auto form = CertificateTemplate::load(file, &error, &notes);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->pages.front().pageObjects.size(), size_t(3));
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().startsWith("Die Schriftart \"Gibtesnicht Grotesk\" des Formulars \"Schriften.fr3\" ist "
                                          "auf diesem Rechner nicht installiert. Statt ihrer wird \""),
                 qPrintable(notes.first()));
    }

    // A height in pixels means whole points, rounded as Windows rounds them.
    void fontHeightGivesWholePoints_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<double>("points");
        QTest::newRow("-13 is 10 pt") << QByteArray("Font.Height=\"-13\"") << 10.0;
        QTest::newRow("-19 is 14 pt") << QByteArray("Font.Height=\"-19\"") << 14.0;
        QTest::newRow("-16 is 12 pt") << QByteArray("Font.Height=\"-16\"") << 12.0;
        QTest::newRow("-12 is 9 pt") << QByteArray("Font.Height=\"-12\"") << 9.0;
        QTest::newRow("-11 is 8 pt") << QByteArray("Font.Height=\"-11\"") << 8.0;
        QTest::newRow("-21 is 16 pt") << QByteArray("Font.Height=\"-21\"") << 16.0;
        QTest::newRow("-2 is half a point up") << QByteArray("Font.Height=\"-2\"") << 2.0;
        QTest::newRow("positive height alike") << QByteArray("Font.Height=\"19\"") << 14.0;
        QTest::newRow("size wins as written") << QByteArray("Font.Size=\"10.5\" Font.Height=\"-13\"") << 10.5;
        QTest::newRow("neither is 10 pt") << QByteArray() << 10.0;
    }
    void fontHeightGivesWholePoints()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(double, points);
        const QString file = write(
            "Schrift.fr3", page("<TfrxMemoView Name=\"A\" Font.Name=\"Arial\" " + attributes + " Text=\"x\"/>"));
        QString error;
        const auto form = CertificateTemplate::load(file, &error);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->pages.front().pageObjects.size(), size_t(1));
        QCOMPARE(form->pages.front().pageObjects.front().font.pointSizeF(), points);
    }

    // The band is taller than the page: every participant gets a page of their own, the objects
    // at the millimetres the form gives.
    void defaultTemplateGivesOnePagePerParticipant()
    {
        QString error;
        const auto form = CertificateTemplate::load(defaultTemplate(), &error);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->pages.front().pageSizeMm, QSizeF(210, 145));
        const auto pages = prepare(*form, {pupil("Adler"), pupil("Becker"), pupil("Cramer")});
        QCOMPARE(pages.size(), size_t(3));
        const CertificateObject* name = find(pages[1], "MemoName");
        QVERIFY(name);
        QCOMPARE(name->text, QStringLiteral("Zoë Becker"));
        QCOMPARE(qRound(name->rect.left() * 100), 10400);
        QCOMPARE(qRound(name->rect.top() * 100), 8300);
        QCOMPARE(qRound(name->rect.width() * 100), 9000);
        QVERIFY(name->autoWidth);
        QCOMPARE(name->alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(name->font.pointSizeF(), 14.0);
        QVERIFY(name->font.bold());
        const CertificateObject* date = find(pages[2], "MemoDatum");
        QCOMPARE(date->text, QStringLiteral("5.6.2012"));
        QCOMPARE(find(pages[0], "MemoLeistung")->text, QStringLiteral("Zeit: 0 s\nFehlerpunkte: 12"));
        QVERIFY(!find(pages[0], "MemoHinweis")->printable);
    }

    // A widening text never wraps a line, on screen at any zoom as on paper. Wider than the page,
    // it stops at the margins and its font shrinks until it fits.
    void widenedNameKeepsOneLineWithinTheMargins_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("zoom");
        struct Name
        {
            const char* row;
            const char* firstName;
            const char* surname;
            bool shrunk;
        };
        const Name names[] = {{"short", "Mia", "Becker", false}, {"umlauts", "Zoë", "Öztürk", false},
            {"umlaut near the end", "Max", "Krüger", false},
            {"45 characters", "Maximiliane-Josephine", "von Hohenzollern-Sigmar", true}};
        struct Device
        {
            const char* row;
            double dpi;
            double zoom;
        };
        const Device devices[] = {{"preview 100 %", 96, 1}, {"preview 75 %", 96, 0.75}, {"preview 150 %", 96, 1.5},
            {"printer 300 dpi", 300, 1}, {"printer 600 dpi", 600, 1}, {"PDF", 1200, 1}};
        for (const Name& name : names) {
            for (const Device& device : devices)
                QTest::addRow("%s, %s", name.row, device.row)
                    << QString::fromUtf8(name.firstName) << QString::fromUtf8(name.surname) << name.shrunk << device.dpi
                    << device.zoom;
        }
    }
    void widenedNameKeepsOneLineWithinTheMargins()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, surname);
        QFETCH(bool, shrunk);
        QFETCH(double, dpi);
        QFETCH(double, zoom);
        // The program's own form with a right margin of 15 mm: the name's box, centred at 149 mm,
        // may reach from 0 to 195 mm.
        QFile file(defaultTemplate());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        QVERIFY(xml.contains("RightMargin=\"0\""));
        xml.replace("RightMargin=\"0\"", "RightMargin=\"15\"");
        QString error;
        const auto document = TemplateDocument::parse(xml, "Urkunde.fr3", &error);
        const auto form = document ? CertificateTemplate::fromDocument(*document, "Urkunde.fr3", &error) : std::nullopt;
        QVERIFY2(form, qPrintable(error));
        QVariantHash rider = pupil(surname);
        rider.insert("Vorname", firstName);
        const auto pages = prepare(*form, {rider});
        QCOMPARE(pages.size(), size_t(1));
        const CertificateObject* name = find(pages[0], "MemoName");
        QVERIFY(name);
        QCOMPARE(name->text, firstName + ' ' + surname);

        // The name's box lies from 83 to 97 mm; a second line would reach below 92 mm.
        const QRectF ink = inkMm(pages[0], dpi, zoom, 80, 105);
        QVERIFY(!ink.isEmpty());
        const QString where = QStringLiteral("ink %1 to %2 mm across, %3 to %4 mm down")
                                  .arg(ink.left())
                                  .arg(ink.right())
                                  .arg(ink.top())
                                  .arg(ink.bottom());
        QVERIFY2(ink.height() < 7, qPrintable(where));
        const double pixel = 25.4 / dpi / zoom;
        QVERIFY2(ink.left() >= -pixel && ink.right() <= 195 + pixel, qPrintable(where));

        const CertificateObject drawn = pages[0].drawn(*name);
        QVERIFY(drawn.rect.left() >= 0 && drawn.rect.right() <= 195 + 1e-9);
        if (shrunk) {
            QCOMPARE(drawn.rect.right(), 195.0);
            QVERIFY(drawn.font.pointSizeF() < name->font.pointSizeF());
            QVERIFY2(ink.right() > 190, qPrintable(where)); // shrunk no further than needed
        } else {
            QCOMPARE(drawn.font.pointSizeF(), name->font.pointSizeF());
            QVERIFY2(qAbs(ink.center().x() - 149) < 0.5, qPrintable(where));
        }
    }

    // Only the lines of a widening text are its own: each starts where the form breaks it.
    void widenedTextKeepsItsLineBreaks()
    {
        const QString file = write("Zeilen.fr3", page("<TfrxMemoView Name=\"Zwei\" Left=\"37.7953\" Top=\"37.7953\" "
                                                      "Width=\"30\" Height=\"80\" AutoWidth=\"True\" Font.Height=\"-16\" "
                                                      "Text=\"Zeile eins&#13;&#10;und Zeile zwei\"/>"));
        QString error;
        const auto form = CertificateTemplate::load(file, &error);
        QVERIFY2(form, qPrintable(error));
        const auto pages = prepare(*form, {pupil("Adler")});
        const QRectF ink = inkMm(pages[0], 300, 1, 5, 40);
        // Two lines of 12 points, the wider one in full from the left edge of the box.
        QVERIFY2(ink.height() > 6 && ink.height() < 10, qPrintable(QString::number(ink.height())));
        QVERIFY2(ink.width() > 25 && qAbs(ink.left() - 10.5) < 0.5, qPrintable(QString::number(ink.width())));
    }

    // The memo stands in a page header, so nothing repeats per participant: two pupils still give
    // one page, and its variables take the values of the first.
    void templateWithoutParticipantBandGivesOnePage()
    {
        const QString file = write("Liste.fr3", page("<TfrxPageHeader Name=\"Kopf\" Top=\"0\" Height=\"40\">"
                                                     "<TfrxMemoView Name=\"Wer\" Left=\"37.7953\" Top=\"3.77953\" Width=\"200\" "
                                                     "Height=\"20\" Text=\"[Teilnehmer.Name]\"/></TfrxPageHeader>",
                                                     "PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" TopMargin=\"20\""));
        QString error;
        const auto form = CertificateTemplate::load(file, &error);
        QVERIFY2(form, qPrintable(error));
        const auto pages = prepare(*form, {pupil("Adler"), pupil("Becker")});
        QCOMPARE(pages.size(), size_t(1));
        const CertificateObject* who = find(pages[0], "Wer");
        QCOMPARE(who->text, QStringLiteral("Adler"));
        QCOMPARE(qRound(who->rect.left()), 20); // the margin and the object's own 10 mm
        // 3.77953 units are 1 mm, added to the top margin of 20 mm.
        QCOMPARE(qRound(who->rect.top()), 21);
    }

private:
    static QByteArray px(double mm) { return QByteArray::number(mm * CertificateTemplate::pixelsPerMm, 'f', 5); }

    // A band of that kind with one text named as the band, `mm` high, at `top` mm.
    static QByteArray band(const QByteArray& kind, const QByteArray& name, double heightMm, double topMm = 0,
        const QByteArray& text = {}, const QByteArray& extra = {})
    {
        return "<" + kind + " Name=\"" + name + "\" Top=\"" + px(topMm) + "\" Height=\"" + px(heightMm) + "\"" + extra
            + "><TfrxMemoView Name=\"" + name + "\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"" + px(heightMm)
            + "\" Text=\"" + (text.isEmpty() ? name : text) + "\"/></" + kind + ">";
    }

    static std::optional<CertificateTemplate> formOf(
        const QByteArray& xml, const QString& name, QStringList* notes = nullptr)
    {
        QString error;
        const auto document = TemplateDocument::parse(xml, name, &error);
        auto form = document ? CertificateTemplate::fromDocument(*document, name, &error, notes) : std::nullopt;
        if (!form)
            qWarning("%s", qPrintable(error));
        return form;
    }

    // The tops (mm) at which the page holds the object of that name, in the page's order.
    static QList<double> topsOf(const CertificatePage& page, const QString& name)
    {
        QList<double> tops;
        for (const CertificateObject& object : page.objects) {
            if (object.name == name)
                tops << qRound(object.rect.top() * 100) / 100.0;
        }
        return tops;
    }

private slots:
    // Around the participants the bands stand as the engine prints them: the title once at the
    // start, header and footer on every page, the summary after the last participant, overlays on
    // every page at their own place, beneath everything or on top.
    void bandsStandAroundTheParticipants_data()
    {
        QTest::addColumn<bool>("titleBeforeHeader");
        QTest::newRow("title above the header") << true;
        QTest::newRow("header above the title") << false;
    }
    void bandsStandAroundTheParticipants()
    {
        QFETCH(bool, titleBeforeHeader);
        // 10 mm margins: the bands run from 10 to 90 mm, the footer takes the last 10.
        const QByteArray xml = page(band("TfrxOverlay", "Wasserzeichen", 20, 30)
                + band("TfrxOverlay", "Stempel", 5, 70, {}, " PrintOnTop=\"True\"")
                + band("TfrxPageFooter", "Fuss", 10, 70)
                + band("TfrxMasterData", "Teilnehmer", 20, 50, "[Teilnehmer.Name]")
                + band("TfrxReportSummary", "Ende", 5, 80) + band("TfrxPageHeader", "Kopf", 5, 10)
                + band("TfrxReportTitle", "Titel", 10, 0),
            "PaperWidth=\"210\" PaperHeight=\"100\" LeftMargin=\"10\" TopMargin=\"10\" RightMargin=\"10\" "
            "BottomMargin=\"10\""
                + QByteArray(titleBeforeHeader ? "" : " TitleBeforeHeader=\"False\""));
        QStringList notes;
        const auto form = formOf(xml, "Baender.fr3", &notes);
        QVERIFY(form);
        QCOMPARE(notes, QStringList());
        const auto pages = prepare(*form, {pupil("A"), pupil("B"), pupil("C"), pupil("D"), pupil("E")});
        QCOMPARE(pages.size(), size_t(2));
        // Page 1: title and header take 15 mm; two participants fit above the footer at 80 mm.
        QCOMPARE(topsOf(pages[0], "Titel"), QList<double>({titleBeforeHeader ? 10.0 : 15.0}));
        QCOMPARE(topsOf(pages[0], "Kopf"), QList<double>({titleBeforeHeader ? 20.0 : 10.0}));
        QCOMPARE(topsOf(pages[0], "Teilnehmer"), QList<double>({25, 45}));
        QCOMPARE(topsOf(pages[1], "Titel"), QList<double>());
        QCOMPARE(topsOf(pages[1], "Kopf"), QList<double>({10}));
        QCOMPARE(topsOf(pages[1], "Teilnehmer"), QList<double>({15, 35, 55}));
        QCOMPARE(find(pages[1], "Teilnehmer")->text, QStringLiteral("C"));
        QCOMPARE(topsOf(pages[0], "Ende"), QList<double>());
        QCOMPARE(topsOf(pages[1], "Ende"), QList<double>({75}));
        for (const CertificatePage& each : pages) {
            QCOMPARE(topsOf(each, "Fuss"), QList<double>({80}));
            QCOMPARE(topsOf(each, "Wasserzeichen"), QList<double>({40}));
            QCOMPARE(each.objects.front().name, QStringLiteral("Wasserzeichen"));
            QCOMPARE(each.objects.back().name, QStringLiteral("Stempel"));
            QCOMPARE(find(each, "Wasserzeichen")->rect.left(), 10.0);
        }
    }

    // A summary that no longer fits goes on a page of its own, with header and footer.
    void summaryThatDoesNotFitOpensAPage()
    {
        const QByteArray xml = page(band("TfrxPageHeader", "Kopf", 10) + band("TfrxMasterData", "Teilnehmer", 40)
                + band("TfrxReportSummary", "Ende", 30) + band("TfrxPageFooter", "Fuss", 10),
            "PaperWidth=\"210\" PaperHeight=\"100\"");
        const auto form = formOf(xml, "Ende.fr3");
        QVERIFY(form);
        const auto pages = prepare(*form, {pupil("A"), pupil("B")});
        QCOMPARE(pages.size(), size_t(2));
        QCOMPARE(topsOf(pages[0], "Teilnehmer"), QList<double>({10, 50}));
        QCOMPARE(topsOf(pages[1], "Ende"), QList<double>({10}));
        QCOMPARE(topsOf(pages[1], "Kopf"), QList<double>({0}));
        QCOMPARE(topsOf(pages[1], "Fuss"), QList<double>({90}));
    }

    // A second page of the form is each certificate's back: front, back, front, back, each back
    // with its participant, whether the back repeats per participant or not; its own paper size.
    void secondPageIsEachCertificatesBack_data()
    {
        QTest::addColumn<bool>("backHasParticipantBand");
        QTest::newRow("back with a participant band") << true;
        QTest::newRow("back without a band") << false;
    }
    void secondPageIsEachCertificatesBack()
    {
        QFETCH(bool, backHasParticipantBand);
        const QByteArray backText
            = "<TfrxMemoView Name=\"Rueckseite\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
              "Text=\"Rückseite für [Teilnehmer.Name]\"/>";
        const QByteArray back = "<TfrxReportPage Name=\"Page2\" PaperWidth=\"148\" PaperHeight=\"210\">"
            + (backHasParticipantBand
                    ? "<TfrxMasterData Name=\"Teilnehmer\" Height=\"" + px(300) + "\">" + backText + "</TfrxMasterData>"
                    : backText)
            + "</TfrxReportPage>";
        QFile file(defaultTemplate());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        xml.replace("</TfrxReportPage>", "</TfrxReportPage>" + back);
        const auto form = formOf(xml, "Beidseitig.fr3");
        QVERIFY(form);
        QCOMPARE(form->pages.size(), size_t(2));
        const auto pages = prepare(*form, {pupil("Adler"), pupil("Becker"), pupil("Cramer")});
        QCOMPARE(pages.size(), size_t(6));
        const QStringList names {"Adler", "Becker", "Cramer"};
        for (int index = 0; index < 3; ++index) {
            const CertificatePage& front = pages[size_t(2 * index)];
            const CertificatePage& reverse = pages[size_t(2 * index + 1)];
            QCOMPARE(front.sizeMm, QSizeF(210, 145));
            QCOMPARE(find(front, "MemoName")->text, "Zoë " + names[index]);
            QVERIFY(!find(front, "Rueckseite"));
            QCOMPARE(reverse.sizeMm, QSizeF(148, 210));
            QCOMPARE(find(reverse, "Rueckseite")->text, "Rückseite für " + names[index]);
            QVERIFY(!find(reverse, "MemoName"));
        }
        QString error;
        const QString pdf = m_folder.filePath("Beidseitig.pdf");
        QVERIFY2(CertificateRenderer::writePdf(pages, pdf, m_folder.path(), "Pedalo", &error), qPrintable(error));
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().count("/Type /Page\n"), 6);
    }

    // Objects inside a group box stand relative to it and are drawn; what the box hides it hides with them.
    void objectsInsideContainersAreDrawn()
    {
        const QByteArray xml = page("<TfrxMasterData Name=\"Teilnehmer\" Top=\"0\" Height=\"" + px(100)
                + "\">"
                  "<TfrxGroupBox Name=\"Box\" Left=\""
                + px(10) + "\" Top=\"" + px(5) + "\" Width=\"" + px(80) + "\" Height=\"" + px(40)
                + "\" Frame.Typ=\"15\">"
                  "<TfrxMemoView Name=\"Drin\" Left=\""
                + px(1) + "\" Top=\"" + px(2) + "\" Width=\"" + px(50) + "\" Height=\"" + px(10)
                + "\" Text=\"[Teilnehmer.Name]\"/>"
                  "<TfrxPanelView Name=\"Innen\" Left=\""
                + px(20) + "\" Top=\"" + px(20)
                + "\">"
                  "<TfrxCheckBoxView Name=\"Haken\" Left=\""
                + px(1) + "\" Top=\"" + px(1) + "\" Width=\"" + px(4) + "\" Height=\"" + px(4)
                + "\"/></TfrxPanelView></TfrxGroupBox>"
                  "<TfrxGroupBox Name=\"Versteckt\" Visible=\"False\"><TfrxMemoView Name=\"Weg\" "
                  "Text=\"x\"/></TfrxGroupBox></TfrxMasterData>",
            "PaperWidth=\"210\" PaperHeight=\"145\" LeftMargin=\"5\" TopMargin=\"5\"");
        QStringList notes;
        const auto form = formOf(xml, "Kasten.fr3", &notes);
        QVERIFY(form);
        QCOMPARE(notes, QStringList());
        const auto pages = prepare(*form, {pupil("Adler")});
        QCOMPARE(pages.size(), size_t(1));
        const CertificateObject* inside = find(pages[0], "Drin");
        QVERIFY(inside);
        QCOMPARE(inside->text, QStringLiteral("Adler"));
        QCOMPARE(qRound(inside->rect.left() * 100), 1600); // margin, box and its own millimetre
        QCOMPARE(qRound(inside->rect.top() * 100), 1200);
        const CertificateObject* tick = find(pages[0], "Haken");
        QVERIFY(tick);
        QCOMPARE(qRound(tick->rect.left() * 100), 3600);
        QCOMPARE(qRound(tick->rect.top() * 100), 3100);
        const CertificateObject* box = find(pages[0], "Box");
        QVERIFY(box);
        QCOMPARE(box->frameSides, 15);
        QVERIFY(!find(pages[0], "Weg"));
    }

    // Each object drawn knows the element it was read from, inside bands and containers and on a
    // second page, so that a change to it can be written to that element.
    void everyObjectLeadsBackToItsElement()
    {
        const QByteArray xml = "<TfrxReport><Datasets/>"
                               "<TfrxReportPage Name=\"Vorne\"><TfrxPageHeader Name=\"Kopf\" Height=\"20\">"
                               "<TfrxMemoView Name=\"A\" Width=\"10\" Height=\"10\"/></TfrxPageHeader>"
                               "<TfrxMemoView Name=\"B\" Width=\"10\" Height=\"10\"/>"
                               "<TfrxGroupBox Name=\"Box\" Width=\"50\" Height=\"50\"><TfrxNote/>"
                               "<TfrxLineView Name=\"C\" Width=\"10\"/></TfrxGroupBox></TfrxReportPage>"
                               "<TfrxReportPage Name=\"Hinten\"><TfrxMemoView Name=\"D\" Width=\"9\" Height=\"9\"/>"
                               "</TfrxReportPage></TfrxReport>";
        QString error;
        const auto document = TemplateDocument::parse(xml, "Pfade.fr3", &error);
        QVERIFY2(document, qPrintable(error));
        const auto form = CertificateTemplate::fromDocument(*document, "Pfade.fr3", &error);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->pages.size(), size_t(2));
        QCOMPARE(form->pages[0].elementIndex, 1);
        QCOMPARE(form->pages[1].elementIndex, 2);
        QCOMPARE(form->pages[0].bands.front().elementIndex, 0);
        const auto pages = prepare(*form, {pupil("Adler")});
        int found = 0;
        for (const CertificatePage& page : pages) {
            for (const CertificateObject& object : page.objects) {
                const TemplateElement* element = &document->root;
                for (const int index : object.elementPath)
                    element = &element->children.at(size_t(index));
                QCOMPARE(element->attribute("Name"), object.name);
                ++found;
            }
        }
        QCOMPARE(found, 5);
        QCOMPARE(find(pages[0], "C")->elementPath, QList<int>({1, 2, 1}));
    }

    // What the program does not draw is named in the note the preview shows, once per kind.
    void kindsNotDrawnAreNoted()
    {
        const QByteArray xml
            = "<TfrxReport><TfrxReportPage Name=\"Page1\">"
              "<TfrxMasterData Name=\"Teilnehmer\" Height=\"100\"><TfrxRichView Name=\"R1\"/>"
              "<TfrxRichView Name=\"R2\"/><TfrxMemoView Name=\"M\" Text=\"x\"><Formats/></TfrxMemoView>"
              "</TfrxMasterData><TfrxChild Name=\"Kind\" Height=\"10\"/>"
              "<TfrxGroupHeader Name=\"Gruppe\" Height=\"10\"/></TfrxReportPage>"
              "<TfrxDialogPage Name=\"Frage\"/><Datasets/></TfrxReport>";
        QStringList notes;
        const auto form = formOf(xml, "Teile.fr3", &notes);
        QVERIFY(form);
        QCOMPARE(notes,
            QStringList("Das Formular \"Teile.fr3\" enthält Teile, die das Programm nicht druckt; sie "
                        "werden weggelassen: TfrxRichView, TfrxChild, TfrxGroupHeader, TfrxDialogPage."));
    }

    // Pictures as the engine stores them: some kinds with their length before the picture, some without.
    void picturesOfEachKindAreRead_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("lengthFirst");
        QTest::newRow("PNG") << QByteArray("TPngImage") << QByteArray("PNG") << false;
        QTest::newRow("JPEG") << QByteArray("TJPEGImage") << QByteArray("JPG") << false;
        QTest::newRow("JPEG with its length") << QByteArray("TJPEGImage") << QByteArray("JPG") << true;
        QTest::newRow("bitmap with its length") << QByteArray("TBitmap") << QByteArray("BMP") << true;
    }
    void picturesOfEachKindAreRead()
    {
        QFETCH(QByteArray, className);
        QFETCH(QByteArray, format);
        QFETCH(bool, lengthFirst);
        QImage image(6, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format.constData()));
        QByteArray data = char(className.size()) + className;
        if (lengthFirst) {
            const quint32 length = quint32(bytes.size());
            for (int shift = 0; shift < 32; shift += 8)
                data += char((length >> shift) & 0xFF);
        }
        data += bytes;
        QStringList notes;
        const auto form = formOf(page("<TfrxPictureView Name=\"Logo\" Width=\"40\" Height=\"20\" Picture.PropData=\""
                                     + data.toHex().toUpper() + "\"/>"),
            "Bild.fr3", &notes);
        QVERIFY(form);
        QCOMPARE(notes, QStringList());
        QCOMPARE(form->pages.front().pageObjects.front().picture.size(), QSize(6, 3));
    }

    // What the form marks as not printable is seen in the preview and never on paper or in a PDF.
    void notPrintableIsOnlyShownOnScreen()
    {
        QString error;
        const auto form = CertificateTemplate::load(defaultTemplate(), &error);
        QVERIFY2(form, qPrintable(error));
        const auto pages = prepare(*form, {pupil("Adler")});
        const double dotsPerMm = 4;
        // Paints the page into an image and counts the clearly red dots in its upper 48 mm, where
        // the notice stands. White paper fails the test for green and black text the one for red,
        // so neither is counted.
        const auto redIn = [&](bool printing) {
            QImage image(QSize(210, 145) * dotsPerMm, QImage::Format_RGB32);
            // A new QImage has undefined content, which could contain red dots by chance.
            image.fill(Qt::white);
            QPainter painter(&image);
            CertificateRenderer::paintPage(painter, pages[0], dotsPerMm, printing);
            // Painting has to be finished before the dots are read.
            painter.end();
            int red = 0;
            for (int y = 0; y < int(48 * dotsPerMm); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100;
            }
            return red;
        };
        // A minimum instead of an exact number, because the edges of the letters differ between
        // fonts and systems.
        QVERIFY(redIn(false) > 100);
        QCOMPARE(redIn(true), 0);
    }

    void pdfHasOnePageEachAndReplacesNothingOnFailure()
    {
        QString error;
        const auto form = CertificateTemplate::load(defaultTemplate(), &error);
        const auto pages = prepare(*form, {pupil("Adler"), pupil("Becker")});
        const QString pdf = m_folder.filePath("Urkunden.pdf");
        QVERIFY2(CertificateRenderer::writePdf(pages, pdf, m_folder.path(), "Pedalo", &error), qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("%PDF"));
        // The character after "Page" keeps the PDF's "/Type /Pages" node out of the count, so 2
        // means one page for each participant.
        QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page\r") + content.count("/Type /Page "), 2);
        // The folder "fehlt" does not exist, so the file cannot be created, and the message must
        // name the intended target.
        QVERIFY(!CertificateRenderer::writePdf(
            pages, m_folder.filePath("fehlt/Urkunden.pdf"), m_folder.path(), "Pedalo", &error));
        QVERIFY2(error.startsWith("Die Datei \"" + QDir::toNativeSeparators(m_folder.filePath("fehlt/Urkunden.pdf"))), qPrintable(error));

        // A tournament's table file is never replaced by certificates, whichever window aims at it.
        QVERIFY(QDir(m_folder.path()).mkpath("Turnier"));
        // The table lies in a folder below the one passed to writePdf as its third argument, as a
        // tournament's own folder would.
        QFile table(m_folder.filePath("Turnier/turnierdaten.dat"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("Tabelle");
        // Closed so that the content is on disk before writePdf is aimed at the file.
        table.close();
        QVERIFY(!CertificateRenderer::writePdf(pages, table.fileName(), m_folder.path(), "Pedalo", &error));
        QVERIFY2(error.contains("gehört zu den Turnierdaten des Programms"), qPrintable(error));
        QVERIFY(table.open(QIODevice::ReadOnly));
        // The refusal has to come before the file is opened for writing, otherwise the content
        // would already be lost.
        QCOMPARE(table.readAll(), QByteArray("Tabelle"));
    }
};

// Painting text and asking for fonts need a GUI application object, which this main function
// creates before the tests run.
QTEST_MAIN(TestCertificateTemplate)
#include "TestCertificateTemplate.moc"
