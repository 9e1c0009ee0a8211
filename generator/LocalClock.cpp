// The local time of day, from the C library's idea of the local zone.
#include "Skelmira.h"

#include <chrono>
#include <ctime>

std::uint32_t LocalMsOfDay()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    auto seconds = floor<std::chrono::seconds>(now);
    auto ms = duration_cast<milliseconds>(now - seconds).count();
    std::time_t t = system_clock::to_time_t(seconds);
    // localtime's static buffer is safe here: only the UI thread seeds.
    const std::tm* local = std::localtime(&t);
    if (!local)
        return 0;
    // tm_sec may be 60 during a leap second; ClockSeed clamps that.
    return static_cast<std::uint32_t>(local->tm_hour * 3'600'000 + local->tm_min * 60'000
                                      + local->tm_sec * 1'000 + ms);
}
