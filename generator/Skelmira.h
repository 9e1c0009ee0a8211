// The 64-bit generator whose exact sequence the plot shows.
//
// The step has the shape of Park and Miller's multiplicative congruential
// generator (multiplier 16807) carried over to modulus 2^64 - 1 by Schrage's
// decomposition, but every operation wraps modulo 2^64. The sequence that
// follows from that is the contract, quirks included: 2^64 - 1 is a fixed
// point, and so are 0x5555... and 0xAAAA....
#pragma once

#include <cstdint>

inline constexpr std::uint64_t Modulus = 0xFFFFFFFFFFFFFFFFull;
inline constexpr std::uint64_t Multiplier = 16807;
inline constexpr std::uint64_t Quotient = Modulus / Multiplier;
inline constexpr std::uint64_t Remainder = Modulus % Multiplier;

// Milliseconds in a day; a clock reading at or past it is a leap second.
inline constexpr std::uint32_t MsPerDay = 86'400'000;

// The state clock seeding yields `msOfDay` milliseconds after local midnight:
// trunc(round53(round64(msOfDay / MsPerDay)) * Modulus), computed in integers
// so that no compiler's long double or FPU setting can change it. A reading
// past the end of the day (a leap second) counts as its last millisecond, so
// the result always lies in [0, Modulus).
std::uint64_t ClockSeed(std::uint32_t msOfDay);

// Milliseconds since local midnight, as the C library reports it (honours TZ).
std::uint32_t LocalMsOfDay();

// Where Seed(0) reads the time of day. Tests fix the clock through this;
// nullptr restores LocalMsOfDay. Returns the reader it replaced.
using ClockReader = std::uint32_t (*)();
ClockReader SetClockReader(ClockReader reader);

class TSkelmira {
public:
    std::uint64_t State;

    // seed 0 seeds from the clock.
    explicit TSkelmira(std::uint64_t seed);

    // State = value, or from the clock when value is 0.
    void Seed(std::uint64_t value);
    // Seed from the clock.
    void Reseed();
    // Steps State once and returns a value in [0, range); range >= 1.
    std::int32_t Next(std::int32_t range);
};
