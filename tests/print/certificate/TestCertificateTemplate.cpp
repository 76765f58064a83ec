/*
 * Follows a certificate template from its file to finished pages, an image and a PDF.
 * TemplateDocument holds the XML tree and can write it back, CertificateTemplate makes typed
 * objects of it, CertificateVariables fills in the bracketed texts, and CertificateRenderer places
 * and paints the result. The helpers supply fixed participants and dates, so expected texts do not
 * depend on the day of the run. Tests that need files put them into one shared temporary folder
 * under names of their own. Load errors are checked by their German text, because that is what the
 * user reads.
 */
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

    // A picture that cannot be decoded must not cost the user the whole form: loading succeeds,
    // the object stays without its image, and a note names it.
    void picturesAreReadOrLeftOutWithANote()
    {
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The picture data is hex text: a byte 9, the nine letters of TPngImage, then the PNG file
        // itself.
        const QByteArray good = (QByteArray("\x09TPngImage") + png).toHex().toUpper();
        // The same beginning, followed by four bytes that are no PNG.
        const QByteArray bad = QByteArray("\x09TPngImage").toHex() + "00112233";
        const QString file = write("Bilder.fr3",
                                   page("<TfrxPictureView Name=\"Logo\" Width=\"40\" Height=\"20\" Picture.PropData=\"" + good
                                        + "\"/><TfrxPictureView Name=\"Kaputt\" Picture.PropData=\"" + bad + "\"/>"));
        QString error;
        QStringList notes;
        const auto form = CertificateTemplate::load(file, &error, &notes);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->pageObjects.size(), size_t(2));
        // This is the size of the image in pixels, not the 40 by 20 of the object that shows it.
        QCOMPARE(form->pageObjects[0].picture.size(), QSize(4, 2));
        QVERIFY(form->pageObjects[1].picture.isNull());
        // The note names the file without its folder, unlike the error for a form that cannot be
        // read.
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
        QCOMPARE(form->pageObjects.size(), size_t(3));
        // Two memos use the missing font, but there is one note. Arial must cause none, whether or
        // not it is installed.
        QCOMPARE(notes.size(), 1);
        // The check stops at the opening quote, because the font used instead depends on the
        // computer.
        QVERIFY2(notes.first().startsWith("Die Schriftart \"Gibtesnicht Grotesk\" des Formulars \"Schriften.fr3\" ist "
                                          "auf diesem Rechner nicht installiert. Statt ihrer wird \""),
                 qPrintable(notes.first()));
    }

    // The band is taller than the page: every participant gets a page of their own, the objects
    // at the millimetres the form gives.
    void defaultTemplateGivesOnePagePerParticipant()
    {
        QString error;
        const auto form = CertificateTemplate::load(defaultTemplate(), &error);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->pageSizeMm, QSizeF(210, 145));
        // The pages follow the order of the participants, so pages[1] belongs to Becker.
        const auto pages = prepare(*form, {pupil("Adler"), pupil("Becker"), pupil("Cramer")});
        QCOMPARE(pages.size(), size_t(3));
        const CertificateObject* name = find(pages[1], "MemoName");
        QVERIFY(name);
        QCOMPARE(name->text, QStringLiteral("Zoë Becker"));
        // Compared in hundredths of a millimetre: 10400 is 104 mm. Rounding absorbs the small
        // error of converting from the template's units.
        QCOMPARE(qRound(name->rect.left() * 100), 10400);
        QCOMPARE(qRound(name->rect.top() * 100), 8300);
        QCOMPARE(qRound(name->rect.width() * 100), 9000);
        QVERIFY(name->autoWidth);
        // The alignment also holds a vertical part, which the mask removes before the comparison.
        QCOMPARE(name->alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(name->font.pointSizeF(), 14.25);
        QVERIFY(name->font.bold());
        const CertificateObject* date = find(pages[2], "MemoDatum");
        QCOMPARE(date->text, QStringLiteral("5.6.2012"));
        // pupil() was called without a time, hence 0 s; the 12 comes from Punkte_Summe.
        QCOMPARE(find(pages[0], "MemoLeistung")->text, QStringLiteral("Zeit: 0 s\nFehlerpunkte: 12"));
        QVERIFY(!find(pages[0], "MemoHinweis")->printable);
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
