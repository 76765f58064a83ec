#include "data/ParticipantTable.h"
#include "data/engine/Connection.h"
#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/engine/TableMaintenance.h"
#include "support/PostgresServer.h"
#include "support/TableFixture.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stored fields in the order of the definition, 32 in all. The calculated NameVorname is absent
// because it has no column; tests add it at the end where they compare with the full definition.
const QStringList StoredFields {
    "M0",
    "MFertig",
    "MDruck",
    "Schulnummer",
    "Turnierdatum",
    "Startnummer",
    "Gruppe",
    "Klasse",
    "Name",
    "Vorname",
    "Geschlecht",
    "Jahrgang",
    "Schule",
    "Strasse",
    "PLZ",
    "Ort",
    "Telefon",
    "A1",
    "A2",
    "A3",
    "A4",
    "A5",
    "A6",
    "A7",
    "A8",
    "A9",
    "Zahl",
    "Punkte_Aufgaben",
    "Punkte_FKontrolle",
    "Zeit_Min",
    "Zeit_S",
    "Punkte_Summe",
};

// The schema, settings and rows of a table file, to compare two states of it.
QStringList snapshot(const QString& folder, Session& session)
{
    auto connection = Connection::open(QDir(folder).filePath(ParticipantTable::fileName()), session, {});
    QStringList lines;
    // Sorted by name, so that the comparison does not depend on the order in which tables and
    // indexes were created.
    for (const auto& row :
        connection->select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
        lines.append(row.value(0).toString() + row.value(1).toString() + row.value(2).toString());
    for (const auto& row : connection->select(QStringLiteral("SELECT * FROM engine_meta ORDER BY key")))
        lines.append(row.value(0).toString() + '=' + row.value(1).toString());
    for (const auto& row : connection->select(QStringLiteral("SELECT Startnummer, Name, Zahl FROM turnierdaten")))
        lines.append(row.value(0).toString() + row.value(1).toString() + row.value(2).toString());
    // Kept in the file header, not in a table, so none of the queries above would show a change.
    lines.append(connection->selectValue(QStringLiteral("PRAGMA user_version")).toString());
    return lines;
}

// A table as older program versions wrote it: no field Zahl, binary collation.
void createOldTable(const QString& folder, Session& session, const QString& password = {})
{
    QList<FieldDef> fields;
    for (const FieldDef& field : ParticipantTable::definition().storedFields()) {
        if (field.name != QLatin1String("Zahl"))
            fields.append(field);
    }
    TableMaintenance::Properties properties;
    properties.encrypted = !password.isEmpty();
    properties.password = password;
    TableMaintenance maintenance(session, folder, ParticipantTable::tableName());
    // No indexes are given either, so the ones found after a rebuild were made by it.
    maintenance.create(TableDefinition(ParticipantTable::tableName(), fields, {}), properties);
    maintenance.release();
    Connection::Options options;
    // The password is not passed again, even for an encrypted table; what the two steps share is
    // the folder and the session.
    auto connection = Connection::open(QDir(folder).filePath(ParticipantTable::fileName()), session, options);
    // Zöllner goes in first, so that a later first() by name has to arrive at Ahrens. Startnummer
    // is left to the engine.
    connection->exec(QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, A1) VALUES (?, ?, ?), (?, ?, ?)"),
        {QStringLiteral("Zöllner"), QStringLiteral("Ute"), 2, QStringLiteral("Ahrens"), QStringLiteral("Ole"), 1});
}

} // namespace

class TestParticipantTable : public QObject
{
    Q_OBJECT

private slots:
    // Points the standard locations to test folders, away from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void definitionHasTheFieldsInOrder()
    {
        const TableDefinition& definition = ParticipantTable::definition();
        QCOMPARE(definition.fieldNames(), StoredFields + QStringList {"NameVorname"});
        QStringList required;
        for (const FieldDef& field : definition.fields()) {
            if (field.required)
                required.append(field.name);
        }
        QCOMPARE(required, (QStringList {"Name", "Vorname"}));
        QCOMPARE(definition.primaryKey(), QStringLiteral("Startnummer"));
        QCOMPARE(
            definition.index(QStringLiteral("ixKlasse"))->fieldList(), QStringLiteral("Schule;Klasse;Name;Vorname"));
        QCOMPARE(definition.index(QStringLiteral("ixGruppe"))->fieldList(), QStringLiteral("Gruppe;Name;Vorname"));
    }

    void fieldKinds_data()
    {
        QTest::addColumn<QString>("field");
        // An int rather than the enum, so that QTest can hold and print the value without the type
        // being registered.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        QTest::newRow("MDruck") << "MDruck" << int(FieldDef::Kind::Boolean) << 0;
        QTest::newRow("Turnierdatum") << "Turnierdatum" << int(FieldDef::Kind::Date) << 0;
        QTest::newRow("Gruppe") << "Gruppe" << int(FieldDef::Kind::Text) << 4;
        QTest::newRow("Klasse") << "Klasse" << int(FieldDef::Kind::Text) << 6;
        QTest::newRow("Schule") << "Schule" << int(FieldDef::Kind::Text) << 60;
        QTest::newRow("PLZ") << "PLZ" << int(FieldDef::Kind::Text) << 5;
        QTest::newRow("Zeit_S") << "Zeit_S" << int(FieldDef::Kind::Float) << 0;
        QTest::newRow("NameVorname") << "NameVorname" << int(FieldDef::Kind::Calculated) << 80;
    }

