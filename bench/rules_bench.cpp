// The cost of one generation pass: roll_character then derive_values, with
// the console's generator; and of the sheet check's search of the day, for
// one pair and for every pair at once.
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
#include <utility>

#include "base/generator.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "rules/written_character.h"
#include "sheet/day_search.h"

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

// The sheet check's search of the day, DaySearch: one pass over the
// 8,640,000 times of the day for every pair asked about together. range(0)
// pairs, the first of them Clovek Alchymista (the table with the most
// combinations), the rest in turn over the 35; each iteration a search of
// its own, as one run of tarbik --overit makes.
void BM_DaySearch(benchmark::State& state) {
    auto sheets = sheets_of_every_pair();
    const auto first = static_cast<std::size_t>((static_cast<std::int32_t>(tarbik::Race::Clovek) - 1) *
                                                    tarbik::kProfessionCount +
                                                static_cast<std::int32_t>(tarbik::Profession::Alchymista) - 1);
    std::swap(sheets[0], sheets[first]);
    for (CharacterSheet& sheet : sheets) {
        // Each attribute at its dice's lowest: always within them.
        for (std::int32_t k = 0; k < tarbik::kAttributeCount; ++k) {
            tarbik::attribute_field(sheet, tarbik::all_attributes[static_cast<std::size_t>(k)]) =
                tarbik::attribute_range(sheet, k).lowest;
        }
    }
    const auto pairs = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        tarbik::DaySearch day;
        for (std::size_t p = 0; p < pairs; ++p) day.want(sheets[p]);
        std::int32_t count = 0;
        for (std::size_t p = 0; p < pairs; ++p) count += day.times(sheets[p]).count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_DaySearch)->ArgName("pairs")->Arg(1)->Arg(35)->Unit(benchmark::kMillisecond);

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
