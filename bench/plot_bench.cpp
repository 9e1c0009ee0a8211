// One press of "1000 x Rand" through the component layer (in-memory
// backend), beside the same work as a bare loop over a pixel array.
#include "Application.h"
#include "Unit1.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void PlotCommand(benchmark::State& state)
{
    TApplication app(CreatePlatform());
    TForm1* form = nullptr;
    app.CreateForm(form);
    for (auto _ : state)
        form->Button2->Click();
    benchmark::DoNotOptimize(form->Label1->Caption().data());
}
BENCHMARK(PlotCommand);

void BareLoop(benchmark::State& state)
{
    TSkelmira generator(0);
    std::vector<std::uint32_t> pixels(300 * 300, 0xFFFFFF);
    std::int64_t count = 0;
    std::string caption;
    for (auto _ : state) {
        int x = generator.Next(300);
        for (int i = 0; i < 1000; ++i) {
            int y = generator.Next(300);
            pixels[static_cast<std::size_t>(y) * 300 + static_cast<std::size_t>(x)] = 0;
            x = y;
        }
        count += 1000;
        caption = "Rand Count : " + std::to_string(count);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::DoNotOptimize(caption.data());
    }
}
BENCHMARK(BareLoop);

} // namespace
