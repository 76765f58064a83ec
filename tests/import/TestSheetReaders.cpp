#include "import/CsvReader.h"
#include "import/SheetFile.h"
#include "import/XlsxReader.h"
#include "platform/TextCodec.h"
#include "TestConfig.h"

#include <QDate>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>
#include <zip.h>

namespace {
// What one run of readSheet() found. The error is empty after success; after a failure in the
// middle, the rows read before it are still there.
struct Sheet
{
    QString error;
    QStringList header;
    QList<QStringList> rows;
    // Runs parallel to rows: the entry at the same index is that row's number in the file, counted
    // from 1, so gaps show where empty rows were passed over.
    QList<int> rowNumbers;
};

// Every row to the end, without the empty cells at the end of a row.
Sheet readSheet(const QString& path, const QString& sheetName = QString())
{
    Sheet sheet;
    // Null means that the file could not be opened or has no such sheet; the reason is then
    // already in sheet.error.
    std::unique_ptr<SheetSource> source = SheetFile::open(path, sheetName, &sheet.error);
    if (!source)
        return sheet;
    sheet.header = source->header();
    QStringList cells;
    // Only Step::Row goes round again. A failure first stores its message and then leaves the loop
    // like the normal end does.
    for (;;) {
        const TableSource::Step step = source->next(cells);
        // Taken over now, because the source and its message are gone when the function returns.
        if (step == TableSource::Step::Failed)
            sheet.error = source->errorString();
        if (step != TableSource::Step::Row)
            break;
        // Only empty cells at the end go: "Öztürk", "Zoë", "", "" becomes two cells and a blank
        // row an empty list. An empty cell between others stays, as in "Ohm", "", "2.5".
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        sheet.rows << cells;
        sheet.rowNumbers << source->rowNumber();
    }
    return sheet;
}

// True only if every byte was accepted. The file closes when the function returns, so a reader can
// open it right afterwards.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

using Parts = QList<std::pair<QString, QByteArray>>;

// Packs the parts into a new archive in the order given. libzip only notes them while they are
// added and reads the bytes in zip_close(), so `parts` has to stay alive and unchanged until then.
bool writeZip(const QString& path, const Parts& parts)
{
    int error = 0;
    // ZIP_TRUNCATE empties an archive that is already there. Several test rows use the same file
    // name, and parts of an earlier one would otherwise remain.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // Bound by reference: a copy made for each pass would be destroyed before zip_close() reads
    // its bytes.
    for (const auto& [name, bytes] : parts) {
        // The last argument 0 keeps the buffer in the hands of the QByteArray; libzip neither
        // copies nor frees it.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
            // zip_file_add() takes over the source only if it succeeds, so after a failure it is
            // freed here. zip_source_free() accepts null, which covers the case that no source was
            // created. zip_discard() then drops the archive without writing it.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The archive is written here, so a full disk or an unreadable buffer shows only in this
    // result.
    return zip_close(archive) == 0;
}

// The least an Excel workbook needs, with `rows` as its sheet's rows.
Parts workbook(const QByteArray& rows, const QByteArray& sharedStrings = QByteArray())
{
    // The reader has to follow a chain: the workbook names the sheet with the id rId1, and the
    // relationships lead from that id to worksheets/sheet1.xml, relative to xl/. The sheet must
    // stay the third part, because the test for a missing sheet keeps only the first two.
    Parts parts = {
        {"xl/workbook.xml",
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
            "<sheet name=\"Tabelle1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
                + "</sheetData></worksheet>"}};
    // Without shared strings the part is absent altogether, so plain workbooks also check that a
    // reader can do without it.
    if (!sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml",
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sharedStrings + "</sst>"});
    return parts;
}

// The cells carry no reference of their own, so their column follows from their order. The texts
// go into the XML unescaped and must not contain characters such as < or &.
QByteArray inlineRow(int row, const QList<QByteArray>& texts)
{
    QByteArray xml = "<row r=\"" + QByteArray::number(row) + "\">";
    for (const QByteArray& text : texts)
        xml += "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    return xml + "</row>";
}

// Takes row 1, so data rows added behind it start at 2.
const QByteArray headerRow = inlineRow(1, {"Name", "Vorname"});

// `text` inside `depth` elements, each in the one before.
QByteArray nested(int depth, const QByteArray& text = "x")
{
    QByteArray xml;
    xml.reserve(depth * 7 + text.size());
    for (int i = 0; i < depth; ++i)
        xml += "<b>";
    xml += text;
    for (int i = 0; i < depth; ++i)
        xml += "</b>";
    return xml;
}

// An OpenDocument spreadsheet with `rows` as its first table's rows.
Parts spreadsheet(const QByteArray& rows, const QByteArray& mimeType = "application/vnd.oasis.opendocument.spreadsheet")
{
    // The mimetype part stands first, as the OpenDocument format wants it. Passing another type
    // turns the same content into a file that claims to be something else.
    return {{"mimetype", mimeType},
        {"content.xml",
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
            "<table:table table:name=\"Tabelle1\">"
                + rows + "</table:table></office:spreadsheet></office:body></office:document-content>"}};
}

// The attributes are put directly behind the element name, so they have to begin with a space, as
// in " table:number-rows-repeated=\"2\"".
QByteArray odsRow(const QList<QByteArray>& texts, const QByteArray& attributes = QByteArray())
{
    QByteArray xml = "<table:table-row" + attributes + ">";
    for (const QByteArray& text : texts)
        xml += "<table:table-cell office:value-type=\"string\"><text:p>" + text + "</text:p></table:table-cell>";
    return xml + "</table:table-row>";
}
} // namespace

