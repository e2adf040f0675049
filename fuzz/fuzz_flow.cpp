// The whole program in-process, with the input bytes as the keyboard.
//
// Input: byte 0 chooses the terminal's traits and a way for a save to fail
// (none, or one of five reasons; at the 1st..4th save);
// bytes 1 and 2 the time of day of the fixed clock. The rest is what the
// terminal delivers, cut into reads at 0xF0; 0xF1 is a timeout, 0xF2 X a
// change of the window to a size that X picks, 0xF3 a continue after a
// stop, 0xF4 Ctrl-Break. Byte 3 is Ctrl-C, which stands for Ctrl-Break.
//
// The files are kept in memory.
//
// Properties:
//   - the run ends with status 0 (the farewell; the program returned 0 and
//     was ended with it, as main does), 1 (the input ran out) or 255
//     (Ctrl-Break, only when the input holds one);
//   - status 0 leaves the farewell on the screen and has paused 500 ms;
//   - at most one file is left, only after a run that ended with 0, named
//     by at most 8 printable characters (in UTF-8; outside ASCII only ones
//     a UTF-8 terminal shows in one cell) and ".txt", holding exactly the 27
//     CR LF lines of an export: the fixed texts, and the numbers that the
//     rulebook of the tests gives for the race and profession named, for the
//     draws of the program's generator from the fixed clock's seed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "check.h"
#include "console/console.h"
#include "base/generator.h"
#include "base/utf8.h"
#include "support/fakes.h"
#include "support/screen_text.h"
#include "support/rulebook.h"
#include "terminal/ansi_terminal.h"

namespace {

using tarbik::InputStatus;
using tarbik::TerminalSize;
using tarbik::testing::FakeClock;
using tarbik::testing::FakePort;
using tarbik::testing::MemoryFileSystem;

// "label" then a number then "tail", the whole line; the number's value.
bool numbered(std::string_view line, std::string_view label, std::string_view tail, int& value) {
    if (line.substr(0, label.size()) != label || line.size() < label.size() + tail.size() + 1) return false;
    if (line.substr(line.size() - tail.size()) != tail) return false;
    std::string_view digits = line.substr(label.size(), line.size() - label.size() - tail.size());
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 6 || (digits[0] == '0' && (digits.size() > 1 || negative))) return false;
    int v = 0;
    for (const char ch : digits) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    value = negative ? -v : v;
    return true;
}

