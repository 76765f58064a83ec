#pragma once

#include <functional>

class Connection;
class TableDefinition;

// Copies the records of a table from one connection to another, of either engine: every stored
// field, the key with them, and the target's key counter moved past every number the source's
// counter gave, so that no start number is ever given twice.
namespace TableCopy {

// Records written and records in all, after each record; false to stop.
using Progress = std::function<bool(int done, int total)>;
// Writes into the table of `to`, which the caller has made and holds in a transaction: false when
// `progress` stopped the copy, with what was written left for the caller's rollback. Throws
// EngineError.
bool copyRecords(Connection& from, Connection& to, const TableDefinition& definition, const Progress& progress);

} // namespace TableCopy
