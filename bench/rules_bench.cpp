// The cost of one generation pass: roll_character then derive_values, with
// the console's generator; and of the sheet check's search of every time of
// the day for one sheet's attributes.
//
//   rules_bench [benchmark options]   Google Benchmark, time per pass
//   rules_bench --passes=N            N passes over the 35 pairs and nothing
//                                     else, for counting instructions with
//                                     callgrind (see bench/README.md)
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/generator.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "sheet/sheet_check.h"

namespace {

using tarbik::CharacterSheet;
using tarbik::Generator;

constexpr std::size_t kPairCount =
    static_cast<std::size_t>(tarbik::kRaceCount * tarbik::kProfessionCount);

// Successive seeds spread over the whole state, as the clock's would be.
constexpr std::uint32_t kSeedStep = 2654435761u;

std::array<CharacterSheet, kPairCount> sheets_of_every_pair() {
    std::array<CharacterSheet, kPairCount> sheets{};
    for (std::size_t p = 0; p < kPairCount; ++p) {
        sheets[p].race = static_cast<std::int32_t>(p / tarbik::kProfessionCount) + 1;
        sheets[p].profession = static_cast<std::int32_t>(p % tarbik::kProfessionCount) + 1;
    }
    return sheets;
}

// Out of line, so that callgrind can count its instructions apart from the
// loops around it, as the program's own pass calls the two.
[[gnu::noinline]] void pass(CharacterSheet& sheet, std::uint32_t seed) {
    Generator generator(seed);
    tarbik::roll_character(sheet, generator);
    tarbik::derive_values(sheet);
}

// One pair; range(0) is the race code, range(1) the profession code.
void BM_Pass(benchmark::State& state) {
    CharacterSheet sheet;
    sheet.race = static_cast<std::int32_t>(state.range(0));
    sheet.profession = static_cast<std::int32_t>(state.range(1));
    std::uint32_t seed = 0;
    for (auto _ : state) {
        pass(sheet, seed);
        seed += kSeedStep;
        benchmark::DoNotOptimize(sheet);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Pass)
    ->ArgNames({"race", "profession"})
    ->Args({1, 1})   // Hobit Valecnik
    ->Args({5, 5})   // Clovek Zlodej
    ->Args({7, 4})   // Kroll Kouzelnik
    ->Args({4, 3});  // Elf Alchymista

// Every pair in turn, so that the pair changes from one pass to the next.
void BM_PassEveryPair(benchmark::State& state) {
    auto sheets = sheets_of_every_pair();
    std::uint32_t seed = 0;
    std::size_t pair = 0;
    for (auto _ : state) {
        CharacterSheet& sheet = sheets[pair];
        pass(sheet, seed);
        seed += kSeedStep;
        benchmark::DoNotOptimize(sheet);
        if (++pair == kPairCount) pair = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PassEveryPair);

// The sheet check's search: all 8,640,000 times of the day, one pass's
// rolls each, for a Clovek Alchymista (the pair with the most combinations).
void BM_ClockSearch(benchmark::State& state) {
    CharacterSheet sheet;
    sheet.race = static_cast<std::int32_t>(tarbik::Race::Clovek);
    sheet.profession = static_cast<std::int32_t>(tarbik::Profession::Alchymista);
    sheet.strength = 11;
    sheet.dexterity = 15;
    sheet.constitution = 14;
    sheet.intelligence = 12;
    sheet.charisma = 9;
    for (auto _ : state) {
        const tarbik::ClockTimes times = tarbik::clock_times_rolling(sheet);
        benchmark::DoNotOptimize(times);
    }
}
BENCHMARK(BM_ClockSearch)->Unit(benchmark::kMillisecond);

// The loop that callgrind counts: the same passes as BM_PassEveryPair.
[[gnu::noinline]] std::int64_t run_passes(std::uint64_t count) {
    auto sheets = sheets_of_every_pair();
    std::int64_t checksum = 0;
    std::uint32_t seed = 0;
    std::size_t pair = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        CharacterSheet& sheet = sheets[pair];
        pass(sheet, seed);
        seed += kSeedStep;
        benchmark::DoNotOptimize(sheet);
        checksum += sheet.movement;
        if (++pair == kPairCount) pair = 0;
    }
    return checksum;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kPassesOption = "--passes=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(kPassesOption)) {
        const char* digits = argv[1] + kPassesOption.size();
        char* end = nullptr;
        const unsigned long long count = std::strtoull(digits, &end, 10);
        if (end == digits || *end != '\0') {
            std::fprintf(stderr, "rules_bench: --passes= takes a whole number\n");
            return 2;
        }
        const std::int64_t checksum = run_passes(count);
        std::printf("%llu passes, movement sum %lld\n", count, static_cast<long long>(checksum));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