    void fieldKinds()
    {
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(int, length);
        const FieldDef* definition = ParticipantTable::definition().field(field);
        QVERIFY(definition);
        QCOMPARE(int(definition->kind), kind);
        QCOMPARE(definition->length, length);
    }

    void newDatabaseTableWorks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("server") << QStringLiteral("server");
    }

    void newDatabaseTableWorks()
    {
        QFETCH(QString, engine);
        const TableFixture::Engine kind = TableFixture::engine(engine);
        if (kind == TableFixture::Engine::Server)
            QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QTemporaryDir dir;
        Session session;
        const DatabaseLocation location = TableFixture::location(kind, dir.path());
        ParticipantTable::create(location, session);
        {
            TableMaintenance maintenance(session, location, ParticipantTable::tableName());
            QCOMPARE(maintenance.indexNames().size(), 3);
            QCOMPARE(maintenance.properties().locale, TableMaintenance::GermanLocale);
        }
        Database database(session);
        database.setLocation(location);
        Table table(database, ParticipantTable::definition());
        table.open();
        QCOMPARE(table.fieldNames(), StoredFields + QStringList {"NameVorname"});
        for (const char* name : {"Zoller", "Özdemir", "Ober"}) {
            table.append();
            table.setValue(QStringLiteral("Name"), QString::fromUtf8(name));
            table.setValue(QStringLiteral("Vorname"), QStringLiteral("Eva"));
            table.post();
        }
        QCOMPARE(table.value(QStringLiteral("NameVorname")).toString(), QStringLiteral("Ober, Eva"));
        table.setIndexName(QStringLiteral("ixName"));
        table.first();
        QCOMPARE(table.value(QStringLiteral("Name")).toString(), QStringLiteral("Ober"));
        table.next();
        QCOMPARE(table.value(QStringLiteral("Name")).toString(), QStringLiteral("Özdemir"));
        table.insert();
        table.setValue(QStringLiteral("Name"), QStringLiteral("Ohne Vorname"));
        QVERIFY_THROWS_EXCEPTION(EngineError, table.post());
    }

    void rebuildAppendsZahlToAnOldTable()
    {
        QTemporaryDir dir;
        Session session;
        createOldTable(dir.path(), session, QStringLiteral("geheim"));
        Database database(session);
        database.setFolder(dir.path());
        Table table(database, ParticipantTable::definition());
        // The file lacks Zahl, so it does not fit the current definition until it is rebuilt.
        QVERIFY_THROWS_EXCEPTION(EngineError, table.open());
        database.disconnect();

        QVERIFY(ParticipantTable::rebuild(dir.path(), session));
        TableMaintenance maintenance(session, dir.path(), ParticipantTable::tableName());
        QStringList expected = StoredFields;
        expected.removeOne(QStringLiteral("Zahl"));
        // Zahl goes to the end, so the existing columns keep their order; in a new table it stands
        // between A9 and Punkte_Aufgaben.
        QCOMPARE(maintenance.fieldNames(), expected + QStringList {"Zahl"});
        QCOMPARE(maintenance.indexNames(), (QStringList {"ixGruppe", "ixKlasse", "ixName"}));
        QCOMPARE(maintenance.properties().locale, TableMaintenance::GermanLocale);
        // rebuild() was not given the password, yet the rebuilt table has to keep it.
        QCOMPARE(maintenance.properties().password, QStringLiteral("geheim"));
        maintenance.release();

        table.open();
        table.setIndexName(QStringLiteral("ixName"));
        table.first();
        QCOMPARE(table.value(QStringLiteral("NameVorname")).toString(), QStringLiteral("Ahrens, Ole"));
        // Participants from before the field existed get null, not 0.
        QVERIFY(table.value(QStringLiteral("Zahl")).isNull());
        // The other 31 stored fields take positions 0 to 30; in a new table Zahl would be at 26.
        QCOMPARE(table.fieldNames().indexOf(QStringLiteral("Zahl")), 31);
    }

    void rebuildTwiceGivesTheSameTable()
    {
        QTemporaryDir dir;
        Session session;
        createOldTable(dir.path(), session);
        QVERIFY(ParticipantTable::rebuild(dir.path(), session));
        // The state after one rebuild is the reference: a second rebuild and an optimize both
        // report success but must change nothing in it.
        const QStringList once = snapshot(dir.path(), session);
        QVERIFY(ParticipantTable::rebuild(dir.path(), session));
        QCOMPARE(snapshot(dir.path(), session), once);
        QVERIFY(ParticipantTable::optimize(dir.path(), session));
        QCOMPARE(snapshot(dir.path(), session), once);
    }

    void folderWithoutTableIsLeftAlone()
    {
        QTemporaryDir dir;
        Session session;
        QVERIFY(!ParticipantTable::rebuild(dir.path(), session));
        QVERIFY(!ParticipantTable::optimize(dir.path(), session));
        // SQLite by default creates a missing file when it opens one, so a false result alone
        // would not show that nothing was left behind.
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestParticipantTable)
#include "TestParticipantTable.moc"
