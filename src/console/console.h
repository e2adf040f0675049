// The console services: the only road from the program's screens to the
// platform. Text screen (an 80 x 25 PC screen model shown on the terminal),
// keyboard, line input, pause, the random generator seeded from the clock,
// the output text file and the end of the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/generator.h"
#include "console/keys.h"
#include "base/letter_case.h"
#include "console/line_editor.h"
#include "console/terminal.h"
#include "console/screen.h"
#include "base/text_file.h"
#include "console/view.h"

namespace tarbik {

// Thrown by the console when the program must end at once: after Ctrl-Break
// (status 255) or when the keyboard is gone (status 1). It unwinds to main,
// which gives the terminal back and returns the status.
struct ProgramExit {
    int status;
};

class Console {
public:
    Console(Terminal& terminal, Clock& clock, FileSystem& files);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // --- Screen -----------------------------------------------------------
    void set_text_color(int color);       // 0..15
    void set_text_background(int color);  // 0..7
    void clear_screen();
    void write_text(std::string_view text);
    void write_number(std::int32_t value);
    void write_line(std::string_view text = {});

    // --- Keyboard ---------------------------------------------------------
    // One key, no echo. A key without a character gives 0, and the next call
    // its scan code.
    std::uint8_t read_key();
    // A typed line taken as a signed 32-bit number; nullopt when the line
    // holds no whole number in an accepted form.
    std::optional<std::int32_t> read_number_line();
    // The first `limit` characters of one typed line, in UTF-8 (valid until
    // the next line read).
    std::string_view read_text_line(std::size_t limit);

    static constexpr std::uint8_t upcase_char(std::uint8_t ch) {
        return static_cast<std::uint8_t>(upper_case(static_cast<char>(ch)));
    }

    // --- Time and chance --------------------------------------------------
    void delay_ms(int milliseconds);
    // Seeds the generator from the clock; gives the time of day it read.
    TimeOfDay randomize();
    // Seeds the generator as the clock's reading of this time would.
    void randomize(const TimeOfDay& time);
    Generator& generator() { return generator_; }

    // --- Output file ------------------------------------------------------
    // Saves the text under its name, after what is written on the screen so
    // far has been shown.
    SaveResult close_text_file(const TextFile& file);

    // --- End ----------------------------------------------------------------
    // Sends what is not yet shown and ends the program with the status by
    // throwing ProgramExit; the screen stays as it is.
    [[noreturn]] void exit_program(int status);
    // Sends what is not yet shown and gives the terminal back; main calls it
    // on every way out.
    void finish();

    // Shows on the terminal what is written and not yet shown.
    void flush();

    const Screen& screen() const { return screen_; }

private:
    // Keys as they come, with the events of the terminal handled on the way;
    // a Ctrl-C (Ctrl-Break) is acted on as soon as it is read. What is
    // written is shown once no key typed ahead is waiting.
    TypedKey next_key();
    void read_line();
    void check_break();
    [[noreturn]] void act_on_break();
    // Text before the first clear, kept for the next flush.
    void hold_text(std::string_view text);

    Terminal& terminal_;
    Clock& clock_;
    FileSystem& files_;
    Screen screen_;
    Generator generator_;
    TerminalSize size_{};
    // Until the first clear the screen model is not on the terminal: text
    // goes out as it is, at the terminal's own cursor.
    bool drawn_ = false;
    bool redraw_ = false;  // the next flush shows the whole screen anew
    bool typing_ = false;  // a line is being typed at the cursor
    bool unsent_text_ = false;  // text written since the screen was last shown
    View view_{};
    std::uint32_t sent_version_ = 0;
    std::array<char, 256> held_{};
    std::size_t held_size_ = 0;
    LineEditor editor_;
};

}  // namespace tarbik
