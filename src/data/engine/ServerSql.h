#pragma once

#include <QByteArray>
#include <QString>

// The program's SQL as the PostgreSQL server reads it. Statements are written once for both
// engines: "?" parameters become "$1", "$2", ..., and quoted names are folded to lower case as the
// server folds unquoted ones, so that "Name" and Name name the same column there too (field names
// are case-insensitive throughout the program). ORDER BY puts null where the file engine does.
// Quoted text and comments stay as they are.
namespace ServerSql {

// `parameters` receives the number of parameters.
QByteArray translate(const QString& sql, int* parameters = nullptr);
// A name (a schema's) in double quotes for the server, exactly as written.
QString quotedName(const QString& name);

} // namespace ServerSql
