// The worked examples and the number routines without a window.
#include "Protocols.h"
#include "VectorLog.h"
#include "check/Lines.h"
#include "text/Utf8.h"
#include "commands/Commands.h"
#include "log/Log.h"
#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class DiscardingLog final : public Log {
    void append(std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
};

// One click of the command with index state.range(0), into a log that
// forgets every line or, as the window's log does, keeps them all.
template <class LogType>
void click(benchmark::State &state)
{
    const Command &command = programCommands()[static_cast<std::size_t>(state.range(0))];
    LogType log;
    Generator generator;
    for (auto _ : state)
        command.run(log, generator, defaultVariant);
    state.SetLabel(std::string(command.consoleName));
}
BENCHMARK(click<DiscardingLog>)->DenseRange(0, 2);
BENCHMARK(click<VectorLog>)->DenseRange(0, 2)->Iterations(10000); // a long session of clicks

// The RSA example's coprimality test of a draw against Y = 126000.
void nod(benchmark::State &state)
{
    std::uint32_t a = 3953;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NOD(a, 126000));
        a = a * 7 % 126000 + 1;
    }
}
BENCHMARK(nod);

// The inverses the examples compute: Kc modulo 126000, and 324 modulo 601.
void evklid(benchmark::State &state)
{
    std::int32_t Ko = 3953, L = 324;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ko);
        benchmark::DoNotOptimize(L);
        benchmark::DoNotOptimize(Evklid(Ko, 126000));
        benchmark::DoNotOptimize(Evklid(L, 601));
    }
}
BENCHMARK(evklid);

// Prime tests of the RSA example's search: 600..601 and 201..211.
void maxDivisor(benchmark::State &state)
{
    for (auto _ : state)
        for (std::uint32_t n : {600u, 601u, 201u, 202u, 203u, 204u, 205u, 206u, 207u, 208u, 209u, 210u, 211u})
            benchmark::DoNotOptimize(MaxDivisor(n));
}
BENCHMARK(maxDivisor);

} // namespace

// A line's shape, for every line of a report of the three protocols: the
// checker's one pass over each byte.
void shapes(benchmark::State &state)
{
    const std::vector<std::string> lines = protocolLines(defaultVariant);
    std::size_t bytes = 0;
    for (const std::string &line : lines)
        bytes += line.size() + 1;
    for (auto _ : state)
        for (const std::string &line : lines)
            benchmark::DoNotOptimize(shapeOf(line));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(shapes);

void shapesOfRows(benchmark::State &state)
{
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    for (const std::string &line : protocolLines(defaultVariant))
        if ((line.rfind("  ", 0) == 0) == (state.range(0) == 1)) {
            lines.push_back(line);
            bytes += line.size() + 1;
        }
    for (auto _ : state)
        for (const std::string &line : lines)
            benchmark::DoNotOptimize(shapeOf(line));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetLabel(std::to_string(lines.size()) + " lines, " + std::to_string(bytes) + " bytes");
}
BENCHMARK(shapesOfRows)->DenseRange(0, 1);

// Whether a report of the three protocols is well-formed UTF-8, as every
// report is asked first.
void wellFormed(benchmark::State &state)
{
    const std::string text = protocolText(defaultVariant);
    for (auto _ : state)
        benchmark::DoNotOptimize(isUtf8(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(wellFormed);

BENCHMARK_MAIN();
