// The same 100,000 pupils imported from a CSV file and from an Excel file, each beside the dBase
// import of them, and the memory the Excel import holds at its peak, measured in a process of its
// own so that writing the files does not count.
#include "BenchHarness.h"
#include "BenchPupils.h"
#include "BenchTournament.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "import/DBaseImport.h"
#include "import/SheetImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

namespace {
// Every input file is written with this count and timedImport() checks against it; the report
// labels repeat it as text.
constexpr int pupils = 100000;

// "20150314" → "14.03.2015", as a school program writes dates into a CSV file.
QString germanDate(const QString& compact)
{
    return compact.mid(6, 2) + QLatin1Char('.') + compact.mid(4, 2) + QLatin1Char('.') + compact.left(4);
}

QString writeCsv(const QString& folder)
{
    const QString path = folder + QStringLiteral("/schueler.csv");
    // The header names the fields in the order BenchPupils::pupil() delivers them. join() adds no
    // quotes, so no field may contain a semicolon. If the file cannot be opened, the returned path
    // is empty.
    QString text = QStringLiteral("Nachname;Vorname;Klasse;Geschlecht;Geburtsdatum\r\n");
    for (int i = 0; i < pupils; ++i) {
        QStringList pupil = BenchPupils::pupil(i);
        pupil[4] = germanDate(pupil[4]);
        text += pupil.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    return path;
}

// Written as Excel writes it: shared strings, dates as serial numbers in a date format.
QString writeXlsx(const QString& folder)
{
    const QString path = folder + QStringLiteral("/schueler.xlsx");
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Klassenliste");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    const char* header[] = {"Nachname", "Vorname", "Klasse", "Geschlecht", "Geburtsdatum"};
    for (int column = 0; column < 5; ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), header[column], nullptr);
    for (int i = 0; i < pupils; ++i) {
        const QStringList pupil = BenchPupils::pupil(i);
        // Row 0 holds the header, so pupil 0 goes into row 1.
        const lxw_row_t row = lxw_row_t(i + 1);
        for (int column = 0; column < 4; ++column)
            worksheet_write_string(sheet, row, lxw_col_t(column), pupil[column].toUtf8().constData(), nullptr);
        // "20150314" is cut into year 2015, month 3 and day 14, with the time left at midnight;
        // the cell then holds the serial number 42077, which only the format shows as a date.
        lxw_datetime birth = {pupil[4].left(4).toInt(), pupil[4].mid(4, 2).toInt(), pupil[4].mid(6, 2).toInt(), 0, 0, 0};
        worksheet_write_datetime(sheet, row, 4, &birth, dateFormat);
    }
    // Closing is what writes the file, and it also frees the book with its sheet and format, so
    // none of them may be used afterwards.
    workbook_close(book);
    return path;
}

// Numbers the tournaments of this process, so that no import meets the pupils of an earlier one.
// The nine timed imports use Import1 to Import9.
int tournaments = 0;

// One import into a fresh tournament, in ms; `import` returns how many it inserted.
double timedImport(const std::function<int()>& import)
{
    const QString name = QStringLiteral("Import%1").arg(++tournaments);
    BenchTournament::create(name);
    programEnvironment().run.databaseName = name;
    tournamentData().openDatabase(false);
    int inserted = 0;
    // Just one run: a second would import the same pupils into a table that already has them.
    // Repetition is left to medianOfThree(), where each round gets a tournament of its own.
    const double ms = BenchHarness::medianMs([&] { inserted = import(); }, 1);
    tournamentData().closeDatabase();
    // A wrong count is printed but the time is still returned. This is also how a failed import
    // shows up, since sheetImport() then reports 0.
    if (inserted != pupils)
        QTextStream(stdout) << name << " inserted only " << inserted << Qt::endl;
    return ms;
}

double sheetImport(const QString& file)
{
    // Creating the importer and opening the file are part of the measured time.
    return timedImport([&file] {
        SheetImport import(tournamentData());
        if (!import.open(file) || !import.importFile(PupilImport::allClasses()).succeeded())
            return 0;
        return import.counters().inserted;
    });
}

double medianOfThree(const std::function<double()>& round)
{
    return BenchHarness::median({round(), round(), round()});
}


// Run as "--peak FILE": imports FILE once and prints the peak resident size in kB.
int measurePeak(const QString& file)
{
    // The import must be finished before the peak is read. The parent takes the text up to the
    // first space as the peak, so that figure has to stay first in the output.
    const double ms = sheetImport(file);
    QTextStream(stdout) << BenchHarness::peakResidentKb() << ' ' << ms << Qt::endl;
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path());
    // Checked before any file is written, so the child process never carries the memory of
    // building them. It has its own temporary folder and its own tournament counter.
    if (argc == 3 && QByteArray(argv[1]) == "--peak")
        return measurePeak(QString::fromLocal8Bit(argv[2]));
    const QString dbf = BenchPupils::writeDBase(root.path(), pupils);
    const QString csv = writeCsv(root.path());
    const QString xlsx = writeXlsx(root.path());

    QProcess alone;
    // The wait has no time limit and ends before the timed rounds start, so the child does not
    // compete with them. If its output is empty or begins with the message about a wrong count,
    // toLong() yields 0, which is reported as OVER below.
    alone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), xlsx});
    alone.waitForFinished(-1);
    const long peak = QString::fromLocal8Bit(alone.readAllStandardOutput()).split(QLatin1Char(' ')).first().toLong();
    const double fromXlsx = medianOfThree([&] { return sheetImport(xlsx); });
    const double fromCsv = medianOfThree([&] { return sheetImport(csv); });
    const double fromDBase = medianOfThree([&] {
        return timedImport([&dbf] {
            DBaseImport import(tournamentData());
            import.importFile(dbf, DBaseImport::allClasses(), DBaseReader::CodePage::Oem);
            return import.counters().inserted;
        });
    });

    BenchHarness::report(QStringLiteral("CSV import (100,000 pupils)"), fromCsv,
        QStringLiteral("dBase import of the same pupils"), fromDBase, 1.5);
    BenchHarness::report(QStringLiteral("Excel import (100,000 pupils)"), fromXlsx,
        QStringLiteral("dBase import of the same pupils"), fromDBase, 2.5);
    // The limit is compared in kB: a peak of 81,920 prints as 80.0 MB and is OK, while 102,400 is
    // already OVER.
    QTextStream(stdout) << QStringLiteral("Excel import (100,000 pupils), peak resident size of a process doing only "
                                          "it: %1 MB (target under 100 MB) %2")
                               .arg(peak / 1024.0, 0, 'f', 1)
                               .arg(peak > 0 && peak < 100 * 1024 ? QStringLiteral("OK") : QStringLiteral("OVER"))
                        << Qt::endl;
    return 0;
}