class TestSheetReaders : public QObject
{
    Q_OBJECT

private:
    // Removed with its content when the test object is destroyed. Test rows that use the same file
    // name overwrite each other's file.
    QTemporaryDir m_dir;

    QString file(const QString& name) const { return m_dir.filePath(name); }
    static QString fixture(const char* name) { return QStringLiteral(PEDALO_TEST_DATA_DIR "/") + name; }

private slots:
    // What school programs and spreadsheets write: each encoding with each separator.
    void csvEncodingsAndSeparators_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("separator");
        // Four encodings times three separators make twelve runs. A tab would be invisible in the
        // name of a run, so it is written as "Tab".
        for (const char* encoding : {"UTF-8", "UTF-8 mit BOM", "Windows-1252", "UTF-16"})
            for (const char* separator : {";", ",", "\t"})
                QTest::addRow("%s, %s", encoding, separator[0] == '\t' ? "Tab" : separator)
                    << QString::fromLatin1(encoding) << QString::fromLatin1(separator);
    }

    void csvEncodingsAndSeparators()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, separator);
        // The last column holds the hard cases: doubled quotes that stand for one, the separator
        // inside quotes, and a line break inside quotes. The last row ends in two empty fields.
        const QString text = QStringList({"Nachname", "Vorname", "Klasse", "Bemerkung"}).join(separator) + "\r\n"
            + QStringList({"Müller", "Jörg", "4a", "\"sagt \"\"Grüß Gott\"\"" + separator + " gern\""}).join(separator)
            + "\r\n" + QStringList({"Weiß", "Änne", "4b", "\"zwei\r\nZeilen\""}).join(separator) + "\r\n"
            + QStringList({"Öztürk", "Zoë", "", ""}).join(separator) + "\r\n";
        // UTF-16 passes through the UTF-8 branch first and is replaced as a whole further below.
        QByteArray bytes = encoding == "Windows-1252" ? TextCodec::toWindows1252(text) : text.toUtf8();
        if (encoding == "UTF-8 mit BOM")
            bytes.prepend("\xEF\xBB\xBF");
        // FF FE is the byte order mark of little-endian UTF-16, and the encoder has to match it.
        if (encoding == "UTF-16")
            bytes = QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE)(text);
        const QString path = file("liste.csv");
        QVERIFY(writeFile(path, bytes));
        const Sheet sheet = readSheet(path);
        QCOMPARE(sheet.error, QString());
        QCOMPARE(sheet.header, QStringList({"Nachname", "Vorname", "Klasse", "Bemerkung"}));
        QCOMPARE(sheet.rows,
            QList<QStringList>({{"Müller", "Jörg", "4a", "sagt \"Grüß Gott\"" + separator + " gern"},
                {"Weiß", "Änne", "4b", "zwei\r\nZeilen"}, {"Öztürk", "Zoë"}}));
        // Rows are counted, not lines of text: the Weiß row spans two lines because of its quoted
        // break, and the row after it is still number 4.
        QCOMPARE(sheet.rowNumbers, QList<int>({2, 3, 4}));
    }

    void csvTitleLineAndBlankLines()
    {
        const QString path = file("titel.csv");
        QVERIFY(writeFile(path, "Klassenliste 4a\n\nName;Vorname\nKraus;Eva\n\n;\nLenz;Tom"));
        const Sheet sheet = readSheet(path);
        QCOMPARE(sheet.header, QStringList({"Name", "Vorname"}));
        // Both blank lines after the header arrive as empty rows, so a caller can count them; the
        // title and the blank line before the header do not appear.
        QCOMPARE(sheet.rows, QList<QStringList>({{"Kraus", "Eva"}, {}, {}, {"Lenz", "Tom"}}));
        QCOMPARE(sheet.rowNumbers, QList<int>({4, 5, 6, 7}));
    }

    // Files LibreOffice wrote: a title merged over the columns above the header, dates in both
    // of Excel's day counts, a class stored as a number, two empty rows.
    void libreOfficeFiles_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("xlsx") << "klassenliste_libreoffice.xlsx";
        QTest::newRow("xlsx, 1904") << "klassenliste_libreoffice_1904.xlsx";
        QTest::newRow("ods") << "klassenliste_libreoffice.ods";
    }

    void libreOfficeFiles()
    {
        QFETCH(QString, fileName);
        const Sheet sheet = readSheet(fixture(qPrintable(fileName)));
        QCOMPARE(sheet.error, QString());
        QCOMPARE(sheet.header, QStringList({"Familienname", "Rufname", "Geb.-Datum", "m/w/d", "Lerngruppe"}));
        // Dates arrive as year-month-day whatever the format of the cell, and the class stored as
        // a number reads "4", without decimals.
        QCOMPARE(sheet.rows,
            QList<QStringList>({{"Müller", "Jörg", "2015-03-14", "m", "4a"}, {"Weiß", "Änne", "2014-12-01", "w", "4a"},
                {"Öztürk", "Zoë Marie", "2015-07-30", "w", "4"}}));
        // The title takes row 1 and the header row 2. The empty rows 5 and 6 are passed over, but
        // the numbering goes on, so the third pupil keeps row 7.
        QCOMPARE(sheet.rowNumbers, QList<int>({3, 4, 7}));
    }

    // The second sheet, chosen by name: "Schüler" merged over two columns, "Geburtstag" merged
    // down over the second header line.
    void namedSheetWithMergedHeader_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("xlsx") << "klassenliste_libreoffice.xlsx";
        QTest::newRow("ods") << "klassenliste_libreoffice.ods";
    }

    void namedSheetWithMergedHeader()
    {
        QFETCH(QString, fileName);
        // The sheet is called "Gruppe"; the small g checks that capitals do not matter when a
        // sheet is chosen by name.
        const Sheet sheet = readSheet(fixture(qPrintable(fileName)), "gruppe");
        QCOMPARE(sheet.error, QString());
        // A merged cell counts for each column it covers, so "Schüler" is put before both "Name"
        // and "Vorname". "Geburtstag" covers both header lines and still appears once. With two
        // header lines the data starts at row 3.
        QCOMPARE(sheet.header, QStringList({"Schüler Name", "Schüler Vorname", "Geburtstag", "Klasse"}));
        QCOMPARE(sheet.rows, QList<QStringList>({{"Groß", "Lüdger", "2016-02-29", "3b"}}));
        QCOMPARE(sheet.rowNumbers, QList<int>({3}));
        // An unknown name is an error that quotes the name; the reader does not fall back to the
        // first sheet.
        QCOMPARE(readSheet(fixture(qPrintable(fileName)), "Fehlt").error.contains("\"Fehlt\""), true);
    }

    // libxlsxwriter keeps texts in the shared strings, or inline in its constant-memory mode.
    void libxlsxwriterFiles_data()
    {
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }

    void libxlsxwriterFiles()
    {
        QFETCH(bool, constantMemory);
        // The C library wants the path as bytes in the file system's encoding. The variable keeps
        // these bytes alive for the calls below.
        const QByteArray path = QFile::encodeName(file("xlsxwriter.xlsx"));
        lxw_workbook_options options = {};
        // In constant-memory mode a row is written out as soon as a later one begins, so the cells
        // below have to be filled row by row from top to bottom.
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Schüler");
        lxw_format* dateFormat = workbook_add_format(book);
        // A workbook stores a date as a plain number. Only this format tells the reader that the
        // cell in column 2 is a date.
        format_set_num_format(dateFormat, "dd.mm.yyyy");
        const char* header[] = {"Name", "Vorname", "Geburtsdatum", "Klasse", "Geschlecht"};
        for (int column = 0; column < 5; ++column)
            worksheet_write_string(sheet, 0, lxw_col_t(column), header[column], nullptr);
        lxw_datetime birth = {2015, 3, 14, 0, 0, 0};
        worksheet_write_string(sheet, 1, 0, "Käßmann", nullptr);
        worksheet_write_string(sheet, 1, 1, "Lëa", nullptr);
        worksheet_write_datetime(sheet, 1, 2, &birth, dateFormat);
        worksheet_write_number(sheet, 1, 3, 4, nullptr);
        worksheet_write_string(sheet, 1, 4, "weiblich", nullptr);
        // The library counts rows from 0, so index 3 is row 4 of the sheet. Index 2 is left out on
        // purpose and row 3 does not exist in the file.
        worksheet_write_string(sheet, 3, 0, "Ohm", nullptr);
        // A number without a date format stays a number, even under the header Geburtsdatum.
        // Column 1 is not written and has to arrive as an empty cell between the two.
        worksheet_write_number(sheet, 3, 2, 2.5, nullptr);
        // Writes the file and frees the book together with its sheet and format, so none of these
        // pointers may be used afterwards.
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);
        const Sheet read = readSheet(file("xlsxwriter.xlsx"));
        QCOMPARE(read.error, QString());
        QCOMPARE(read.header, QStringList({"Name", "Vorname", "Geburtsdatum", "Klasse", "Geschlecht"}));
        QCOMPARE(read.rows,
            QList<QStringList>({{"Käßmann", "Lëa", "2015-03-14", "4", "weiblich"}, {"Ohm", "", "2.5"}}));
        QCOMPARE(read.rowNumbers, QList<int>({2, 4}));
    }

    void serialDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("system1904");
        QTest::addColumn<QDate>("date");
        QTest::newRow("first day") << 1.0 << false << QDate(1900, 1, 1);
        QTest::newRow("before the day that never was") << 59.0 << false << QDate(1900, 2, 28);
        // Excel's 1900 count includes a 29 February 1900 that the calendar does not have. Number
        // 60 therefore has no date, and from 61 on the count is one day ahead of the days that
        // really passed.
        QTest::newRow("29.02.1900 never was") << 60.0 << false << QDate();
        QTest::newRow("after it") << 61.0 << false << QDate(1900, 3, 1);
        // The fraction is the time of day, .75 being 18:00, and is dropped without rounding up to
        // the next day.
        QTest::newRow("with a time") << 42077.75 << false << QDate(2015, 3, 14);
        // The 1900 count starts at 1, so 0 is no date; in the 1904 count further below, 0 is the
        // first day.
        QTest::newRow("zero") << 0.0 << false << QDate();
        QTest::newRow("negative") << -3.0 << false << QDate();
        QTest::newRow("1904: its first day") << 0.0 << true << QDate(1904, 1, 1);
        // The same day as 42077 in the 1900 count: the two systems lie 1462 days apart, and 42077
        // - 1462 = 40615.
        QTest::newRow("1904") << 40615.0 << true << QDate(2015, 3, 14);
        // 31.12.9999 has the number 2958465, the last one Excel knows as a date; 3000000 lies
        // behind it.
        QTest::newRow("beyond 9999") << 3e6 << false << QDate();
    }

    void serialDates()
    {
        QFETCH(double, serial);
        QFETCH(bool, system1904);
        QFETCH(QDate, date);
        QCOMPARE(XlsxReader::serialDate(serial, system1904), date);
    }

    void dateFormats_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        // Built-in formats come without a code, so the id alone has to decide. Own formats start
        // at 164 and are judged by their code.
        QTest::newRow("built-in date") << 14 << "" << true;
        QTest::newRow("built-in number") << 2 << "" << false;
        QTest::newRow("built-in time") << 20 << "" << false;
        QTest::newRow("own date") << 164 << "dd/mm/yyyy" << true;
        // The bracket in front names the language and is not part of the pattern; capitals count
        // like small letters.
        QTest::newRow("own German date") << 165 << "[$-407]DD.MM.YYYY" << true;
        // The d and the y in "days" are quoted text, not day and year.
        QTest::newRow("days in quotes") << 166 << "0 \"days\"" << false;
        // An m alone does not make a date, as it stands for minutes here.
        QTest::newRow("time") << 167 << "hh:mm" << false;
        // The d of "Red" stands in brackets and must not be taken for a day.
        QTest::newRow("colour only") << 168 << "[Red]0.00" << false;
    }

    void dateFormats()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(bool, date);
        QCOMPARE(XlsxReader::isDateFormat(id, code), date);
    }

    // An empty formatted row repeated a million times is skipped at once, not expanded.
    // Rich text: the runs joined, the phonetic hints left out, text in elements within a run kept.
    void xlsxTextsAreJoined_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QByteArray>("text"); // the content of <si> or <is>
        QTest::addColumn<QString>("cell");

        const QByteArray runs = "<r><t>Kr</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">aus </t></r>"
                                "<rPh sb=\"0\" eb=\"1\"><t>kurausu</t></rPh><r><t>&amp;Co</t></r>";
        const QByteArray deepButAllowed = "<t>" + nested(SheetSource::maxNesting - 2, "Lenz") + "</t>";
        for (const bool shared : {true, false}) {
            const char* kind = shared ? "shared" : "inline";
            QTest::addRow("%s: runs and phonetic hint", kind) << shared << runs << "Kraus &Co";
            QTest::addRow("%s: element within the text", kind)
                << shared << QByteArray("<t>Kr<x>au</x>s</t>") << "Kraus";
            QTest::addRow("%s: nested up to the limit", kind) << shared << deepButAllowed << "Lenz";
        }
    }

    void xlsxTextsAreJoined()
    {
        QFETCH(bool, shared);
        QFETCH(QByteArray, text);
        QFETCH(QString, cell);
        const QString path = file(QStringLiteral("texte.xlsx"));
        const QByteArray row = shared
            ? "<row r=\"2\"><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>Eva</t></is></c></row>"
            : "<row r=\"2\"><c t=\"inlineStr\"><is>" + text
                + "</is></c><c t=\"inlineStr\"><is><t>Eva</t></is></c></row>";
        QVERIFY(writeZip(path, workbook(headerRow + row, shared ? "<si>" + text + "</si>" : QByteArray())));
        const Sheet sheet = readSheet(path);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        QCOMPARE(sheet.rows, QList<QStringList>({{cell, "Eva"}}));
    }

    // An empty formatted row repeated a million times is skipped at once, not expanded.
    void odsRepeatsAreCounted()
    {
        const QString path = file("wiederholt.ods");
        // Written out, the repeated row would be over a million rows of 16384 cells each. The last
        // row is repeated too but has content, so it must arrive twice.
        QVERIFY(writeZip(path,
            spreadsheet(odsRow({"Name", "Vorname"})
                + "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
                  "table:number-columns-repeated=\"16384\"/></table:table-row>"
                + odsRow({"Kraus", "Eva"}) + odsRow({"Lenz", "Tom"}, " table:number-rows-repeated=\"2\""))));
        const Sheet sheet = readSheet(path);
        QCOMPARE(sheet.error, QString());
        QCOMPARE(sheet.rows, QList<QStringList>({{"Kraus", "Eva"}, {"Lenz", "Tom"}, {"Lenz", "Tom"}}));
        // The header is row 1 and the repeated row covers rows 2 to 1048001, so Kraus stands in
        // 1048002. The two Lenz rows get a number each.
        QCOMPARE(sheet.rowNumbers, QList<int>({1048002, 1048003, 1048004}));
    }

    // A file that is broken or made to harm: a German message that names the row or the part.
    void brokenFilesAreRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Parts>("parts"); // a zip archive of these, or the bytes of the one part named ""
        QTest::addColumn<QString>("message"); // the start of the message

        const QByteArray bigText(1024 * 1024 + 1, 'x');
        QTest::newRow("csv: no text") << "liste.csv" << Parts {{"", QByteArray("PK\x03\x04\0\0", 6)}}
                                      << "Die Datei ist keine CSV-Datei: Sie enthält Binärdaten.";
        QTest::newRow("csv: quote left open") << "liste.csv" << Parts {{"", "Name;Vorname\nKraus;Eva\nLenz;\"Tom\n"}}
                                              << "Zeile 3: Ein Anführungszeichen wird bis zum Ende der Datei nicht "
                                                 "geschlossen.";
        QTest::newRow("csv: separators mixed") << "liste.csv" << Parts {{"", "Name;Vorname\nKraus;Eva\nLenz,Tom\n"}}
                                               << "Zeile 3: Die Zeile trennt ihre Felder anders als die Kopfzeile.";
        QTest::newRow("csv: cell of 1 MB") << "liste.csv" << Parts {{"", "Name;Vorname\nKraus;" + bigText + "\n"}}
                                           << "Zeile 2, Spalte B: Die Zelle ist größer als 1 MB.";
        QByteArray manyRows = "Name;Vorname\n";
        for (int row = 0; row < 100001; ++row)
            manyRows += "a;b\n";
        QTest::newRow("csv: too many rows") << "liste.csv" << Parts {{"", manyRows}}
                                            << "Zeile 100002: Die Tabelle hat mehr als 100000 Zeilen.";
        QTest::newRow("xlsx: no zip") << "liste.xlsx" << Parts {{"", "Name;Vorname\n"}}
                                      << "Die Datei ist kein Zip-Archiv, wie es Excel- und OpenDocument-Dateien sind.";
        QTest::newRow("xlsx: an ods") << "liste.xlsx" << spreadsheet(odsRow({"Name", "Vorname"}))
                                      << "Die Datei ist keine Excel-Arbeitsmappe: Der Teil xl/workbook.xml fehlt.";
        QTest::newRow("xlsx: sheet missing")
            << "liste.xlsx" << Parts {workbook("").mid(0, 2)} << "Der Teil xl/worksheets/sheet1.xml fehlt in der Datei.";
        QTest::newRow("xlsx: zip bomb") << "liste.xlsx"
                                        << workbook(headerRow + QByteArray(201 * 1024 * 1024, ' '))
                                        << "Der Teil xl/worksheets/sheet1.xml der Datei ist ausgepackt größer als 200 MB.";
        QTest::newRow("xlsx: broken XML")
            << "liste.xlsx" << workbook(headerRow + inlineRow(2, {"Kraus", "Eva"}) + "<row r=\"3\"><c><v>1</c></row>")
            << "Der Teil xl/worksheets/sheet1.xml der Datei ist beschädigt (bei Zeile 3 der Tabelle): ";
        QTest::newRow("xlsx: cell of 1 MB") << "liste.xlsx" << workbook(headerRow + inlineRow(2, {"Kraus", bigText}))
                                            << "Zeile 2, Spalte B: Die Zelle ist größer als 1 MB.";
        QTest::newRow("xlsx: shared text of 1 MB")
            << "liste.xlsx" << workbook(headerRow, "<si><t>" + bigText + "</t></si>")
            << "Der Teil xl/sharedStrings.xml der Datei enthält einen Text größer als 1 MB.";
        QTest::newRow("xlsx: shared text missing")
            << "liste.xlsx" << workbook(headerRow + "<row r=\"2\"><c t=\"s\"><v>7</v></c></row>", "<si><t>a</t></si>")
            << "Zeile 2, Spalte A: Die Zelle verweist auf einen Text, den es nicht gibt.";
        QTest::newRow("xlsx: rows backwards")
            << "liste.xlsx" << workbook(headerRow + inlineRow(5, {"Kraus", "Eva"}) + inlineRow(4, {"Lenz", "Tom"}))
            << "Der Teil xl/worksheets/sheet1.xml der Datei ist beschädigt: Nach Zeile 5 folgt die Zeilennummer \"4\".";
        QTest::newRow("xlsx: cell outside the sheet")
            << "liste.xlsx" << workbook(headerRow + "<row r=\"2\"><c r=\"ZZZZ2\" t=\"inlineStr\"><is><t>a</t></is></c></row>")
            << "Zeile 2: Die Zelle \"ZZZZ2\" liegt außerhalb ihrer Zeile oder des Blatts.";
        QTest::newRow("ods: a text document")
            << "liste.ods" << spreadsheet(odsRow({"Name", "Vorname"}), "application/vnd.oasis.opendocument.text")
            << "Die Datei ist keine OpenDocument-Tabelle.";
        QTest::newRow("ods: row repeated too often")
            << "liste.ods" << spreadsheet(odsRow({"Name", "Vorname"}) + odsRow({"Kraus", "Eva"}, " table:number-rows-repeated=\"200000\""))
            << "Zeile 2: Die Zeile wiederholt sich 200000-mal.";
        QTest::newRow("ods: broken XML") << "liste.ods" << spreadsheet(odsRow({"Name", "Vorname"}) + "<table:table-row>")
                                         << "Der Teil content.xml der Datei ist beschädigt (bei Zeile 1 der Tabelle): ";
        const QByteArray deep = nested(100000);
        QTest::newRow("xlsx: shared text nested deep")
            << "liste.xlsx" << workbook(headerRow, "<si><t>" + deep + "</t></si>")
            << "Der Teil xl/sharedStrings.xml der Datei ist beschädigt: Seine Elemente sind tiefer als 100 Ebenen "
               "verschachtelt.";
        QTest::newRow("xlsx: inline text nested deep")
            << "liste.xlsx"
            << workbook(headerRow + "<row r=\"2\"><c t=\"inlineStr\"><is><t>" + deep + "</t></is></c></row>")
            << "Der Teil xl/worksheets/sheet1.xml der Datei ist beschädigt: Seine Elemente sind tiefer als 100 Ebenen "
               "verschachtelt.";
        QTest::newRow("ods: text nested deep")
            << "liste.ods"
            << spreadsheet(odsRow({"Name", "Vorname"}) + odsRow({"Kraus", "<text:span>" + deep + "</text:span>"}))
            << "Der Teil content.xml der Datei ist beschädigt: Seine Elemente sind tiefer als 100 Ebenen "
               "verschachtelt.";
        const QByteArray longValue(SheetSource::maxTokenBytes + 1, 'x');
        Parts longAttribute = workbook(headerRow);
        longAttribute[0].second.replace("name=\"Tabelle1\"", "name=\"Tabelle1\" x=\"" + longValue + "\"");
        QTest::newRow("xlsx: attribute of 8 MB")
            << "liste.xlsx" << longAttribute
            << "Der Teil xl/workbook.xml der Datei enthält einen Text oder ein Attribut länger als 8 MB.";
        QTest::newRow("xlsx: value of 8 MB")
            << "liste.xlsx" << workbook(headerRow + "<row r=\"2\"><c><v>" + longValue + "</v></c></row>")
            << "Der Teil xl/worksheets/sheet1.xml der Datei enthält einen Text oder ein Attribut länger als 8 MB.";
        QTest::newRow("ods: attribute of 8 MB")
            << "liste.ods"
            << spreadsheet(odsRow({"Name", "Vorname"}) + odsRow({"Kraus"}, " table:style-name=\"" + longValue + "\""))
            << "Der Teil content.xml der Datei enthält einen Text oder ein Attribut länger als 8 MB.";
        QTest::newRow("csv: too many columns")
            << "liste.csv" << Parts {{"", "Name;Vorname\n" + QByteArray(20 * 1024 * 1024, ';') + "\n"}}
            << "Die Zeile 2 hat mehr als 16384 Spalten.";
        const QByteArray longCell(SheetSource::maxLineChars / 2, 'x');
        QTest::newRow("csv: line too long")
            << "liste.csv" << Parts {{"", "Name;Vorname\n" + longCell + ";" + longCell + ";x\n"}}
            << "Die Zeile 2 ist länger als 2000000 Zeichen.";
        QTest::newRow("csv: quoted line breaks too long")
            << "liste.csv"
            << Parts {{"", "Name;Vorname\nKraus;\"" + QByteArray(1000000, '\n') + "\";\"" + longCell + "\"\n"}}
            << "Die Zeile 2 ist länger als 2000000 Zeichen.";
        QTest::newRow("xlsx: XML cut short")
            << "liste.xlsx"
            << workbook(headerRow + inlineRow(2, {"Kraus", "Eva"})).mid(0, 2)
                + Parts {{"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + headerRow + "<row r=\"2\">"}}
            << "Der Teil xl/worksheets/sheet1.xml der Datei ist beschädigt (bei Zeile 2 der Tabelle): Die Daten enden "
               "mitten im XML.";
        QTest::newRow("xlsx: text expected")
            << "liste.xlsx" << workbook(headerRow + "<row r=\"2\"><c><v>1<b/></v></c></row>")
            << "Der Teil xl/worksheets/sheet1.xml der Datei ist beschädigt (bei Zeile 2 der Tabelle): Wo Text stehen "
               "muss, steht ein Element.";
        QTest::newRow("ods: tags crossed")
            << "liste.ods" << spreadsheet(odsRow({"Name", "Vorname"}) + "<table:table-row></table:table>")
            << "Der Teil content.xml der Datei ist beschädigt (bei Zeile 1 der Tabelle): Ein Element wird mit einem "
               "anderen Namen geschlossen, als es geöffnet wurde.";
        QTest::newRow("unknown kind") << "liste.pdf" << Parts {{"", "%PDF"}}
                                      << "Dateien der Art \".pdf\" können nicht eingelesen werden.";
    }

    void missingFilesAreToldInGerman_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("csv") << "fehlt.csv";
        QTest::newRow("xlsx") << "fehlt.xlsx";
        QTest::newRow("ods") << "fehlt.ods";
    }

    void missingFilesAreToldInGerman()
    {
        QFETCH(QString, fileName);
        QCOMPARE(readSheet(file(fileName)).error,
            "Die Datei kann nicht geöffnet werden: Die Datei oder der Ordner ist nicht vorhanden.");
    }

    void brokenFilesAreRefused()
    {
        QFETCH(QString, fileName);
        QFETCH(Parts, parts);
        QFETCH(QString, message);
        const QString path = file(fileName);
        // A single part without a name stands for a plain file; anything else is packed into an
        // archive.
        if (parts.size() == 1 && parts.first().first.isEmpty())
            QVERIFY(writeFile(path, parts.first().second));
        else
            QVERIFY(writeZip(path, parts));
        const QString error = readSheet(path).error;
        // Only the start is compared, since some messages end in the parser's own words. A file
        // read without an error fails here too, because an empty text does not start with the
        // message.
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }
};

// The readers need no widgets, so a core application is enough to run these tests.
QTEST_GUILESS_MAIN(TestSheetReaders)
#include "TestSheetReaders.moc"
