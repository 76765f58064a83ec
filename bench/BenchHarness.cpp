#include "BenchHarness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <vector>

double BenchHarness::medianMs(const std::function<void()>& work, int runs)
{
    // `runs` must be at least 1, because median needs a sample to pick.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

double BenchHarness::median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // For an even count this is the upper middle value: {1, 2, 3, 4} gives index 2, so 3.
    return values[values.size() / 2];
}

void BenchHarness::report(const QString& name, double figureMs, const QString& baselineName, double baselineMs,
                          double targetRatio)
{
    // 30 ms against 20 ms gives 1.50. A baseline of zero or less is not divided by and gives 0.
    const double ratio = baselineMs > 0 ? figureMs / baselineMs : 0;
    QTextStream(stdout) << QString("%1: %2 ms | baseline %3: %4 ms | ratio %5 (target <= %6) %7")
                               .arg(name)
                               .arg(figureMs, 0, 'f', 2)
                               .arg(baselineName)
                               .arg(baselineMs, 0, 'f', 2)
                               .arg(ratio, 0, 'f', 2)
                               .arg(targetRatio, 0, 'f', 1)
                               .arg(ratio <= targetRatio ? "OK" : "OVER TARGET")
                        << Qt::endl;
}

void BenchHarness::reportFaster(const QString& name, double figureMs, const QString& yardstickName,
                                double yardstickMs, double targetFactor)
{
    const double factor = figureMs > 0 ? yardstickMs / figureMs : 0;
    QTextStream(stdout) << QString("%1: %2 ms | %3: %4 ms | %5 times as fast (target >= %6) %7")
                               .arg(name)
                               .arg(figureMs, 0, 'f', 2)
                               .arg(yardstickName)
                               .arg(yardstickMs, 0, 'f', 2)
                               .arg(factor, 0, 'f', 2)
                               .arg(targetFactor, 0, 'f', 1)
                               .arg(factor >= targetFactor ? "OK" : "BELOW TARGET")
                        << Qt::endl;
}

void BenchHarness::reportAbsolute(const QString& name, double figureMs, double targetMs)
{
    // Here the limit itself already counts as over, whereas report accepts a ratio equal to its
    // target.
    QTextStream(stdout) << QString("%1: %2 ms (target < %3 ms) %4")
                               .arg(name)
                               .arg(figureMs, 0, 'f', 2)
                               .arg(targetMs, 0, 'f', 0)
                               .arg(figureMs < targetMs ? "OK" : "OVER TARGET")
                        << Qt::endl;
}

namespace {
// From "VmRSS:   1234 kB" this cuts the field name, trims, and converts the first word, 1234. The
// result is -1 if the file cannot be opened or has no such line.
long statusKb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}
} // namespace

long BenchHarness::residentKb()
{
    return statusKb("VmRSS:");
}

long BenchHarness::peakResidentKb()
{
    return statusKb("VmHWM:");
}
