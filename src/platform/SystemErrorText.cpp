#include "SystemErrorText.h"

#include <QFileDevice>

#include <cerrno>

namespace {
struct CodeText
{
    int code;
    const char* text;
};

// The codes a file operation meets on a desktop; the rest keep the system's text.
const CodeText codeTexts[] = {
    {ENOENT, "Die Datei oder der Ordner ist nicht vorhanden."},
    {EACCES, "Der Zugriff wurde verweigert, es fehlt die Berechtigung."},
    {EPERM, "Der Vorgang ist nicht erlaubt, es fehlt die Berechtigung."},
    {ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei."},
#ifdef EDQUOT
    {EDQUOT, "Der zugeteilte Speicherplatz auf dem Datenträger ist aufgebraucht."},
#endif
    {EROFS, "Der Datenträger ist schreibgeschützt."},
    {EIO, "Der Datenträger meldet einen Ein-/Ausgabefehler."},
    {EISDIR, "Der Name bezeichnet einen Ordner, keine Datei."},
    {ENOTDIR, "Ein Teil des Pfads ist kein Ordner."},
    {EEXIST, "Die Datei ist bereits vorhanden."},
    {EBUSY, "Die Datei oder das Gerät ist belegt."},
    {ETXTBSY, "Die Datei ist belegt."},
    {EFBIG, "Die Datei ist zu groß für den Datenträger."},
    {ENAMETOOLONG, "Der Dateiname ist zu lang."},
    {ELOOP, "Der Pfad enthält zu viele Verknüpfungen."},
    {EMFILE, "Es sind zu viele Dateien geöffnet."},
    {ENFILE, "Es sind zu viele Dateien geöffnet."},
    {ENOMEM, "Der Arbeitsspeicher reicht nicht aus."},
    {ENXIO, "Das Gerät ist nicht erreichbar."},
    {ENODEV, "Das Gerät ist nicht erreichbar."},
};

// Qt's own texts, which Qt gives instead of the system's for some failures.
const std::pair<const char*, const char*> qtTexts[] = {
    {"file to open is a directory", "Der Name bezeichnet einen Ordner, keine Datei."},
    {"Unknown error", "Unbekannter Fehler."},
    {"No file engine available", "Die Datei ist auf diesem System nicht erreichbar."},
};
} // namespace

QString SystemErrorText::fromCode(int code)
{
    for (const CodeText& entry : codeTexts)
        if (entry.code == code)
            return QString::fromUtf8(entry.text);
    return {};
}

QString SystemErrorText::fromText(const QString& systemText)
{
    const QString text = systemText.trimmed();
    for (const CodeText& entry : codeTexts)
        if (text == qt_error_string(entry.code))
            return QString::fromUtf8(entry.text);
    for (const auto& [english, german] : qtTexts)
        if (text == QLatin1String(english))
            return QString::fromUtf8(german);
    return text;
}

QString SystemErrorText::ofFile(const QFileDevice& file)
{
    if (const QString text = fromText(file.errorString()); !text.isEmpty())
        return text;
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("Beim Lesen ist ein Fehler aufgetreten.");
    case QFileDevice::WriteError:
        return QStringLiteral("Beim Schreiben ist ein Fehler aufgetreten.");
    case QFileDevice::ResourceError:
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
    case QFileDevice::PermissionsError:
        return QStringLiteral("Der Zugriff wurde verweigert, es fehlt die Berechtigung.");
    default:
        return QStringLiteral("Die Datei lässt sich nicht öffnen.");
    }
}
