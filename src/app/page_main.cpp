// Tarbik on its web page: the program's entry there, and what the page
// (web/page.js) asks of the run. The page makes a new instance of the
// program for every run; from the first it reads the numbers and names it
// shares with the program, before each main it hands over the link to a
// roll that its address holds (if any, written into the program's own
// memory), and between two keys it asks where the run stands, the printed
// sheet of the character on the screen and the link to it. These calls are
// the functions that the program exports.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "app/program.h"
#include "app/start_link.h"
#include "base/exit_status.h"
#include "base/utf8.h"
#include "platform/native_platform.h"
#include "platform/web/web_port.h"
#include "sheet/sheet_html.h"

namespace tarbik {

namespace {

// The one run of this instance of the program, and how it starts.
RunState run;
ProgramStart start;

// A text handed to the page: NUL-ended, valid until the next call.
class PageText final : public HtmlOut {
public:
    // The printed sheet of one character, with room to spare.
    static constexpr std::size_t kCapacity = 16 * 1024;

    void clear() { size_ = 0; }
    void text(std::string_view text) override {
        const std::size_t taken = std::min(text.size(), kCapacity - 1 - size_);
        std::copy_n(text.data(), taken, chars_.data() + size_);
        size_ += taken;
    }
    const char* c_str() {
        chars_[size_] = '\0';
        return chars_.data();
    }

private:
    std::array<char, kCapacity> chars_{};
    std::size_t size_ = 0;
};

PageText page_text;

// The link's three values as the page writes them, each into a room of its
// own, with its size: the page writes no more than the room holds, enough to
// tell a value longer than any right one.
constexpr std::size_t kLinkRoom = kLinkValueMax + kUtf8MaxBytes;
std::array<std::array<char, kLinkRoom>, kLinkNames.size()> link_values{};

std::string_view link_value(int size, std::size_t index) {
    const std::size_t written = size < 0 ? 0 : std::min(static_cast<std::size_t>(size), kLinkRoom);
    return {link_values[index].data(), written};
}

const char* hand_over(std::string_view text) {
    page_text.clear();
    page_text.text(text);
    return page_text.c_str();
}

}  // namespace

}  // namespace tarbik

// The run, started as the link that the page gave before it (if any) asks.
// The page has no command line: it gives no arguments.
int main(int, char**) {
    tarbik::Clock& clock = tarbik::native::clock();
    tarbik::FileSystem& files = tarbik::native::file_system();
    static tarbik::Console console(tarbik::native::terminal(), clock, files);
    int status = tarbik::kExitDone;
    try {
        status = tarbik::run_program(console, tarbik::start, tarbik::run);
    } catch (const tarbik::ProgramExit& end) {
        status = end.status;
    }
    console.finish();
    return status;
}

extern "C" {

// Where the page writes the link's value `index` (in the order of
// kLinkNames), and how many bytes it may write there.
EMSCRIPTEN_KEEPALIVE char* tarbik_link_value(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= tarbik::link_values.size()) return nullptr;
    return tarbik::link_values[static_cast<std::size_t>(index)].data();
}
EMSCRIPTEN_KEEPALIVE int tarbik_link_room() { return static_cast<int>(tarbik::kLinkRoom); }

// Before the run of an address that has a link, its three values written
// (the size of each; 0 for one the address lacks): the run's start, or the
// line that says what is wrong.
EMSCRIPTEN_KEEPALIVE const char* tarbik_open_link(int race_size, int profession_size, int time_size) {
    const tarbik::StartLink link(tarbik::link_value(race_size, 0), tarbik::link_value(profession_size, 1),
                                 tarbik::link_value(time_size, 2));
    tarbik::start = link.start();
    return tarbik::hand_over(link.problem());
}

// Where the run stands: RunState::Stage as a number.
EMSCRIPTEN_KEEPALIVE int tarbik_stage() { return static_cast<int>(tarbik::run.stage); }

// The printed sheet (one HTML document) of the character on the screen, with
// its link where the command line's gives the command, or "" when no sheet
// is shown.
EMSCRIPTEN_KEEPALIVE const char* tarbik_sheet_html() {
    tarbik::page_text.clear();
    if (tarbik::run.stage == tarbik::RunState::Stage::Sheet) {
        tarbik::write_html_start(tarbik::page_text);
        const tarbik::LinkQuery link(tarbik::run.sheet, tarbik::run.rolled);
        tarbik::write_html_sheet(tarbik::page_text, tarbik::run.sheet, tarbik::run.rolled, link.view());
        tarbik::write_html_end(tarbik::page_text);
    }
    return tarbik::page_text.c_str();
}

// The query of a link to the character on the screen ("?rasa=...") or "".
EMSCRIPTEN_KEEPALIVE const char* tarbik_sheet_link() {
    if (tarbik::run.stage != tarbik::RunState::Stage::Sheet) return tarbik::hand_over({});
    return tarbik::hand_over(tarbik::LinkQuery(tarbik::run.sheet, tarbik::run.rolled).view());
}

// What the page reads once from the program rather than restating it: the
// stages at which it shows its lines and buttons, what a read of the keys
// gives besides bytes, and the names of the link's values ("" past the last).
EMSCRIPTEN_KEEPALIVE int tarbik_menu_stage() { return static_cast<int>(tarbik::RunState::Stage::Menu); }
EMSCRIPTEN_KEEPALIVE int tarbik_sheet_stage() { return static_cast<int>(tarbik::RunState::Stage::Sheet); }
EMSCRIPTEN_KEEPALIVE int tarbik_read_timeout() { return tarbik::kWebReadTimeout; }
EMSCRIPTEN_KEEPALIVE int tarbik_read_break() { return tarbik::kWebReadBreak; }
EMSCRIPTEN_KEEPALIVE const char* tarbik_link_name(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= tarbik::kLinkNames.size()) return tarbik::hand_over({});
    return tarbik::hand_over(tarbik::kLinkNames[static_cast<std::size_t>(index)]);
}

}  // extern "C"
