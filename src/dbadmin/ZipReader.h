#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

struct zip;
struct zip_error;

// Read access to a zip archive through libzip: opened with the consistency check, so that a
// truncated or inconsistent archive is refused at once; every entry read to its end has its
// size and CRC checked by the library.
class ZipReader
{
public:
    struct Entry
    {
        // As Unicode (UTF-8 when flagged so, else the DOS code page), folders separated by '/'
        // also where the archive has '\'.
        QString name;
        qint64 size = 0;
        qint64 compressedSize = 0;
        bool symbolicLink = false;
    };

    explicit ZipReader(const QString& path);
    // A file name as libzip takes it: UTF-8 on Windows, the file system's encoding elsewhere.
    static QByteArray encodePath(const QString& path);
    // libzip's error in German, with the system's reason where it has one: libzip's own texts are
    // English and reach the user inside German messages.
    static QString errorText(const struct zip_error* error);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool isOpen() const { return m_archive != nullptr; }
    // Why the archive could not be opened or read.
    QString error() const { return m_error; }
    QString comment() const;
    int count() const;
    Entry entry(int index) const;
    // Hands the entry's bytes to `sink` piece by piece; a sink that answers false stops the read.
    // False when the entry could not be read to its end (then error() says why) or the sink stopped.
    bool read(int index, const std::function<bool(QByteArrayView piece)>& sink);

private:
    struct zip* m_archive = nullptr;
    QString m_error;
};
