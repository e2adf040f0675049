// The web terminal's byte port, under the ANSI terminal: the keys are the
// bytes that the page's xterm.js sends, the frames go to it as they are. A
// read waits for the page's next key event (Asyncify gives the browser its
// turn meanwhile).
#pragma once

#include "terminal/byte_port.h"

namespace tarbik {

// What the page's read gives besides a byte count (the page learns them from
// the program, app/page_main.cpp).
inline constexpr int kWebReadTimeout = -1;
inline constexpr int kWebReadBreak = -2;

class WebPort final : public BytePort {
public:
    WebPort() = default;
    ~WebPort() override;
    WebPort(const WebPort&) = delete;
    WebPort& operator=(const WebPort&) = delete;

    // xterm.js speaks UTF-8 and has the sixteen colours of SGR 30-37 and 90-97.
    TerminalTraits traits() const override { return {}; }
    // The page's terminal is the 80 x 25 screen and never changes its size.
    TerminalSize size() const override { return {}; }
    InputResult read(std::span<std::uint8_t> buffer, int timeout_ms) override;
    bool break_pending() const override;
    void discard_input() override;
    // The letters of the Latin, Greek and Cyrillic alphabets, which every
    // font of the page shows in one cell; nothing else outside ASCII.
    int character_width(char32_t ch) const override;
    void write(std::string_view bytes) override;
    void start_modes() override { started_ = true; }
    void restore() override;

private:
    bool started_ = false;
    bool restored_ = false;
};

}  // namespace tarbik
