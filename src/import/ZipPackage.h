#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

// The zip container of an Excel or OpenDocument file, read part by part as a stream. A part
// larger than SheetSource::maxPartBytes when unpacked is refused by its declared size before
// anything is unpacked, and the bytes are counted while reading, so that an archive that lies
// about its sizes stops as soon as it passes the limit. A run of more than
// SheetSource::maxTokenBytes without markup fails the read as well.
class ZipPackage
{
public:
    // One part as a sequential device, counting what it hands out.
    class Part : public QIODevice
    {
    public:
        Part(void* file, const QString& name);
        ~Part() override;
        bool isSequential() const override { return true; }
        // A read failed: the part is damaged or larger than the limit; errorString() says which.
        bool failed() const { return m_failed; }

    protected:
        qint64 readData(char* data, qint64 maxSize) override;
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        void* m_file; // zip_file_t
        QString m_name;
        qint64 m_total = 0;
        qint64 m_sinceMarkup = 0; // bytes since the last '<'
        bool m_failed = false;
    };

    ZipPackage();
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // False with errorString() when the file is no zip archive.
    bool open(const QString& filePath);
    bool contains(const QString& part) const;
    // The unpacked bytes of `part`, read on demand; null with errorString() when it is missing
    // or declared too large. A read past the limit fails the device; tooLarge() then says so.
    std::unique_ptr<Part> openPart(const QString& part);
    // The whole of a part, such as the list of sheets; false with errorString().
    bool readPart(const QString& part, QByteArray& bytes);
    QString errorString() const { return m_error; }

    // The message for a part that unpacks to more than the limit.
    static QString tooLargeMessage(const QString& part);

private:
    bool fail(const QString& message);

    QByteArray m_bytes; // the packed file, which the archive reads from
    void* m_archive = nullptr; // zip_t; zip.h stays out of this header
    QString m_error;
};
