#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Small dBase files for import tests, written with shapelib's own writer. Texts are stored in
// code page 850 ("OEM") or Windows-1252 ("ANSI").
class DBaseFixture
{
public:
    struct Field
    {
        QString name;
        char type = 'C';
        int width = 20;
    };

    // Rows hold one text per field; `deletedRows` are marked as deleted.
    static bool write(const QString& path, const QList<Field>& fields, const QList<QStringList>& rows,
        bool oem = true, const QList<int>& deletedRows = {});
    // Text fields of width 20 named as given.
    static bool writeTexts(const QString& path, const QStringList& fieldNames, const QList<QStringList>& rows);

    // Overwrites bytes of a file, for broken headers.
    static bool patch(const QString& path, int offset, const QByteArray& bytes);
    static bool truncate(const QString& path, qint64 size);
    // Puts bytes between the field descriptors' terminator and the first record and lengthens the
    // header to match, as some writers do (Visual FoxPro: 263 bytes for the link to its database).
    static bool padHeader(const QString& path, const QByteArray& padding);
};
