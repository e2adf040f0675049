// Tarbik on its web page: the program's entry there, and what the page
// (web/page.js) asks of the run. The page makes a new instance of the
// program for every run; before its main it hands over the link to a roll
// that its address holds (if any), and between two keys it asks where the
// run stands, the printed sheet of the character on the screen and the link
// to it. These calls are the functions that the program exports.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "app/program.h"
#include "app/start_link.h"
#include "base/exit_status.h"
#include "platform/native_platform.h"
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

// The link's three values (empty when the address has none), before the
// run: its start, or the line that says which value is wrong ("" for none).
EMSCRIPTEN_KEEPALIVE const char* tarbik_open_link(const char* race, const char* profession, const char* time) {
    const tarbik::StartLink link(race, profession, time);
    tarbik::start = link.start();
    return tarbik::hand_over(link.problem());
}

// Where the run stands: RunState::Stage as a number.
EMSCRIPTEN_KEEPALIVE int tarbik_stage() { return static_cast<int>(tarbik::run.stage); }

// The printed sheet (one HTML document) of the character on the screen, or
// "" when no sheet is shown.
EMSCRIPTEN_KEEPALIVE const char* tarbik_sheet_html() {
    tarbik::page_text.clear();
    if (tarbik::run.stage == tarbik::RunState::Stage::Sheet) {
        tarbik::write_html_start(tarbik::page_text);
        tarbik::write_html_sheet(tarbik::page_text, tarbik::run.sheet, tarbik::run.rolled);
        tarbik::write_html_end(tarbik::page_text);
    }
    return tarbik::page_text.c_str();
}

// The query of a link to the character on the screen ("?rasa=...") or "".
EMSCRIPTEN_KEEPALIVE const char* tarbik_sheet_link() {
    if (tarbik::run.stage != tarbik::RunState::Stage::Sheet) return tarbik::hand_over({});
    return tarbik::hand_over(tarbik::LinkQuery(tarbik::run.sheet, tarbik::run.rolled).view());
}

}  // extern "C"
