#include "ZipReader.h"

#include "platform/SystemErrorText.h"

#include <QByteArray>
#include <QFile>

#include <zip.h>

namespace {
constexpr zip_uint32_t fileTypeMask = 0170000;
constexpr zip_uint32_t symbolicLinkType = 0120000;

QString zipText(int code)
{
    switch (code) {
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("Zip-Archive über mehrere Datenträger werden nicht unterstützt.");
    case ZIP_ER_RENAME:
        return QStringLiteral("Die fertige Datei kann nicht umbenannt werden.");
    case ZIP_ER_CLOSE:
        return QStringLiteral("Das Zip-Archiv kann nicht abgeschlossen werden.");
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_READ:
        return QStringLiteral("Fehler beim Lesen.");
    case ZIP_ER_WRITE:
        return QStringLiteral("Fehler beim Schreiben.");
    case ZIP_ER_CRC:
        return QStringLiteral("Die Prüfsumme eines Eintrags stimmt nicht (CRC-Fehler).");
    case ZIP_ER_NOENT:
        return QStringLiteral("Die Datei ist nicht vorhanden.");
    case ZIP_ER_EXISTS:
        return QStringLiteral("Die Datei ist bereits vorhanden.");
    case ZIP_ER_OPEN:
        return QStringLiteral("Die Datei kann nicht geöffnet werden.");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("Eine Zwischendatei kann nicht angelegt werden.");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("Die gepackten Daten sind beschädigt.");
    case ZIP_ER_MEMORY:
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("Das Packverfahren eines Eintrags wird nicht unterstützt.");
    case ZIP_ER_EOF:
        return QStringLiteral("Die Datei endet vorzeitig.");
    case ZIP_ER_NOZIP:
        return QStringLiteral("Die Datei ist kein Zip-Archiv.");
    case ZIP_ER_INCONS:
        return QStringLiteral("Das Zip-Archiv ist in sich widersprüchlich.");
    case ZIP_ER_REMOVE:
        return QStringLiteral("Die Datei kann nicht gelöscht werden.");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("Das Verschlüsselungsverfahren eines Eintrags wird nicht unterstützt.");
    case ZIP_ER_RDONLY:
        return QStringLiteral("Das Zip-Archiv ist schreibgeschützt.");
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("Ein Eintrag ist verschlüsselt, und es wurde kein Kennwort angegeben.");
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("Das Kennwort für einen verschlüsselten Eintrag ist falsch.");
    case ZIP_ER_CANCELLED:
        return QStringLiteral("Der Vorgang wurde abgebrochen.");
    default:
        return QStringLiteral("Fehler der Zip-Bibliothek (Nummer %1).").arg(code);
    }
}
} // namespace

QString ZipReader::errorText(const zip_error_t* error)
{
    const int code = zip_error_code_zip(error);
    QString text = zipText(code);
    // For these libzip keeps the system's error number.
    const int systemCode = zip_error_code_system(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && systemCode != 0) {
        QString reason = SystemErrorText::fromCode(systemCode);
        if (reason.isEmpty())
            reason = SystemErrorText::fromText(qt_error_string(systemCode));
        if (!reason.isEmpty())
            text += QLatin1Char(' ') + reason;
    }
    return text;
}

QByteArray ZipReader::encodePath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

ZipReader::ZipReader(const QString& path)
{
    int code = 0;
    m_archive = zip_open(encodePath(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = errorText(&error);
        zip_error_fini(&error);
    }
}

ZipReader::~ZipReader()
{
    if (m_archive)
        zip_discard(m_archive);
}

QString ZipReader::comment() const
{
    int length = 0;
    const char* text = zip_get_archive_comment(m_archive, &length, ZIP_FL_ENC_STRICT);
    return text ? QString::fromUtf8(text, length) : QString();
}

int ZipReader::count() const
{
    return int(zip_get_num_entries(m_archive, 0));
}

ZipReader::Entry ZipReader::entry(int index) const
{
    Entry entry;
    // Strict: names without the UTF-8 flag are DOS code page, as the zip format says.
    // Zip tools on Windows may store its separator; it separates folders here too.
    if (const char* name = zip_get_name(m_archive, zip_uint64_t(index), ZIP_FL_ENC_STRICT))
        entry.name = QString::fromUtf8(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0) {
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : 0;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_archive, zip_uint64_t(index), 0, &system, &attributes) == 0)
        entry.symbolicLink = system == ZIP_OPSYS_UNIX && ((attributes >> 16) & fileTypeMask) == symbolicLinkType;
    return entry;
}

bool ZipReader::read(int index, const std::function<bool(QByteArrayView piece)>& sink)
{
    zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        m_error = errorText(zip_get_error(m_archive));
        return false;
    }
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    bool complete = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            m_error = errorText(zip_file_get_error(file));
            complete = false;
            break;
        }
        if (got == 0)
            break;
        if (!sink(QByteArrayView(buffer.constData(), qsizetype(got)))) {
            complete = false;
            break;
        }
    }
    // Closing after the last byte is where the library compares the CRC.
    if (zip_fclose(file) != 0 && complete) {
        m_error = QStringLiteral("CRC-Fehler");
        complete = false;
    }
    return complete;
}
