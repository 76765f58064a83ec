#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class Session;

// The engine's own backup file (".bkp"): a SQLite file with a description, the time it was
// made, and each table file of a database folder stored whole, so a restore gives back the
// table exactly, with its indexes, password and start numbers.
class BackupFile
{
public:
    struct Info
    {
        QString description;
        QDateTime created;
        QStringList tables; // table names, without ".dat"
    };

    // Nullopt with a message when the file is no readable backup.
    static std::optional<Info> read(const QString& path, Session& session, QString* error = nullptr);
    // Writes every table of the backup into `folder`, replacing tables of the same name.
    static bool restore(const QString& path, Session& session, const QString& folder, QString* error = nullptr);
    // Backs up the named tables of `folder`; each is read under a lock, so no writer changes it meanwhile.
    static bool write(const QString& path, Session& session, const QString& folder, const QStringList& tables,
        const QString& description, QString* error = nullptr);
};
