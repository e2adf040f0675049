// The web page's first screen, made when the page is built: the program's
// own run up to its first wait for a key (the main menu), shown on a
// terminal that keeps the screen, and its cells written as the HTML that the
// page paints before the program has loaded (web/index.html). Writes the
// HTML on standard output; the page's build puts it in index.html.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/program.h"
#include "base/colors.h"
#include "base/utf8.h"
#include "console/console.h"
#include "console/screen.h"

namespace tarbik {

namespace {

// A window of the screen's size that keeps what was shown last, and whose
// keyboard is gone: the run ends at its first wait for a key.
class KeptScreen final : public Terminal {
public:
    TerminalSize size() const override { return {}; }
    void show(const Screen& screen, const View&, bool) override { screen_ = screen; }
    void write_text(std::string_view) override {}
    void restore() override {}
    KeyEvent next_event(int) override { return {KeyEvent::Kind::EndOfInput}; }
    bool break_pending() const override { return false; }
    void discard_input() override {}

    const Screen& screen() const { return screen_; }

private:
    Screen screen_;
};

// Midnight: the menu does not roll, and nothing is saved.
class StillClock final : public Clock {
public:
    TimeOfDay time_of_day() override { return {}; }
    void pause_ms(int) override {}
};

class NoFiles final : public FileSystem {
public:
    SaveResult save_file(std::string_view, std::span<const char>) override { return {FileError::Other}; }
    ReadResult read_file(std::string_view, std::span<char>) override { return {FileError::Other}; }
    ReadResult read_standard_input(std::span<char>) override { return {FileError::Other}; }
};

// The class of a colour: "f" or "b" and the PC's number, "" for the page's own.
std::string colour_class(char kind, std::uint8_t colour) {
    if (colour == color::kDefault) return {};
    return std::string(1, kind) + std::to_string(colour);
}

void append_text(std::string& out, char32_t ch) {
    switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += utf8_encode(is_unicode_scalar(ch) ? ch : U'?').view();
    }
}

// One row: runs of one colour pair as spans, without the blanks at its end
// that show the page's own background.
std::string row_html(const Screen& screen, int row) {
    int end = Screen::kColumns;
    while (end > 0 && screen.at(row, end - 1).ch == ' ' && screen.at(row, end - 1).bg == color::kDefault) --end;
    std::string out;
    for (int c = 0; c < end;) {
        const Cell& first = screen.at(row, c);
        std::string classes = colour_class('f', first.fg);
        const std::string bg = colour_class('b', first.bg);
        if (!bg.empty()) classes += (classes.empty() ? "" : " ") + bg;
        out += classes.empty() ? "<span>" : "<span class=\"" + classes + "\">";
        for (; c < end && screen.at(row, c).fg == first.fg && screen.at(row, c).bg == first.bg; ++c) {
            append_text(out, screen.at(row, c).ch);
        }
        out += "</span>";
    }
    return out;
}

}  // namespace

}  // namespace tarbik

int main() {
    using namespace tarbik;
    KeptScreen window;
    StillClock clock;
    NoFiles files;
    Console console(window, clock, files);
    try {
        run_program(console);
        std::fputs("first_screen: the program ended without waiting for a key\n", stderr);
        return 1;
    } catch (const ProgramExit&) {
        // The keyboard gone at the menu's wait, as expected.
    }
    const Screen& screen = window.screen();
    int last = Screen::kRows - 1;
    while (last > 0 && row_html(screen, last).empty()) --last;
    // Each row a line of its own, up to the last that holds text.
    std::string html;
    for (int r = 0; r <= last; ++r) html += "<div class=\"row\">" + row_html(screen, r) + "</div>\n";
    std::fputs(html.c_str(), stdout);
    return 0;
}
