#pragma once

#include <QString>
#include <memory>

class QFileDevice;
class QIODevice;

// Writes a file so that it is either complete or not there at all. The bytes go to a temporary
// file beside the target, which takes the target's place only when every byte was written and
// flushed; on any failure the temporary file is removed, an earlier file of that name stays as it
// was, and errorString() says in German what went wrong. A target that exists but is no regular
// file (a device such as /dev/full, a pipe) cannot be replaced; it is written directly, and every
// byte is checked just the same.
//
// Use write() for bytes at hand; for writers that take a device (QPdfWriter), open(), hand them
// device(), then commit().
class OutputFile
{
public:
    // Who may read the file written: as the umask gives, or (files with pupil data) its owner alone,
    // also when it replaces a file others could read.
    enum class Readers
    {
        AsUsual,
        OwnerOnly
    };

    explicit OutputFile(const QString& path, Readers readers = Readers::AsUsual);
    ~OutputFile();

    bool open();
    QIODevice* device() const;
    bool write(const QByteArray& bytes);
    // Flushes and puts the file in its place; false (and nothing left behind) when any write failed.
    bool commit();
    // "Die Datei "…" konnte nicht geschrieben werden. <reason>"
    QString errorString() const { return m_error; }

    static bool write(
        const QString& path, const QByteArray& bytes, QString* error = nullptr, Readers readers = Readers::AsUsual);

private:
    bool fail(const QString& reason);
    bool failWithDeviceError();

    QString m_path;
    Readers m_readers;
    std::unique_ptr<QFileDevice> m_file;
    bool m_direct = false;
    QString m_error;
};

// An operating-system error text reaches the user only inside a German sentence, in German where
// it is a known one: "<sentence> (Meldung des Betriebssystems: <text>)."
QString withSystemMessage(const QString& sentence, const QString& systemText);
