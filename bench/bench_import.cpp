// The dBase import of a generated pupil list of 10,000 and 100,000 pupils, into an empty tournament
// and again into the same one (every pupil updated), each beside a raw baseline: the same file
// read with shapelib and the same rows written with plain prepared statements in one transaction.
#include "BenchHarness.h"
#include "BenchPupils.h"
#include "BenchTournament.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "import/DBaseImport.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

#include <shapefil.h>

namespace {

// The raw read: every record's five texts, decoded, handed to `row`.
void readList(const QString& path, const std::function<void(const QStringList&)>& row)
{
    DBFHandle dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
    const int count = DBFGetRecordCount(dbf);
    QStringList values;
    for (int i = 0; i < count; ++i) {
        values.clear();
        for (int field = 0; field < 5; ++field)
            values.append(TextCodec::fromCp850(DBFReadStringAttribute(dbf, i, field)));
        row(values);
    }
    DBFClose(dbf);
}

void plainInserts(const QString& folder, const QString& list)
{
    Session session;
    auto connection = Connection::open(QDir(folder).filePath(ParticipantTable::fileName()), session, {});
    Connection::Statement insert(*connection,
        QStringLiteral("INSERT INTO turnierdaten (Turnierdatum, MFertig, MDruck, Name, Vorname, Klasse, Geschlecht, "
                       "Jahrgang, Gruppe) VALUES ('2026-06-12', 0, 0, ?, ?, ?, ?, ?, ?)"));
    connection->transaction([&] {
        readList(list, [&](const QStringList& v) {
            const QString sex = v[3].compare(QLatin1String("m"), Qt::CaseInsensitive) == 0 ? "M" : "W";
            insert.bindAll({v[0], v[1], v[2], sex, v[4].left(4).toInt(), sex + QStringLiteral(" 2")});
            insert.step();
            insert.reset();
        });
    });
}

void plainUpdates(const QString& folder, const QString& list)
{
    Session session;
    auto connection = Connection::open(QDir(folder).filePath(ParticipantTable::fileName()), session, {});
    QHash<QString, qint64> ids;
    Connection::Statement select(*connection, QStringLiteral("SELECT Startnummer, Name, Vorname FROM turnierdaten"));
    while (select.step())
        ids.insert(select.column(1).toString().toCaseFolded() + QChar(0) + select.column(2).toString().toCaseFolded(),
            select.column(0).toLongLong());
    Connection::Statement update(*connection,
        QStringLiteral("UPDATE turnierdaten SET Name = ?, Vorname = ?, Klasse = ?, Geschlecht = ?, Jahrgang = ?, "
                       "Gruppe = ? WHERE Startnummer = ?"));
    connection->transaction([&] {
        readList(list, [&](const QStringList& v) {
            const QString sex = v[3].compare(QLatin1String("m"), Qt::CaseInsensitive) == 0 ? "M" : "W";
            update.bindAll({v[0], v[1], v[2], sex, v[4].left(4).toInt(), sex + QStringLiteral(" 2"),
                ids.value(v[0].toCaseFolded() + QChar(0) + v[1].toCaseFolded())});
            update.step();
            update.reset();
        });
    });
}

struct Figures
{
    double inserts = 0;
    double updates = 0;
};

struct Measured
{
    Figures raw;
    Figures imported;
};

double timed(const std::function<void()>& work)
{
    return BenchHarness::medianMs(work, 1);
}

// One round on fresh tournaments: the baseline's inserts and updates, then the import's.
std::pair<Figures, Figures> round(const QString& list, int pupils, int number)
{
    const QString suffix = QStringLiteral("%1_%2").arg(pupils).arg(number);
    Figures raw, imported;
    const QString baseline = BenchTournament::create(QStringLiteral("Baseline") + suffix);
    raw.inserts = timed([&] { plainInserts(baseline, list); });
    raw.updates = timed([&] { plainUpdates(baseline, list); });

    BenchTournament::create(QStringLiteral("Import") + suffix);
    programEnvironment().run.databaseName = QStringLiteral("Import") + suffix;
    tournamentData().openDatabase(false);
    DBaseImport importer(tournamentData());
    imported.inserts = timed([&] { importer.importFile(list, DBaseImport::allClasses(), DBaseReader::CodePage::Oem); });
    if (importer.counters().inserted != pupils)
        QTextStream(stdout) << "import inserted only " << importer.counters().inserted << Qt::endl;
    imported.updates = timed([&] { importer.importFile(list, DBaseImport::allClasses(), DBaseReader::CodePage::Oem); });
    if (importer.counters().updated != pupils)
        QTextStream(stdout) << "import updated only " << importer.counters().updated << Qt::endl;
    tournamentData().closeDatabase();
    return {raw, imported};
}

// The median of three rounds, each on fresh tournaments, so that one slow disk flush does not
// decide the figure.
Measured measure(const QString& root, int pupils)
{
    const QString list = BenchPupils::writeDBase(root, pupils);
    std::vector<double> rawInserts, rawUpdates, inserts, updates;
    for (int number = 0; number < 3; ++number) {
        const auto [raw, imported] = round(list, pupils, number);
        rawInserts.push_back(raw.inserts);
        rawUpdates.push_back(raw.updates);
        inserts.push_back(imported.inserts);
        updates.push_back(imported.updates);
    }
    const QString label = QStringLiteral(" (%1 pupils)").arg(pupils);
    const Measured measured {{BenchHarness::median(rawInserts), BenchHarness::median(rawUpdates)},
        {BenchHarness::median(inserts), BenchHarness::median(updates)}};
    BenchHarness::report(QStringLiteral("dBase import into empty tournament") + label, measured.imported.inserts,
        QStringLiteral("shapelib + prepared INSERTs"), measured.raw.inserts, 2.0);
    BenchHarness::report(QStringLiteral("dBase import again, all updates") + label, measured.imported.updates,
        QStringLiteral("shapelib + prepared UPDATEs"), measured.raw.updates, 2.0);
    return measured;
}

// Linear growth: a tenth of the large import against the small one, beside the growth SQLite
// shows by itself in the baseline (deeper trees, longer index pages), so that the ratio is the
// growth the import adds.
void reportGrowth(const QString& name, double small, double large, double rawSmall, double rawLarge)
{
    const double rawGrowth = (rawLarge / 10) / rawSmall;
    QTextStream(stdout) << QStringLiteral("%1: 10,000 pupils %2 ms, per 10,000 of 100,000 %3 ms (x%4); baseline x%5")
                               .arg(name)
                               .arg(small, 0, 'f', 2)
                               .arg(large / 10, 0, 'f', 2)
                               .arg((large / 10) / small, 0, 'f', 2)
                               .arg(rawGrowth, 0, 'f', 2)
                        << Qt::endl;
    BenchHarness::report(name + QStringLiteral(" per 10,000 of 100,000 pupils"), large / 10,
        QStringLiteral("10,000 pupils grown as the baseline grows"), small * rawGrowth, 1.5);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path());
    // One size given on the command line measures only that one (for profiling).
    if (argc > 1) {
        measure(root.path(), QString::fromLocal8Bit(argv[1]).toInt());
        return 0;
    }
    const Measured small = measure(root.path(), 10000);
    const Measured large = measure(root.path(), 100000);
    reportGrowth(QStringLiteral("dBase import"), small.imported.inserts, large.imported.inserts, small.raw.inserts,
        large.raw.inserts);
    reportGrowth(QStringLiteral("dBase update"), small.imported.updates, large.imported.updates, small.raw.updates,
        large.raw.updates);
    return 0;
}
