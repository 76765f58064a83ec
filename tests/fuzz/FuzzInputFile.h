#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

// The fuzzer's bytes as a file in the temp folder, for readers that open files by name; one file
// per process and extension, so that parallel fuzzing jobs keep apart.
inline QString writeFuzzInput(const uint8_t* data, size_t size, const QString& extension)
{
    const QString path = QDir::tempPath()
        + QStringLiteral("/pedalo-fuzz-%1.%2").arg(QCoreApplication::applicationPid()).arg(extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}
