#pragma once

#include "data/engine/Database.h"
#include "data/engine/Query.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"

#include <QStringList>

// The data module: the participant table tbDaten with its events, the shared query Qy, opening
// and closing the current tournament database, the German messages for engine errors, and the
// distinct classes, schools and groups of the open database.
class TdmData
{
    // Declared first: the table and the query are built on them.
    Session m_session;
    Database m_database;

public:
    TdmData();
    ~TdmData();
    TdmData(const TdmData&) = delete;
    TdmData& operator=(const TdmData&) = delete;

    Table tbDaten;
    DataSource& dsDaten;
    Query Qy;
    QStringList KlassenList;
    QStringList SchulenList;
    QStringList GruppenList;

    Session& session() { return m_session; }
    Database& database() { return m_database; }

    QString GetDatabaseFolder() const;
    bool OpenDatabase(bool exclusive);
    bool CloseDatabase();
    bool EmptyDatabase();
    // Asks, then writes a new database folder's table file and settings with the given date;
    // true when everything was written. The new database is not opened.
    bool CreateDatabase(const QString& name, const QDate& date);
    // Why a name cannot be a database folder inside the data folder; empty when it can.
    static QString databaseNameProblem(const QString& name);
    void LoadKlassen();
    void LoadSchulen();
    void LoadGruppen();
    // Rebuilds (format, repair, missing fields, locale, indexes) or compacts the table of a
    // database folder; the database is closed first and stays closed. Engine errors are thrown on.
    void RebuildTable(const QString& folder);
    void OptimizeDatabase(const QString& folder);
    // Saves every record under the current filter again, so that its group and sums follow the
    // current rules and tournament year. False when another station's lock was not waited for or
    // a record could not be put into edit state.
    bool RecalculateAll();
    // What the recalculation command says once every record was saved again.
    static QString RecalculationDone() { return QStringLiteral("Neuberechnung wurde durchgeführt."); }
    // Another station holds the lock: asks whether to try again.
    bool RetryAfterLock(const EngineError& error);

    // Event handlers of tbDaten and the session.
    void tbDatenNewRecord(Table& table);
    void tbDatenBeforePost(Table& table);
    Table::ErrorAction tbDatenPostError(Table& table, const EngineError& error);
    Table::ErrorAction tbDatenEditError(Table& table, const EngineError& error);
    bool tbDatenBeforeDelete(Table& table);
    void tbDatenBeforeClose(Table& table);
    QString SessionPassword(const QString& filePath);

private:
    QStringList distinctValues(const QString& field);
    void showOpenFailure(const QString& databaseName);
    void takeDateFromFirstRecord();
    Table::ErrorAction askRetryOnLock(const EngineError& error);
    void warnRecordChanged();
};

// The data module of this program run.
TdmData& dmData();
