#include "OutputFile.h"

#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString withSystemMessage(const QString& sentence, const QString& systemText)
{
    QString text = SystemErrorText::fromText(systemText);
    if (text.isEmpty())
        return sentence + QLatin1Char('.');
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return sentence + QStringLiteral(" (Meldung des Betriebssystems: ") + text + QStringLiteral(").");
}

OutputFile::OutputFile(const QString& path, Readers readers)
    : m_path(path)
    , m_readers(readers)
{
}

// Defined here because the header only forward-declares QFileDevice, and unique_ptr needs the full
// type to delete it.
OutputFile::~OutputFile() = default;

bool OutputFile::open()
{
    const QFileInfo target(m_path);
    m_direct = target.exists() && !target.isFile() && !target.isDir();
    if (m_direct)
        m_file = std::make_unique<QFile>(m_path);
    else
        m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString systemText = m_file->errorString();
        m_file.reset();
        return fail(withSystemMessage(QStringLiteral("Sie kann an diesem Ort nicht angelegt werden"), systemText));
    }
    // Set on the temporary file, so that the data is never readable by others, not even for a moment.
    if (m_readers == Readers::OwnerOnly && !m_direct)
        m_file->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    return true;
}

QIODevice* OutputFile::device() const
{
    return m_file.get();
}

bool OutputFile::write(const QByteArray& bytes)
{
    if (!m_file)
        return false;
    if (m_file->write(bytes) != bytes.size())
        return failWithDeviceError();
    return true;
}

bool OutputFile::commit()
{
    if (!m_file)
        return false;
    // A write that failed inside a writer handed device() leaves its mark on the device only.
    if (m_file->error() != QFileDevice::NoError || !m_file->flush())
        return failWithDeviceError();
    if (m_direct) {
        // Closing can still bring out a write error, so the error state is read again afterwards.
        // A QSaveFile must not be closed this way; its commit() does that.
        m_file->close();
        if (m_file->error() != QFileDevice::NoError)
            return failWithDeviceError();
    } else if (!static_cast<QSaveFile*>(m_file.get())->commit()) {
        return failWithDeviceError();
    }
    m_file.reset();
    return true;
}

bool OutputFile::failWithDeviceError()
{
    // A write cut short without a system error (a full stick, a file size limit) leaves the device
    // with no text of its own, only the general one every fresh file has.
    const bool cutShort = m_file->error() == QFileDevice::NoError
        || (m_file->error() == QFileDevice::WriteError && m_file->errorString() == QFile().errorString());
    QString reason;
    // A cut-short write is steered to the NoError case even when the device reports WriteError,
    // because its general text would explain nothing.
    switch (cutShort ? QFileDevice::NoError : m_file->error()) {
    case QFileDevice::ResourceError:
        reason = QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
        break;
    case QFileDevice::RenameError:
        reason = withSystemMessage(
            QStringLiteral("Die fertige Datei konnte nicht an ihren Platz gebracht werden"), m_file->errorString());
        break;
    case QFileDevice::NoError:
        reason = QStringLiteral("Der Datenträger hat nicht alle Daten angenommen (er ist voll, oder die Datei ist zu "
                                "groß für ihn).");
        break;
    default:
        reason = withSystemMessage(QStringLiteral("Beim Schreiben ist ein Fehler aufgetreten"), m_file->errorString());
        break;
    }
    return fail(reason);
}

bool OutputFile::fail(const QString& reason)
{
    // Dropping an uncommitted QSaveFile removes its temporary file.
    if (m_file && !m_direct)
        static_cast<QSaveFile*>(m_file.get())->cancelWriting();
    m_file.reset();
    // Both values go into one arg() call, so a "%2" within the file name is not taken for the
    // placeholder.
    m_error = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden. %2")
                  .arg(QDir::toNativeSeparators(m_path), reason);
    return false;
}

bool OutputFile::write(const QString& path, const QByteArray& bytes, QString* error, Readers readers)
{
    OutputFile file(path, readers);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
