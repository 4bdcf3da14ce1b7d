#pragma once

#include <windows.h>

#include <vector>

namespace bench {

/// Microseconds of the performance counter since construction.
class Stopwatch {
public:
    Stopwatch() noexcept { QueryPerformanceCounter(&_start); }

    double ElapsedMicroseconds() const noexcept {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return TicksToMicroseconds(now.QuadPart - _start.QuadPart);
    }

    static double TicksToMicroseconds(long long ticks) noexcept {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(ticks) * 1e6 / static_cast<double>(frequency.QuadPart);
    }

private:
    LARGE_INTEGER _start;
};

/// The middle sample (the mean of the two middle ones for an even count).
double Median(std::vector<double> samples);
/// The largest sample; 0 for none.
double Longest(const std::vector<double>& samples);

}  // namespace bench
