// The time of day the fixed-clock program and the tests that watch it share.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t FixedClockMs = 12 * 3'600'000 + 34 * 60'000 + 56'789; // 12:34:56.789
