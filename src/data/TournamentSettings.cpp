#include "TournamentSettings.h"

#include "platform/DateText.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <algorithm>

namespace {
const QString section = QStringLiteral("Pedalo");
const QString dateKey = QStringLiteral("Wettkampfdatum");
const QString recalculationKey = QStringLiteral("NeuberechnungBegonnen");
const QString dateFormat = QStringLiteral("dd.mm.yyyy");
const QString winnersSection = QStringLiteral("Siegerliste");
const QString placesKey = QStringLiteral("Plaetze");
const QString publicKey = QStringLiteral("Oeffentlich");
const QString privacySection = QStringLiteral("Datenschutz");
const QString fullNamesKey = QStringLiteral("VolleNamen");
const QString deletionKey = QStringLiteral("Loeschdatum");
const QString anonymisedKey = QStringLiteral("Anonymisiert");

struct TextKey
{
    const char* key;
    QString TournamentSettings::*field;
};

// The text keys in the order they are written.
const TextKey textKeys[] = {
    {"Veranstalter", &TournamentSettings::organizer},
    {"Strasse", &TournamentSettings::street},
    {"PLZ", &TournamentSettings::postcode},
    {"Ort", &TournamentSettings::town},
    {"Telefon", &TournamentSettings::phone},
    {"Fax", &TournamentSettings::fax},
    {"EMail", &TournamentSettings::email},
    {"Internet", &TournamentSettings::website},
    {"Nummer", &TournamentSettings::number},
};
} // namespace

void TournamentSettings::load()
{
    IniFile ini(iniFileName);
    ini.load();
    for (const TextKey& text : textKeys)
        this->*text.field = ini.readString(section, QLatin1String(text.key));
    setDateAndYear(ini.readString(section, dateKey, QStringLiteral("0")));
    recalculationBegun = parseDateOrYear(ini.readString(section, recalculationKey));
    winnerPlaces = std::clamp(ini.readInteger(winnersSection, placesKey, 3), 1, maximumWinnerPlaces);
    winnersPublic = ini.readInteger(winnersSection, publicKey, 0) != 0;
    publicFullNames = ini.readInteger(privacySection, fullNamesKey, 0) != 0;
    deletionDate = parseDate(ini.readString(section, deletionKey));
    anonymisedOn = parseDate(ini.readString(section, anonymisedKey));
}

QDate TournamentSettings::effectiveDeletionDate() const
{
    if (deletionDate.isValid())
        return deletionDate;
    return date.isValid() ? defaultDeletionDate(date) : QDate();
}

bool TournamentSettings::isOverdue(const QDate& today) const
{
    const QDate due = effectiveDeletionDate();
    return !anonymisedOn.isValid() && due.isValid() && due < today;
}

void TournamentSettings::setDateAndYear(const QString& text)
{
    setDate(parseDateOrYear(text));
}

void TournamentSettings::setDate(const QDate& newDate)
{
    date = newDate;
    // An invalid date gives year 0, while 12 May 2024 gives 2024; setting date directly would
    // leave the year stale.
    year = date.isValid() ? date.year() : 0;
}

bool TournamentSettings::save(QString* error) const
{
    if (!QFileInfo(QFileInfo(iniFileName).absolutePath()).isDir())
        return true;
    IniFile ini(iniFileName);
    ini.load();
    ini.writeString(section, dateKey, formatDateOrEmpty(dateFormat, date));
    for (const TextKey& text : textKeys)
        ini.writeString(section, QLatin1String(text.key), this->*text.field);
    if (recalculationBegun.isValid())
        ini.writeString(section, recalculationKey, formatDateOrEmpty(dateFormat, recalculationBegun));
    else
        ini.removeKey(section, recalculationKey);
    // Settings left at their defaults stay out of a file that never had them.
    const auto writeChoice = [&ini](const QString& choiceSection, const QString& key, int value, int defaultValue) {
        if (value != defaultValue || ini.hasKey(choiceSection, key))
            ini.writeInteger(choiceSection, key, value);
    };
    writeChoice(winnersSection, placesKey, winnerPlaces, 3);
    writeChoice(winnersSection, publicKey, winnersPublic ? 1 : 0, 0);
    writeChoice(privacySection, fullNamesKey, publicFullNames ? 1 : 0, 0);
    // Written only once set, so that a file without them keeps following the tournament date.
    if (deletionDate.isValid())
        ini.writeString(section, deletionKey, formatDateOrEmpty(dateFormat, deletionDate));
    if (anonymisedOn.isValid())
        ini.writeString(section, anonymisedKey, formatDateOrEmpty(dateFormat, anonymisedOn));
    if (!ini.save(error))
        return false;
    return !share || share(ini.toBytes(), error);
}
