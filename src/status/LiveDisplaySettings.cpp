#include "LiveDisplaySettings.h"

#include "environment/ProgramSettings.h"
#include "environment/SettingsKeys.h"

#include <algorithm>

namespace {
using SettingsKeys::Key;

// Age groups are a sex letter and a digit; no group holds the separator.
constexpr QLatin1Char groupSeparator(';');

QString read(ProgramEnvironment& environment, const Key& key)
{
    return ProgramSettings(environment).groupValue(key.group, QLatin1String(key.name));
}

void write(ProgramEnvironment& environment, const Key& key, const QString& value)
{
    ProgramSettings(environment).setGroupValue(key.group, QLatin1String(key.name), value);
}
} // namespace

LiveDisplaySettings LiveDisplaySettings::load(ProgramEnvironment& environment)
{
    LiveDisplaySettings settings;
    settings.screen = read(environment, SettingsKeys::displayScreen);
    settings.screenNumber = std::max(0, read(environment, SettingsKeys::displayScreenNumber).toInt());
    settings.groups = read(environment, SettingsKeys::displayGroups).split(groupSeparator, Qt::SkipEmptyParts);
    bool ok = false;
    const int seconds = read(environment, SettingsKeys::displaySeconds).toInt(&ok);
    // A hand-edited value outside the range reads as the nearest one allowed.
    if (ok)
        settings.seconds = std::clamp(seconds, minimumSeconds, maximumSeconds);
    const int port = read(environment, SettingsKeys::displayPort).toInt(&ok);
    if (ok)
        settings.port = std::clamp(port, minimumPort, maximumPort);
    return settings;
}

void LiveDisplaySettings::save(ProgramEnvironment& environment) const
{
    write(environment, SettingsKeys::displayScreen, screen);
    write(environment, SettingsKeys::displayScreenNumber, QString::number(screenNumber));
    write(environment, SettingsKeys::displayGroups, groups.join(groupSeparator));
    write(environment, SettingsKeys::displaySeconds, QString::number(seconds));
    write(environment, SettingsKeys::displayPort, QString::number(port));
}

int LiveDisplaySettings::screenIndex(const QStringList& screenNames) const
{
    if (screen.isEmpty())
        return -1;
    // Screens of one kind may all have the same name; the number tells them apart.
    if (screenNumber > 0 && screenNames.value(screenNumber - 1) == screen)
        return screenNumber - 1;
    return int(screenNames.indexOf(screen));
}