void check_export(const std::string& name, const std::string& bytes, std::uint32_t seed,
                  const tarbik::Terminal& terminal) {
    FUZZ_REQUIRE(name.size() >= 4 && name.substr(name.size() - 4) == ".txt", "a file named '%s'", name.c_str());
    std::string_view typed = std::string_view(name).substr(0, name.size() - 4);
    for (int count = 0; !typed.empty(); ++count) {
        const tarbik::Utf8Decoded d = tarbik::utf8_decode(typed);
        const bool ascii = d.ch >= 0x20 && d.ch < 0x7F && d.ch != '/';
        FUZZ_REQUIRE(count < 8 && d.valid && (ascii || (d.ch >= 0x80 && terminal.character_width(d.ch) == 1)),
                     "a file named '%s'", name.c_str());
        typed.remove_prefix(d.size);
    }
    std::vector<std::string_view> lines;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        FUZZ_REQUIRE(end != std::string_view::npos, "'%s' does not end with CR LF", name.c_str());
        const std::string_view line = rest.substr(0, end);
        FUZZ_REQUIRE(line.find_first_of("\r\n") == std::string_view::npos, "a lone CR or LF in '%s'", name.c_str());
        lines.push_back(line);
        rest.remove_prefix(end + 2);
    }
    FUZZ_REQUIRE(lines.size() == 27, "'%s' has %zu lines", name.c_str(), lines.size());

    for (const int blank : {2, 4, 7, 13, 17, 23, 25}) {
        FUZZ_REQUIRE(lines[blank - 1].empty(), "line %d of '%s' is not empty", blank, name.c_str());
    }
    FUZZ_REQUIRE(lines[0] == "OSOBNI DENIK" && lines[13] == "Postreh:" && lines[17] == "Nosnost:" &&
                     lines[25] == "Zkusenost: 0" && lines[26] == "Uroven   : 1",
                 "a fixed line of '%s' differs", name.c_str());

    namespace rulebook = tarbik::rulebook;
    int race = 0;
    int profession = 0;
    for (int r = 1; r <= rulebook::kRaces; ++r) {
        for (int p = 1; p <= rulebook::kProfessions; ++p) {
            if (lines[2] == "Rasa a povolani: " + std::string(rulebook::race_rules(r).name) + " " +
                                std::string(rulebook::profession_rules(p).name)) {
                race = r;
                profession = p;
            }
        }
    }
    FUZZ_REQUIRE(race > 0, "line 3 of '%s': %.*s", name.c_str(), static_cast<int>(lines[2].size()), lines[2].data());

    int hp = 0, magic = 0, objects = 0, mechanisms = 0, movement = 0;
    int attributes[5] = {};
    int bonuses[5] = {};
    int loads[4] = {};
    bool ok = numbered(lines[4], "Zivoty: ", "", hp) && numbered(lines[5], "Magy:   ", "", magic);
    constexpr const char* kLabels[5] = {"Sila:        ", "Obratnost:   ", "Odolnost:    ", "Inteligence: ",
                                        "Charisma:    "};
    for (int k = 0; k < 5 && ok; ++k) {
        const std::string_view line = lines[7 + k];
        const std::size_t slash = line.find(" /");
        ok = slash != std::string_view::npos && numbered(line.substr(0, slash), kLabels[k], "", attributes[k]) &&
             numbered(line.substr(slash), " /", "", bonuses[k]);
    }
    ok = ok && numbered(lines[14], "OBJEKTY: ", "%", objects) && numbered(lines[15], "MECHAN.: ", "%", mechanisms);
    constexpr const char* kLoadLabels[4] = {"ZADNE NALOZENI: ", "MIRNE NALOZENI: ", "STRED.NALOZENI: ",
                                            "VELKE NALOZENI: "};
    for (int k = 0; k < 4 && ok; ++k) ok = numbered(lines[18 + k], kLoadLabels[k], " mn", loads[k]);
    ok = ok && numbered(lines[23], "Pohyblivost:", "", movement);
    FUZZ_REQUIRE(ok, "a line of '%s' is not label, number, tail", name.c_str());

    tarbik::Generator generator(seed);
    const rulebook::Sheet want = rulebook::derive(
        race, profession,
        rulebook::roll(race, profession, [&generator](std::int32_t n) { return generator.random_below(n); }));
    for (int k = 0; k < 5; ++k) {
        FUZZ_REQUIRE(attributes[k] == want.attributes[k], "attribute %d is %d, the draws give %d", k, attributes[k],
                     want.attributes[k]);
        FUZZ_REQUIRE(bonuses[k] == want.bonuses[k], "attribute %d = %d has bonus %d", k, attributes[k], bonuses[k]);
    }
    FUZZ_REQUIRE(hp == want.hit_points, "hit points %d", hp);
    FUZZ_REQUIRE(magic == want.magic_points, "magic points %d", magic);
    FUZZ_REQUIRE(objects == want.objects_perception, "objects perception %d", objects);
    FUZZ_REQUIRE(mechanisms == want.mechanisms_perception, "mechanisms perception %d", mechanisms);
    for (int k = 0; k < 4; ++k) FUZZ_REQUIRE(loads[k] == (k + 1) * want.carry_base, "load %d is %d", k, loads[k]);
    FUZZ_REQUIRE(movement == want.movement, "movement %d", movement);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 3;
    if (size < kHeader) return 0;

    FakePort port;
    port.keep_frames = false;
    port.traits_value = {(data[0] & 0x20) != 0, (data[0] & 0x40) != 0};
    constexpr TerminalSize kSizes[] = {{80, 25}, {80, 24}, {40, 12}, {132, 50}, {1, 1}, {79, 25}, {20, 5}, {80, 1}};
    bool may_break = false;
    std::string pending;
    auto cut = [&] {
        if (!pending.empty()) port.type(pending);
        pending.clear();
    };
    for (std::size_t i = kHeader; i < size; ++i) {
        switch (data[i]) {
            case 0xF0: cut(); break;
            case 0xF1: cut(); port.event(InputStatus::Timeout); break;
            case 0xF2: {
                cut();
                const std::uint8_t pick = i + 1 < size ? data[++i] : 0;
                port.resize(kSizes[pick % 8]);
                break;
            }
            case 0xF3: cut(); port.event(InputStatus::Resumed); break;
            case 0xF4:
                cut();
                port.event(InputStatus::Break);
                may_break = true;
                break;
            default:
                if (data[i] == 3) may_break = true;
                pending += static_cast<char>(data[i]);
        }
    }
    cut();

    FakeClock clock;
    clock.now = {data[1] % 24, data[2] % 60, (data[1] / 24) % 60, data[2] % 100};
    const std::uint32_t seed = tarbik::seed_from_time(clock.now);
    MemoryFileSystem files;
    constexpr tarbik::SaveResult kFailures[] = {
        {tarbik::FileError::None},   {tarbik::FileError::AccessDenied}, {tarbik::FileError::NoSpace},
        {tarbik::FileError::IoError}, {tarbik::FileError::NotFound},    {tarbik::FileError::Other, 18}};
    if (const tarbik::SaveResult failure = kFailures[(data[0] & 7) % 6]; !failure.ok()) {
        files.outcomes.assign(static_cast<std::size_t>((data[0] >> 3) & 3), tarbik::SaveResult{});
        files.outcomes.push_back(failure);
    }

    tarbik::AnsiTerminal terminal(port);
    int status = -1;
    bool farewell = false;
    {
        tarbik::Console console(terminal, clock, files);
        try {
            const int returned = tarbik::run_program(console);
            FUZZ_REQUIRE(returned == 0, "run_program returned %d", returned);
            console.exit_program(returned);
        } catch (const tarbik::ProgramExit& end) {
            status = end.status;
        }
        const tarbik::Screen& screen = console.screen();
        auto row = [&screen](int r) { return tarbik::testing::row_text(screen, r); };
        farewell = row(0) == tarbik::kFarewellCredits && row(1) == tarbik::kFarewellUrl &&
                   row(2) == tarbik::kFarewellEmail && screen.cursor_row() == 3 && screen.cursor_column() == 0;
        FUZZ_REQUIRE(screen.cursor_row() >= 0 && screen.cursor_row() < tarbik::Screen::kRows &&
                         screen.cursor_column() >= 0 && screen.cursor_column() < tarbik::Screen::kColumns,
                     "cursor at %d,%d", screen.cursor_row(), screen.cursor_column());
    }
    FUZZ_REQUIRE(port.largest_frame < tarbik::FrameBuffer::kCapacity, "a frame of %zu bytes fills the buffer",
                 port.largest_frame);
    FUZZ_REQUIRE(status == 0 || status == 1 || (status == 255 && may_break), "the run ended with status %d",
                 status);
    if (status == 0) {
        FUZZ_REQUIRE(farewell, "status 0 without the farewell on the screen");
        FUZZ_REQUIRE(clock.pauses == std::vector<int>{500}, "status 0 after %zu pauses", clock.pauses.size());
    }

    FUZZ_REQUIRE(files.files.size() <= 1, "%zu files left, the first '%s'", files.files.size(),
                 files.files.begin()->first.c_str());
    for (const auto& [name, bytes] : files.files) {
        FUZZ_REQUIRE(status == 0, "file '%s' left by a run that ended with %d", name.c_str(), status);
        check_export(name, bytes, seed, terminal);
    }
    return 0;
}
