#include "TableFixture.h"

#include "data/engine/Connection.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/Session.h"
#include "support/PostgresServer.h"

#include <QDir>

TableDefinition TableFixture::definition()
{
    using Kind = FieldDef::Kind;
    // Computed from two other fields through the getter: Name "Meyer" and Vorname "Anna" give
    // "Meyer, Anna".
    FieldDef nameVorname {QStringLiteral("NameVorname"), Kind::Calculated, 30, false, {}};
    nameVorname.calculate = [](const FieldDef::Getter& value) {
        return QVariant(value(QStringLiteral("Name")).toString() + QStringLiteral(", ")
            + value(QStringLiteral("Vorname")).toString());
    };
    return TableDefinition(QStringLiteral("teilnehmer"),
        {
            {QStringLiteral("Fertig"), Kind::Boolean, 0, false, {}},
            {QStringLiteral("Datum"), Kind::Date, 0, false, {}},
            {QStringLiteral("Nr"), Kind::AutoIncrement, 0, false, {}},
            {QStringLiteral("Gruppe"), Kind::Text, 4, false, {}},
            {QStringLiteral("Name"), Kind::Text, 20, true, {}},
            {QStringLiteral("Vorname"), Kind::Text, 20, true, {}},
            {QStringLiteral("Punkte"), Kind::Integer, 0, false, {}},
            {QStringLiteral("Zeit"), Kind::Float, 0, false, {}},
            nameVorname,
        },
        {
            {QString(), {QStringLiteral("Nr")}, true, true},
            {QStringLiteral("ixName"), {QStringLiteral("Name"), QStringLiteral("Vorname")}},
            {QStringLiteral("ixGruppe"), {QStringLiteral("Gruppe"), QStringLiteral("Name"), QStringLiteral("Vorname")}},
        });
}

// Sets only the locale; the other properties keep their defaults.
TableMaintenance::Properties TableFixture::german()
{
    TableMaintenance::Properties properties;
    properties.locale = TableMaintenance::GermanLocale;
    return properties;
}

QString TableFixture::filePath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("teilnehmer.dat"));
}

// Each row supplies four values in the order of the INSERT's placeholders; the remaining fields
// are not given.
void TableFixture::create(const QString& folder, Session& session, const QList<QVariantList>& rows,
    const TableMaintenance::Properties& properties)
{
    TableMaintenance maintenance(session, folder, QStringLiteral("teilnehmer"));
    maintenance.create(definition(), properties);
    // The maintenance object lives until the function ends, so it has to let go of the table
    // before the connection opens the same file.
    maintenance.release();
    Connection::Options options;
    // The password used for creating the file goes to both the open options and the session.
    options.password = properties.password;
    session.addPassword(properties.password);
    auto connection = Connection::open(filePath(folder), session, options);
    // One transaction holds all rows, so they are committed together.
    connection->begin();
    for (const QVariantList& row : rows)
        connection->exec(
            QStringLiteral("INSERT INTO teilnehmer (Name, Vorname, Gruppe, Punkte) VALUES (?, ?, ?, ?)"), row);
    connection->commit();
}

DatabaseLocation TableFixture::location(Engine engine, const QString& folder)
{
    if (engine == Engine::File)
        return DatabaseLocation::inFolder(folder);
    static int schemas = 0;
    return DatabaseLocation::onServer(
        PostgresServer::shared().connectionString(), QStringLiteral("Turnier Ä-%1").arg(++schemas));
}

void TableFixture::create(const DatabaseLocation& location, Session& session, const QList<QVariantList>& rows)
{
    if (!location.isServer()) {
        create(location.folder, session, rows);
        return;
    }
    {
        TableMaintenance maintenance(session, location, QStringLiteral("teilnehmer"));
        maintenance.create(definition(), german());
    }
    auto connection = open(location, session);
    connection->transaction([&] {
        for (const QVariantList& row : rows)
            connection->exec(
                QStringLiteral("INSERT INTO teilnehmer (Name, Vorname, Gruppe, Punkte) VALUES (?, ?, ?, ?)"), row);
    });
}

std::unique_ptr<Connection> TableFixture::open(
    const DatabaseLocation& location, Session& session, const Connection::Options& options)
{
    if (location.isServer())
        return ServerConnection::open(location.connectionString, location.schema, session, options);
    return Connection::open(filePath(location.folder), session, options);
}
