#pragma once

#include "data/engine/DatabaseLocation.h"
#include "data/engine/FieldDef.h"
#include "data/engine/IndexDef.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Connection;
class ServerConnection;
class Session;
class TableDefinition;

// Maintenance of one table file in a database folder, with the file opened exclusively for as
// long as the object lives (or until release). Every operation throws EngineError on failure and
// leaves the file as it was or as far as it got; a rewrite goes to a temporary file first and
// replaces the old one in one rename.
//
// A tournament on a server is its schema there, opened exclusively the same way. What only a file
// has (salvaging a damaged one, a password of its own, another collation) is refused with a
// message saying so; optimizing is the server's VACUUM ANALYZE.
class TableMaintenance
{
public:
    // The table's own properties, kept in its metadata table.
    struct Properties
    {
        int locale = 0; // GermanLocale gives German collation of text; 0 binary
        int userMajorVersion = 1;
        int userMinorVersion = 0;
        bool encrypted = false;
        QString password; // the key when encrypted
        QString description;
    };

    struct RepairResult
    {
        bool damaged = false;
        int rowsSalvaged = 0;
        QString damagedCopy; // where the damaged file was kept
    };

    static constexpr int CurrentFormatVersion = 1;
    // The kind of the work folder inside the database folder in which a new password's file is written.
    static QString passwordWorkKind() { return QStringLiteral("Kennwort"); }
    static constexpr int GermanLocale = 1031;

    TableMaintenance(Session& session, const QString& folder, const QString& tableName);
    TableMaintenance(Session& session, const DatabaseLocation& location, const QString& tableName);
    // The tournaments on the server of `connectionString`, in German order.
    static QStringList serverTournaments(Session& session, const QString& connectionString, const QString& tableName);
    ~TableMaintenance();
    TableMaintenance(const TableMaintenance&) = delete;
    TableMaintenance& operator=(const TableMaintenance&) = delete;

    // The table file, or the server and schema.
    QString filePath() const;
    bool exists();
    // Writes the first records of a table just made, on its connection; false to stop.
    using Filling = std::function<bool(Connection& connection)>;
    // Writes a new, empty table file; an existing file is an error. `fill` then writes into it: on
    // a server inside the one transaction that makes the tournament, in a file before anyone else
    // opens it. When it returns false (false here) or throws, nothing of the table is left.
    bool create(const TableDefinition& definition, const Properties& properties, const Filling& fill = {});

    int formatVersion();
    void upgrade();
    // Checks the file; a damaged one is salvaged row by row into a fresh file, and the damaged
    // file is kept beside it under another name.
    RepairResult repair();

    QStringList fieldNames();
    QStringList indexNames();
    // Appends the field as the last one.
    void addField(const FieldDef& field);
    Properties properties();
    // Locale, versions, description and password, as given. Records and last start number stay.
    void restructure(const Properties& properties);
    void dropAllIndexes();
    void addIndex(const IndexDef& index);
    void optimize();
    // Runs one statement on the rows in one transaction; the number of rows it changed.
    int update(const QString& statement, const QVariantList& params = {});
    void empty();
    // Drops the tournament's schema on the server with everything in it; refused for a file, whose
    // folder goes to the trash instead. The object is released after.
    void dropTournament();
    // Closes the file; the next operation opens it again.
    void release();

private:
    Connection& connection();
    ServerConnection& serverConnection();
    [[noreturn]] void refuseOnServer(const QString& what) const;
    bool createOnServer(const TableDefinition& definition, const Properties& properties, const Filling& fill);
    QString table() const;
    void writeMeta(Connection& connection, const Properties& properties);
    void rebuildWithLocale(int locale);
    void rewriteWithPassword(const QString& password);
    static Properties propertiesOf(Connection& connection);
    RepairResult salvage(Connection& damaged);
    QList<qint64> readableIds(Connection& damaged);
    void replaceFile(const QString& source);

    Session& m_session;
    QString m_folder;
    DatabaseLocation m_location;
    QString m_tableName;
    std::unique_ptr<Connection> m_connection;
};
