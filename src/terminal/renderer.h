// Draws the screen model on an xterm-compatible terminal with ECMA-48
// control sequences, sending only what differs from what the terminal shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/screen.h"
#include "console/view.h"
#include "terminal/byte_port.h"

namespace tarbik {

// Bytes of one frame, collected so that the frame goes out to the port in one
// write. A frame that outgrows the buffer is never cut short: what is held
// goes out first and the frame goes on in a further write.
class FrameBuffer {
public:
    // The most bytes one write carries.
    static constexpr std::size_t kCapacity = 64 * 1024;

    explicit FrameBuffer(BytePort& port) : port_(port) {}
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    void append(std::string_view bytes);
    void push(char byte) {
        if (size_ == data_.size()) send();
        data_[size_++] = byte;
    }
    void append_number(int value);
    bool empty() const { return size_ == 0; }
    // Writes what is held, if anything, and starts the buffer anew.
    void send();

private:
    BytePort& port_;
    std::array<char, kCapacity> data_{};
    std::size_t size_ = 0;
};

class Renderer {
public:
    void set_traits(const TerminalTraits& traits) { traits_ = traits; }

    // The next frame repaints everything, from an erased terminal.
    void invalidate() { full_ = true; }
    // The terminal's attributes were reset behind the renderer's back (the
    // program was suspended): the next frame starts from the reset state.
    void forget_attributes() {
        full_ = true;
        attributes_unknown_ = true;
        cursor_hidden_ = false;  // giving the terminal back showed the cursor
    }

    // Appends to `out` what makes the terminal show `view` of `screen`, and
    // leaves the terminal's cursor where the view puts it, shown or hidden.
    void render(const Screen& screen, const View& view, FrameBuffer& out);

    // Before the terminal is given back: the terminal's cursor goes to the
    // start of a row where whatever runs next goes on. A hidden cursor
    // belongs below the window's last row, so it goes to a fresh row at its
    // bottom (scrolling by one); one within a row, to the start of the next.
    void leave(const View& view, FrameBuffer& out);

private:
    struct Shown {
        char32_t ch = ' ';
        std::uint8_t fg = color::kDefault;
        std::uint8_t bg = color::kDefault;
    };

    void erase_all(std::uint8_t bg, FrameBuffer& out);
    void move_to(int row, int column, FrameBuffer& out);
    void set_colors(std::uint8_t fg, std::uint8_t bg, FrameBuffer& out);
    void put_char(char32_t ch, FrameBuffer& out);
    void leave_line_drawing(FrameBuffer& out);
    bool worth_erasing(const Screen& screen, const View& view) const;
    // The notice of a view smaller than the screen, on its row.
    void write_notice(const View& view, FrameBuffer& out);
    // The two shortcuts before the changed cell at row r, column c.
    bool erased_rest_of_row(const Screen& screen, const View& view, int r, int c, FrameBuffer& out);
    void rewrite_short_gap(const Screen& screen, const View& view, int r, int c, FrameBuffer& out);

    static bool looks_same(const Cell& cell, const Shown& shown);

    TerminalTraits traits_{};
    bool full_ = true;
    bool attributes_unknown_ = false;
    std::uint32_t clears_seen_ = 0;
    std::array<Shown, Screen::kColumns * View::kMaxRows> shown_{};
    // What the terminal is in: cursor (column -1 when unknown), colours,
    // bold, and whether the line-drawing set is selected.
    int row_ = -1;
    int col_ = -1;
    std::uint8_t fg_ = color::kDefault;
    std::uint8_t bg_ = color::kDefault;
    bool bold_ = false;
    bool line_drawing_ = false;
    bool cursor_hidden_ = false;
};

}  // namespace tarbik
