#pragma once

#include <QString>
#include <exception>

// An error of the table engine: a numeric code the callers tell apart and a German message
// that can be shown to the user as it is. The dataset layer throws it so that a failed post, edit or delete can unwind
// to its error event, which answers abort or retry.
class EngineError : public std::exception
{
public:
    // The four codes the program reacts to, then our own kinds. Other SQLite errors carry
    // SqliteBase plus SQLite's primary result code; other server errors are ServerError.
    enum Code : int
    {
        RecordChanged = 8708, // changed or deleted by another user since it was read
        DuplicateKey = 9729,
        TableLocked = 10241, // database busy or locked by another process
        RecordLocked = 10258, // kept for record locks; both engines report a held record as TableLocked
        TableMissing = 11010,
        NotADatabase = 11011,
        Damaged = 11012,
        PasswordRequired = 11013,
        FieldRequired = 11014,
        ValueTooLong = 11015,
        InvalidValue = 11016,
        InvalidOperation = 11017,
        UnknownName = 11018,
        ReadOnly = 11019,
        FileError = 11020,
        FileReplaced = 11021, // the file was replaced (new password, restore) while open here
        ConnectionLost = 11022, // the server cannot be reached or ended the connection
        SqliteBase = 12000,
        ServerError = 13000, // any other refusal of the PostgreSQL server
    };

    EngineError(int code, QString message);

    int code() const { return m_code; }
    // Another station holds the record or the table: trying again later may succeed.
    bool isLock() const { return m_code == TableLocked || m_code == RecordLocked; }
    QString message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_code;
    QString m_message;
    QByteArray m_what;
};
