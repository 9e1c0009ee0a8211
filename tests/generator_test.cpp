// Known answers for the generator: every state, every reduced value, every clock seed.
#include "Skelmira.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <random>
#include <vector>

namespace {

constexpr std::uint64_t Cycle3 = 0x3333333333333333ull;
constexpr std::uint64_t Predecessor = 11348803101217157357ull;

TEST(GeneratorConstants, DerivedFromModulusAndMultiplier)
{
    EXPECT_EQ(Quotient, 1097563162593535ull);
    EXPECT_EQ(Quotient, 0x3E63A566CC8FFull);
    EXPECT_EQ(Remainder, 8870u);
    EXPECT_EQ(Quotient * Multiplier + Remainder, Modulus);
}

struct Sequence {
    const char* name;
    std::uint64_t start;
    std::int32_t range;
    std::vector<std::int32_t> results;
    std::vector<std::uint64_t> states; // empty: not checked
};

void PrintTo(const Sequence& c, std::ostream* out)
{
    *out << c.name;
}

class GeneratorSequence : public testing::TestWithParam<Sequence> {};

TEST_P(GeneratorSequence, GivesExactValuesAndStates)
{
    const Sequence& c = GetParam();
    TSkelmira g(c.start);
    ASSERT_EQ(g.State, c.start);
    for (std::size_t i = 0; i < c.results.size(); ++i) {
        EXPECT_EQ(g.Next(c.range), c.results[i]) << "call " << i;
        if (i < c.states.size()) {
            EXPECT_EQ(g.State, c.states[i]) << "call " << i;
        }
    }
}

const Sequence sequences[] = {
    {"FromOne", 1, 300, {7, 49, 63, 59, 79, 209, 77, 16, 82, 42},
     {0x41A7, 0x10D63AF1, 0x45160B7A437, 0x11B7AA4B87E16E1, 0xB310D44C5E100E0F,
      0x15E1E1B3700B28B5, 0xA0A8CB80EC9D88AF, 0xA9C87D2E5A78C25C, 0xA9926E35AE20518E,
      0xCC81863ACBCA6D1E}},
    {"From12345", 12345, 300, {15, 47, 209, 294, 266, 272, 42, 241, 205, 199}, {}},
    {"From12345FirstState", 12345, 300, {15}, {207482415}},
    {"RangeOne", 1, 1, {0}, {16807}},
    {"RangeSeven", 1, 7, {0}, {16807}},
    // v = 1, t = 0: Multiplier * 0 - Remainder wraps to 2^64 - 8870, not 2^64 - 8871.
    {"WrapNotModulus", Quotient, 300, {170}, {0xFFFFFFFFFFFFDD5Aull}},
    {"QuotientPlusOne", Quotient + 1, 300, {137}, {7937}},
    {"HighBit", 0x8000000000000000ull, 300, {3}, {0x80000000000020D3ull}},
    // A low word of 0x80000000 has magnitude 2^31.
    {"LowWordMinInt", 0x80000000ull, 300, {248, 248, 296}, {0x20D380000000ull, 0x86B1D7880000000ull}},
    {"LowWordMinIntRangeSeven", 0x80000000ull, 7, {2}, {0x20D380000000ull}},
    {"ModulusIsFixed", Modulus, 300, {1, 1, 1}, {Modulus, Modulus, Modulus}},
    {"ModulusRangeOne", Modulus, 1, {0}, {Modulus}},
    {"PredecessorOfModulus", Predecessor, 300, {1, 1}, {Modulus, Modulus}},
    {"Fives", 0x5555555555555555ull, 300, {265, 265, 265}, {0x5555555555555555ull, 0x5555555555555555ull, 0x5555555555555555ull}},
    {"Tens", 0xAAAAAAAAAAAAAAAAull, 300, {266, 266}, {0xAAAAAAAAAAAAAAAAull, 0xAAAAAAAAAAAAAAAAull}},
};

INSTANTIATE_TEST_SUITE_P(Known, GeneratorSequence, testing::ValuesIn(sequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratorStep, ShortCycleOfFour)
{
    TSkelmira g(Cycle3);
    const std::uint64_t expected[] = {0x6666666666666666ull, 0xCCCCCCCCCCCCCCCCull,
                                      0x9999999999999999ull, Cycle3, 0x6666666666666666ull};
    for (std::uint64_t state : expected) {
        g.Next(300);
        EXPECT_EQ(g.State, state);
    }
}

TEST(GeneratorStep, ZeroStateStepsToModulus)
{
    TSkelmira g(1);
    g.State = 0;
    EXPECT_EQ(g.Next(300), 1);
    EXPECT_EQ(g.State, Modulus);
}

// An independent model: the same rules in 128-bit arithmetic, reduced mod 2^64 at the end.
std::uint64_t ModelStep(std::uint64_t state)
{
    __extension__ typedef unsigned __int128 u128;
    std::uint64_t v = state / 1097563162593535ull;
    u128 t = state % 1097563162593535ull;
    u128 s = (u128{16807} * t + (u128{1} << 64) * 16807 - u128{8870} * v) & ~std::uint64_t{0};
    return s == 0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(s);
}

std::int32_t ModelReduce(std::uint64_t state, std::int32_t range)
{
    std::int64_t w = static_cast<std::int32_t>(state & 0xFFFFFFFFu);
    return static_cast<std::int32_t>((w < 0 ? -w : w) % range);
}

TEST(GeneratorStep, MatchesWideArithmeticModel)
{
    std::mt19937_64 source(20261214);
    const std::int32_t ranges[] = {1, 2, 7, 300, 65536, 2147483647};
    for (int i = 0; i < 2'000'000; ++i) {
        std::uint64_t state = source();
        if (i % 4 == 1)
            state &= 0xFFFFFFFFu; // small states exercise v = 0
        if (i % 4 == 2)
            state = Quotient * (state % Multiplier) + (state % 3); // near multiples of Quotient
        std::int32_t range = ranges[i % 6];
        TSkelmira g(1);
        g.State = state;
        std::int32_t got = g.Next(range);
        std::uint64_t want = ModelStep(state);
        ASSERT_EQ(g.State, want) << std::hex << "from 0x" << state;
        ASSERT_EQ(got, ModelReduce(want, range)) << std::hex << "from 0x" << state;
    }
}

std::uint32_t At(unsigned h, unsigned m, unsigned s, unsigned ms)
{
    return h * 3'600'000 + m * 60'000 + s * 1'000 + ms;
}

struct ClockCase {
    std::uint32_t msOfDay;
    std::uint64_t seed;
};

TEST(ClockSeeding, KnownTimesOfDay)
{
    const ClockCase cases[] = {
        {At(0, 0, 0, 0), 0},
        {At(6, 0, 0, 0), 4611686018427387903ull},
        {At(12, 0, 0, 0), 9223372036854775807ull},
        {At(18, 0, 0, 0), 13835058055282163711ull},
        {At(0, 0, 43, 39), 9188997895698903ull},
        {At(23, 59, 59, 999), 18446743860205570047ull},
    };
    for (const ClockCase& c : cases)
        EXPECT_EQ(ClockSeed(c.msOfDay), c.seed) << c.msOfDay << " ms";
    // One division in double alone is off here; the two roundings are what count.
    double singleRounding = static_cast<double>(At(0, 0, 43, 39)) / 86400000.0;
    EXPECT_NE(ClockSeed(At(0, 0, 43, 39)), 9188997895698905ull);
    EXPECT_EQ(static_cast<std::uint64_t>(static_cast<long double>(singleRounding) * Modulus),
              9188997895698905ull);
}

TEST(ClockSeeding, LeapSecondCountsAsLastMillisecond)
{
    const std::uint64_t last = ClockSeed(MsPerDay - 1);
    for (std::uint32_t ms : {MsPerDay, MsPerDay + 999, 0xFFFFFFFFu})
        EXPECT_EQ(ClockSeed(ms), last) << ms;
    EXPECT_LT(last, Modulus);
}

// The rules written directly, trusted only where long double has a 64-bit significand.
TEST(ClockSeeding, EveryMillisecondMatchesExtendedPrecision)
{
    if (LDBL_MANT_DIG != 64)
        GTEST_SKIP() << "long double has " << LDBL_MANT_DIG << " significand bits here, not 64";
    const long double modulus = static_cast<long double>(Modulus);
    for (std::uint32_t n = 0; n < MsPerDay; ++n) {
        volatile long double quotient = static_cast<long double>(n) / 86400000.0L;
        volatile double f = static_cast<double>(quotient);
        auto want = static_cast<std::uint64_t>(static_cast<long double>(f) * modulus);
        ASSERT_EQ(ClockSeed(n), want) << n << " ms";
    }
}

std::uint32_t midnight() { return 0; }
std::uint32_t sixOClock() { return At(6, 0, 0, 0); }

TEST(Seeding, ValueIsTakenAsIsAndZeroReadsTheClock)
{
    ClockReader previous = SetClockReader(sixOClock);
    TSkelmira g(5);
    EXPECT_EQ(g.State, 5u);
    g.Seed(0x8000000000000001ull);
    EXPECT_EQ(g.State, 0x8000000000000001ull);
    g.Seed(0);
    EXPECT_EQ(g.State, 4611686018427387903ull);
    g.State = 1;
    g.Reseed();
    EXPECT_EQ(g.State, 4611686018427387903ull);
    EXPECT_EQ(TSkelmira(0).State, 4611686018427387903ull);

    // Seeded at midnight the state is 0 until the first step, then stays at Modulus.
    SetClockReader(midnight);
    TSkelmira m(0);
    EXPECT_EQ(m.State, 0u);
    EXPECT_EQ(m.Next(300), 1);
    EXPECT_EQ(m.State, Modulus);
    SetClockReader(previous);
}

std::int64_t UtcMsNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
// Windows' local time is the system's zone, whatever TZ says, and a page's
// the browser's; the C library cannot be told another. The runner starts
// Wine, or node, in a zone of its choosing and tells the offset it expects.
TEST(Seeding, LocalClockFollowsTheSystemsTimeZone)
{
    const char* offset = std::getenv("SKELMIRA_EXPECTED_UTC_OFFSET_MINUTES");
    if (!offset)
        GTEST_SKIP() << "SKELMIRA_EXPECTED_UTC_OFFSET_MINUTES is not set (the test runner sets it)";
    std::int64_t want = ((UtcMsNow() + std::atoll(offset) * 60'000) % MsPerDay + MsPerDay) % MsPerDay;
    std::int64_t got = LocalMsOfDay();
    EXPECT_LT((got - want + MsPerDay) % MsPerDay, 1000) << got << " ms against " << want;
}
#else
TEST(Seeding, LocalClockHonoursTimeZone)
{
    struct Zone {
        const char* tz;
        std::int64_t offsetMs;
    };
    const Zone zones[] = {{"UTC0", 0}, {"XST-3", 3 * 3'600'000}, {"YST+5:30", -(5 * 3'600'000 + 1'800'000)}};
    const char* saved = std::getenv("TZ");
    std::string restore = saved ? saved : "";
    for (const Zone& z : zones) {
        setenv("TZ", z.tz, 1);
        tzset();
        std::int64_t want = ((UtcMsNow() + z.offsetMs) % MsPerDay + MsPerDay) % MsPerDay;
        std::int64_t got = LocalMsOfDay();
        std::int64_t apart = (got - want + MsPerDay) % MsPerDay;
        EXPECT_LT(apart, 1000) << z.tz << ": " << got << " ms against " << want;
    }
    if (saved)
        setenv("TZ", restore.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
#endif

} // namespace
