// Feeds arbitrary bytes to the ini reader: every lookup answers, and what it writes back reads
// again as the same sections and keys.
#include "platform/IniFile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {
IniFile parsed(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    IniFile ini;
    ini.load(buffer);
    return ini;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const IniFile ini = parsed(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList sections = ini.sections();
    for (const QString& section : sections) {
        for (const QString& key : ini.keys(section)) {
            if (!ini.hasKey(section, key))
                std::abort();
            ini.readString(section, key);
            ini.readInteger(section, key, 0);
        }
    }
    const IniFile again = parsed(ini.toBytes());
    if (again.sections() != sections)
        std::abort();
    for (const QString& section : sections) {
        if (again.keys(section) != ini.keys(section))
            std::abort();
    }
    return 0;
}
