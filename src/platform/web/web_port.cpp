/*
 * Each call goes on to the page's host object, and read() turns the number that comes back into an
 * InputResult. Bytes cross as an address and a length in the program's heap. Two flags are the
 * only state kept here: they let restore() send its closing sequence at most once, and only after
 * start_modes().
 */
#include "platform/web/web_port.h"

#include <emscripten.h>

#include <string_view>

#include "base/letters.h"

namespace tarbik {

namespace {

// The page's side of the seam is Module.tarbikHost (web/page.js).
EM_ASYNC_JS(int, tarbik_web_read, (std::uint8_t* buffer, int size, int timeout_ms), {
    const got = await Module.tarbikHost.read(size, timeout_ms);
    if (typeof got === "number") return got;
    HEAPU8.set(got, buffer);
    return got.length;
});

EM_JS(int, tarbik_web_break_pending, (), { return Module.tarbikHost.breakPending() ? 1 : 0; });

EM_JS(void, tarbik_web_discard_input, (), { Module.tarbikHost.discardInput(); });

EM_JS(void, tarbik_web_write, (const char* data, int size), {
    // xterm.js keeps the bytes for a later render: they are copied out of the heap.
    Module.tarbikHost.write(HEAPU8.slice(data, data + size));
});

void write_bytes(std::string_view bytes) {
    if (!bytes.empty()) tarbik_web_write(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

// An earlier restore() leaves nothing to do here, as restored_ is then set.
WebPort::~WebPort() { restore(); }

InputResult WebPort::read(std::span<std::uint8_t> buffer, int timeout_ms) {
    const int got = tarbik_web_read(buffer.data(), static_cast<int>(buffer.size()), timeout_ms);
    // Break has to be tested first: it is negative too, and the next test would take it for a
    // timeout.
    if (got == kWebReadBreak) return {InputStatus::Break, 0};
    // A count of zero is a timeout as well, so Data carries at least one byte.
    if (got == kWebReadTimeout || got <= 0) return {InputStatus::Timeout, 0};
    return {InputStatus::Data, static_cast<std::size_t>(got)};
}

bool WebPort::break_pending() const { return tarbik_web_break_pending() != 0; }

void WebPort::discard_input() { tarbik_web_discard_input(); }

int WebPort::character_width(char32_t ch) const {
    return is_alphabet_letter(ch) ? 1 : ascii_only_width(ch);
}

void WebPort::write(std::string_view bytes) { write_bytes(bytes); }

void WebPort::restore() {
    if (restored_) return;
    restored_ = true;
    if (started_) write_bytes(kRestoreModes);
}

}  // namespace tarbik
