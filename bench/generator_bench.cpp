// Next(300) beside the bare step and two standard engines, each in a loop
// where every draw depends on the state the last one left.
#include "Skelmira.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The step's arithmetic alone, without range reduction: the floor for Next.
[[gnu::noinline]] std::uint64_t BareStep(std::uint64_t state)
{
    std::uint64_t v = state / Quotient;
    std::uint64_t t = state - v * Quotient;
    std::uint64_t s = Multiplier * t - Remainder * v;
    return s != 0 ? s : Modulus;
}

void SkelmiraNext300(benchmark::State& bench)
{
    TSkelmira g(12345);
    std::int32_t range = 300;
    benchmark::DoNotOptimize(range);
    for (auto _ : bench)
        benchmark::DoNotOptimize(g.Next(range));
}
BENCHMARK(SkelmiraNext300);

void SkelmiraBareStep(benchmark::State& bench)
{
    std::uint64_t state = 12345;
    for (auto _ : bench) {
        state = BareStep(state);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(SkelmiraBareStep);

template <class Engine>
void StandardEngine(benchmark::State& bench)
{
    Engine engine(12345);
    for (auto _ : bench)
        benchmark::DoNotOptimize(engine());
}
BENCHMARK(StandardEngine<std::minstd_rand>)->Name("std::minstd_rand");
BENCHMARK(StandardEngine<std::mt19937_64>)->Name("std::mt19937_64");

} // namespace
