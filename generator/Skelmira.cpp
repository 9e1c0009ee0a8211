// The generator's step, range reduction and clock seeding.
#include "Skelmira.h"

#include <initializer_list>

namespace {

ClockReader clockReader = LocalMsOfDay;

// Rounds `significand` (bit 63 set) to 53 bits, to nearest with ties to even,
// keeping it in a 64-bit field; returns the carry-out as a shift of one.
std::uint64_t RoundTo53Bits(std::uint64_t significand, unsigned& exponentBump)
{
    constexpr std::uint64_t dropped = (1u << 11) - 1;
    constexpr std::uint64_t half = 1u << 10;
    std::uint64_t low = significand & dropped;
    std::uint64_t kept = significand - low;
    exponentBump = 0;
    if (low > half || (low == half && (kept & (dropped + 1)))) {
        kept += dropped + 1;
        if (kept == 0) { // carried out of bit 63
            kept = std::uint64_t{1} << 63;
            exponentBump = 1;
        }
    }
    return kept;
}

} // namespace

std::uint64_t ClockSeed(std::uint32_t msOfDay)
{
    std::uint64_t n = msOfDay < MsPerDay ? msOfDay : MsPerDay - 1;
    if (n == 0)
        return 0;

    // f = n / MsPerDay = (a / MsPerDay) * 2^-k with a = n * 2^k in [MsPerDay, 2 * MsPerDay).
    unsigned k = 0;
    std::uint64_t a = n;
    while (a < MsPerDay) {
        a <<= 1;
        ++k;
    }

    // The 64-bit significand floor(a * 2^63 / MsPerDay), by long division in
    // chunks small enough that no intermediate passes 64 bits (MsPerDay < 2^27).
    std::uint64_t significand = 1;
    std::uint64_t rest = a - MsPerDay;
    for (unsigned chunk : {36u, 27u}) {
        rest <<= chunk;
        significand = (significand << chunk) | (rest / MsPerDay);
        rest %= MsPerDay;
    }

    // First rounding: to 64 bits, nearest, ties to even (the extended-precision quotient).
    if (2 * rest > MsPerDay || (2 * rest == MsPerDay && (significand & 1))) {
        ++significand;
        if (significand == 0) {
            significand = std::uint64_t{1} << 63;
            --k;
        }
    }
    // Second rounding: to double's 53 bits.
    unsigned bump = 0;
    significand = RoundTo53Bits(significand, bump);
    k -= bump;

    // f = significand * 2^-(63 + k) with k >= 1, so f * Modulus =
    // ((significand - 1) * 2^64 + (2^64 - significand)) * 2^-(63 + k), and the
    // low word's share is below one unit after the shift: truncation keeps
    // only the high word's.
    return (significand - 1) >> (k - 1);
}

ClockReader SetClockReader(ClockReader reader)
{
    ClockReader previous = clockReader;
    clockReader = reader ? reader : LocalMsOfDay;
    return previous;
}

TSkelmira::TSkelmira(std::uint64_t seed)
{
    Seed(seed);
}

void TSkelmira::Seed(std::uint64_t value)
{
    State = value != 0 ? value : ClockSeed(clockReader());
}

void TSkelmira::Reseed()
{
    Seed(0);
}

std::int32_t TSkelmira::Next(std::int32_t range)
{
    // Schrage's split, in wrapping unsigned arithmetic. Quotient is a
    // constant, so the division compiles to a multiply and shifts.
    std::uint64_t v = State / Quotient;
    std::uint64_t t = State - v * Quotient;
    std::uint64_t s = Multiplier * t - Remainder * v; // wraps mod 2^64, by rule
    State = s != 0 ? s : Modulus;

    // Range reduction: |low 32 bits as signed| mod range. It is biased: the
    // magnitude folds two's-complement halves onto one another (0 and 2^31
    // appear once, every other magnitude twice) and the modulo favours small
    // results when range does not divide 2^31. The plot shows exactly this,
    // so it stays.
    auto low = static_cast<std::uint32_t>(State);
    std::uint32_t magnitude = (low & 0x80000000u) ? 0u - low : low;
    return static_cast<std::int32_t>(magnitude % static_cast<std::uint32_t>(range));
}
