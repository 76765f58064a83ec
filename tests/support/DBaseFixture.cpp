/*
 * Creates dBase files through shapelib and alters finished ones byte by byte. A test first calls
 * write or writeTexts, then may damage or extend the result with patch, truncate or padHeader.
 * Failures are reported as false.
 */
#include "DBaseFixture.h"

#include "platform/TextCodec.h"

#include <QFile>

#include <shapefil.h>

bool DBaseFixture::write(const QString& path, const QList<Field>& fields, const QList<QStringList>& rows, bool oem,
    const QList<int>& deletedRows)
{
    // shapelib names the file itself ("name.dbf"): it is written beside and renamed.
    const QString written = path + QStringLiteral(".neu.dbf");
    // QFile::rename does not replace an existing file, so an old one has to go first.
    QFile::remove(path);
    // The code page mark in the header must match the encoding used for the texts below.
    DBFHandle handle = DBFCreateEx(QFile::encodeName(written).constData(), oem ? "LDID/2" : "LDID/3");
    if (!handle)
        return false;
    for (const Field& field : fields) {
        if (DBFAddNativeFieldType(handle, field.name.toLatin1().constData(), field.type, field.width, 0) < 0)
            return false;
    }
    for (int row = 0; row < rows.size(); ++row) {
        for (int field = 0; field < fields.size(); ++field) {
            // A row shorter than the field list gives empty texts for the rest.
            const QString text = rows[row].value(field);
            QByteArray bytes = oem ? TextCodec::toCp850(text) : TextCodec::toWindows1252(text);
            // Written as raw bytes: shapelib would format a date field as a number.
            if (!DBFWriteAttributeDirectly(handle, row, field, bytes.data()))
                return false;
        }
        if (deletedRows.contains(row))
            DBFMarkRecordDeleted(handle, row, true);
    }
    // Closing writes out what shapelib still holds, so it must come before the rename.
    DBFClose(handle);
    return QFile::rename(written, path);
}

bool DBaseFixture::writeTexts(const QString& path, const QStringList& fieldNames, const QList<QStringList>& rows)
{
    QList<Field> fields;
    for (const QString& name : fieldNames)
        fields.append({name, 'C', 20});
    return write(path, fields, rows);
}

bool DBaseFixture::patch(const QString& path, int offset, const QByteArray& bytes)
{
    QFile file(path);
    // ReadWrite keeps the existing content, which WriteOnly would cut off.
    return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(bytes) == bytes.size();
}

bool DBaseFixture::truncate(const QString& path, qint64 size)
{
    return QFile::resize(path, size);
}

bool DBaseFixture::padHeader(const QString& path, const QByteArray& padding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // The length is stored low byte first; quint8 keeps bytes from 0x80 up from turning negative.
    // A header of 97 bytes padded by 263 becomes 360 = 0x168, stored as 0x68, 0x01.
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int padded = headerLength + int(padding.size());
    bytes.insert(headerLength, padding);
    bytes[8] = char(padded & 0xFF);
    bytes[9] = char(padded >> 8);
    return file.seek(0) && file.write(bytes) == bytes.size();
}
