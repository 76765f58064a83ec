#pragma once

#include <QString>

#include <functional>
#include <vector>

// Prints one benchmark line: the figure, its baseline and their ratio, so that every run shows
// both side by side. Times are the median of `runs` repetitions in milliseconds.
class BenchHarness
{
public:
    static double medianMs(const std::function<void()>& work, int runs = 5);
    static double median(std::vector<double> values);
    static void report(const QString& name, double figureMs, const QString& baselineName, double baselineMs,
                       double targetRatio);
    // Against a slower yardstick: how many times as fast the figure is, at least `targetFactor`.
    static void reportFaster(const QString& name, double figureMs, const QString& yardstickName, double yardstickMs,
                             double targetFactor);
    static void reportAbsolute(const QString& name, double figureMs, double targetMs);
    static long residentKb();
    // The most this process has held resident so far.
    static long peakResidentKb();
};
