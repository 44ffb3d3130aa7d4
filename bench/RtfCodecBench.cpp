// Bytes per second of the RTF reader and writer on generated inputs, beside two baselines over
// the same bytes (a scan for the backslash with std::count, and a plain copy) so that the
// figures can be read as ratios on any machine.

#include "RtfSamples.h"

#include "Rtf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {

// 10u << 20 is 10 * 1,048,576 = 10,485,760 bytes per sample.
constexpr std::size_t kSampleBytes = 10u << 20;

// Built on the first call and kept until the program exits. The registered benchmarks hold
// pointers into this vector, so it must never be resized or rebuilt.
const std::vector<bench::Sample>& samples()
{
    static const std::vector<bench::Sample> generated = bench::makeSamples(kSampleBytes);
    return generated;
}

void read(benchmark::State& state, const bench::Sample* sample)
{
    // The optional is destroyed inside the loop, so freeing the parsed document is timed along
    // with the parse.
    for (auto _ : state) {
        std::optional<rtf::Document> document = rtf::readRtf(sample->rtf);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample->rtf.size()));
}

void write(benchmark::State& state, const bench::Sample* sample)
{
    // Parsed before the timed loop, so only the writer is measured.
    const rtf::Document document = rtf::readDocument(sample->rtf);
    std::size_t written = 0;
    for (auto _ : state) {
        std::string rtf = rtf::writeRtf(document);
        written = rtf.size();
        benchmark::DoNotOptimize(rtf);
    }
    // The rate counts the bytes written, not the sample's own size, because the writer's output
    // may differ in length from the text that was read.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

void countBackslashes(benchmark::State& state, const bench::Sample* sample)
{
    for (auto _ : state) {
        auto count = std::count(sample->rtf.begin(), sample->rtf.end(), '\\');
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample->rtf.size()));
}

void copy(benchmark::State& state, const bench::Sample* sample)
{
    for (auto _ : state) {
        // Each pass allocates and zero-fills the string before the memcpy, so this baseline
        // includes both costs.
        std::string bytes(sample->rtf.size(), '\0');
        std::memcpy(bytes.data(), sample->rtf.data(), sample->rtf.size());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample->rtf.size()));
}

void registerAll()
{
    // The loop variable is a reference, so &sample is the address of the vector's element and
    // stays valid after the loop. A copy here would leave the benchmarks with dangling pointers.
    for (const bench::Sample& sample : samples()) {
        benchmark::RegisterBenchmark(("baseline_count/" + sample.name).c_str(), countBackslashes, &sample)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("baseline_copy/" + sample.name).c_str(), copy, &sample)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("read/" + sample.name).c_str(), read, &sample)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("write/" + sample.name).c_str(), write, &sample)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Must come before the run, which sees only registered benchmarks. All samples are generated
    // here, even if a filter later selects just one.
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
