/*
 * Moves the tournament settings between the file named by IniFileName and the one shared TPedalo
 * object. Load() and Save() walk the same key table, so a text setting added there is both read
 * and written. IniFileName must be set before either call.
 */
#include "TPedalo.h"

#include "app/KWHelpers.h"
#include "platform/IniFile.h"

#include <QFileInfo>

namespace {
const QString section = QStringLiteral("Pedalo");
const QString dateKey = QStringLiteral("Wettkampfdatum");

struct TextKey
{
    const char* key;
    QString TPedalo::*field;
};

// The text keys in the order they are written.
const TextKey textKeys[] = {
    {"Veranstalter", &TPedalo::Veranstalter},
    {"Strasse", &TPedalo::Strasse},
    {"PLZ", &TPedalo::PLZ},
    {"Ort", &TPedalo::Ort},
    {"Telefon", &TPedalo::Telefon},
    {"Fax", &TPedalo::Fax},
    {"EMail", &TPedalo::EMail},
    {"Internet", &TPedalo::Internet},
    {"Nummer", &TPedalo::Nummer},
};
} // namespace

void TPedalo::Load()
{
    IniFile ini(IniFileName);
    ini.load();
    for (const TextKey& text : textKeys)
        this->*text.field = ini.readString(section, QLatin1String(text.key));
    setDateAndYear(ini.readString(section, dateKey, QStringLiteral("0")));
}

void TPedalo::setDateAndYear(const QString& text)
{
    Wettkampfdatum = ParseDateOrYear(text);
    // Year 0 stands for no usable date; TdmData::OpenDatabase() tests for it.
    Wettkampfjahr = Wettkampfdatum.isValid() ? Wettkampfdatum.year() : 0;
}

bool TPedalo::Save(QString* error) const
{
    // A missing folder counts as success, so true does not prove that a file was written.
    if (!QFileInfo(QFileInfo(IniFileName).absolutePath()).isDir())
        return true;
    IniFile ini(IniFileName);
    // Loaded first so that the writes below start from the file's present content.
    ini.load();
    ini.writeString(section, dateKey, FormatDateOrEmpty(QStringLiteral("dd.mm.yyyy"), Wettkampfdatum));
    for (const TextKey& text : textKeys)
        ini.writeString(section, QLatin1String(text.key), this->*text.field);
    return ini.save(error);
}

TPedalo& Pedalo()
{
    static TPedalo settings;
    return settings;
}
