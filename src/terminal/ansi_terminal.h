// The terminal of the POSIX and web builds: an xterm-compatible terminal
// behind a byte port. It draws the console's screens with ECMA-48 control
// sequences (the renderer), turns the keys of every terminal dialect into PC
// codes (the key decoder), and sets the terminal's modes for the program
// and gives them back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/terminal.h"
#include "console/view.h"
#include "terminal/byte_port.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"

namespace tarbik {

class AnsiTerminal final : public Terminal {
public:
    // Takes the port's traits; sends nothing until the first output.
    explicit AnsiTerminal(BytePort& port);
    AnsiTerminal(const AnsiTerminal&) = delete;
    AnsiTerminal& operator=(const AnsiTerminal&) = delete;

    TerminalSize size() const override { return port_.size(); }
    // The frame goes out in one write.
    void show(const Screen& screen, const View& view, bool repaint) override;
    void write_text(std::string_view text) override;
    // The terminal's cursor goes to the start of a row (Renderer::leave)
    // before the modes are given back.
    void restore() override;

    // A lone Escape waits KeyDecoder::kEscapeTimeoutMs for the rest of a
    // sequence. A stopped and continued program is a Resized: the terminal's
    // attributes were reset meanwhile.
    KeyEvent next_event(int timeout_ms) override;
    bool break_pending() const override { return port_.break_pending(); }
    void discard_input() override;
    int character_width(char32_t ch) const override { return port_.character_width(ch); }

private:
    // The start modes go to the front of the first write.
    void begin_output();

    BytePort& port_;
    FrameBuffer frame_;
    Renderer renderer_;
    KeyDecoder decoder_;
    bool started_ = false;  // the start modes are out
    bool shown_ = false;    // a screen is on the terminal, in view_
    View view_{};
    // Bytes read and not yet decoded.
    std::array<std::uint8_t, 256> input_{};
    std::size_t input_pos_ = 0;
    std::size_t input_size_ = 0;
};

}  // namespace tarbik
