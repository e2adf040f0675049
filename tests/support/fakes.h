// Test doubles for the console's seams: a scripted byte port under the ANSI
// terminal, a fixed clock, and a file system in memory that fails on request.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/wildcard.h"
#include "console/terminal.h"
#include "console/screen.h"
#include "console/view.h"
#include "terminal/byte_port.h"

namespace tarbik::testing {

// One step of a script: bytes that arrive together, or an event.
struct InputStep {
    InputStatus status = InputStatus::Data;
    std::string bytes;
    TerminalSize size{};  // for Resized: the new size (none given: unchanged)
    int pause_ms = -1;    // for Timeout: how long no key comes (-1: longer than any wait)
};

class FakePort final : public BytePort {
public:
    TerminalTraits traits_value{};
    TerminalSize size_value{};
    std::deque<InputStep> script;
    std::vector<std::string> frames;
    bool keep_frames = true;  // off: only the sizes below are kept (long fuzz runs)
    std::size_t largest_frame = 0;
    bool break_flag = false;
    int discards = 0;
    int modes_started = 0;
    int restores = 0;
    std::vector<int> waits;  // the timeout_ms of every read, in turn

    // Keys that arrive together in one read.
    void type(std::string_view bytes) { script.push_back({InputStatus::Data, std::string(bytes), {}}); }
    // Each byte in a read of its own.
    void type_slowly(std::string_view bytes) {
        for (const char ch : bytes) type(std::string_view(&ch, 1));
    }
    void event(InputStatus status) { script.push_back({status, {}, {}}); }
    // No key for `ms`: a wait that ends sooner times out, a longer one sees
    // the keys after the pause.
    void pause(int ms) { script.push_back({InputStatus::Timeout, {}, {}, ms}); }
    // Keys as a person types them, `ms` apart after each Escape, so that the
    // console can tell a lone Escape from the start of a key sequence.
    void type_pausing_after_escape(std::string_view keys, int ms) {
        for (std::size_t esc; (esc = keys.find('\x1b')) != std::string_view::npos; keys.remove_prefix(esc + 1)) {
            type(keys.substr(0, esc + 1));
            pause(ms);
        }
        if (!keys.empty()) type(keys);
    }
    void resize(TerminalSize size) { script.push_back({InputStatus::Resized, {}, size}); }

    std::string output() const {
        std::string all;
        for (const auto& frame : frames) all += frame;
        return all;
    }

    TerminalTraits traits() const override { return traits_value; }
    TerminalSize size() const override { return size_value; }

    InputResult read(std::span<std::uint8_t> buffer, int timeout_ms) override {
        waits.push_back(timeout_ms);
        while (!script.empty() && script.front().status == InputStatus::Timeout && script.front().pause_ms >= 0 &&
               (timeout_ms < 0 || timeout_ms > script.front().pause_ms)) {
            script.pop_front();  // the wait outlasts the pause
        }
        if (script.empty()) {
            // A script that has run out is the end of input; a wait for the
            // rest of an escape sequence simply times out first.
            if (timeout_ms >= 0) return {InputStatus::Timeout, 0};
            return {InputStatus::EndOfInput, 0};
        }
        InputStep& step = script.front();
        if (step.status == InputStatus::Break) break_flag = true;
        if (step.status == InputStatus::Resized && step.size.columns > 0) size_value = step.size;
        if (step.status != InputStatus::Data) {
            const InputStatus status = step.status;
            script.pop_front();
            return {status, 0};
        }
        const std::size_t n = std::min(buffer.size(), step.bytes.size());
        std::copy_n(step.bytes.begin(), n, buffer.begin());
        step.bytes.erase(0, n);
        if (step.bytes.empty()) script.pop_front();
        return {InputStatus::Data, n};
    }
    // A few characters as a UTF-8 locale's wcwidth gives them: the Latin
    // letters with accents in one cell, combining accents in none, CJK
    // ideographs in two; nothing outside ASCII in another locale.
    int character_width(char32_t ch) const override {
        if (!traits_value.utf8) return ascii_only_width(ch);
        if (ch >= 0xC0 && ch <= 0x17F) return 1;
        if (ch >= 0x300 && ch <= 0x36F) return 0;
        if (ch >= 0x4E00 && ch <= 0x9FFF) return 2;
        return ascii_only_width(ch);
    }
    bool break_pending() const override { return break_flag; }
    void discard_input() override {
        break_flag = false;
        ++discards;
    }
    void write(std::string_view bytes) override {
        largest_frame = std::max(largest_frame, bytes.size());
        if (keep_frames) frames.emplace_back(bytes);
    }
    void start_modes() override { ++modes_started; }
    void restore() override { ++restores; }
};

// A terminal that is no ANSI terminal, as the Windows console is: it takes
// key events from a script and keeps every screen it is shown. With
// `typed_ahead` the scripted keys are at hand at once; without it each comes
// only when the console waits for it. A Resized event makes the window
// 80 x 24; a script that has run out is the end of input.
class FakeTerminal final : public Terminal {
public:
    struct Shown {
        Screen screen;
        View view;
        bool repaint;
    };
    std::deque<KeyEvent> events;
    bool typed_ahead = true;
    TerminalSize size_value{};
    std::vector<Shown> shown;
    std::string text;  // written before the first screen
    int discards = 0;
    int restores = 0;

    void key(std::uint8_t code) { events.push_back({KeyEvent::Kind::Key, {code}}); }
    void keys(std::string_view codes) {
        for (const char ch : codes) key(static_cast<std::uint8_t>(ch));
    }
    void event(KeyEvent::Kind kind) { events.push_back({kind}); }

    TerminalSize size() const override { return size_value; }
    void show(const Screen& screen, const View& view, bool repaint) override {
        shown.push_back({screen, view, repaint});
    }
    void write_text(std::string_view bytes) override { text += bytes; }
    void restore() override { ++restores; }
    KeyEvent next_event(int timeout_ms) override {
        if (timeout_ms == 0 && !typed_ahead) return {};
        if (events.empty()) return {timeout_ms < 0 ? KeyEvent::Kind::EndOfInput : KeyEvent::Kind::Timeout};
        const KeyEvent event = events.front();
        events.pop_front();
        if (event.kind == KeyEvent::Kind::Resized) size_value = {80, 24};
        return event;
    }
    bool break_pending() const override { return false; }
    void discard_input() override {
        events.clear();
        ++discards;
    }
};

class FakeClock final : public Clock {
public:
    TimeOfDay now{12, 34, 56, 78};
    std::vector<int> pauses;
    int reads = 0;

    TimeOfDay time_of_day() override {
        ++reads;
        return now;
    }
    std::function<void()> during_pause;  // what happens while the program pauses

    void pause_ms(int milliseconds) override {
        pauses.push_back(milliseconds);
        if (during_pause) during_pause();
    }
};

// Files kept in memory, by name, in one folder: a name with a folder part is
// not found. The next saves end as `outcomes` say, in turn (None: saved); a
// failure that lost the old text leaves an existing file empty. A read
// gives the file's bytes, or the error `unreadable` names for it (a pipe
// there is NotAFile, say), or NotFound.
class MemoryFileSystem final : public FileSystem {
public:
    std::map<std::string, std::string, std::less<>> files;
    std::map<std::string, ReadResult, std::less<>> unreadable;
    std::deque<SaveResult> outcomes;
    std::function<void(std::string_view name)> before_save;  // called as each save begins
    int saves = 0;

    SaveResult save_file(std::string_view name, std::span<const char> bytes) override {
        ++saves;
        if (before_save) before_save(name);
        SaveResult outcome = outcomes.empty() ? SaveResult{} : outcomes.front();
        if (!outcomes.empty()) outcomes.pop_front();
        if (outcome.ok() && name.find('/') != std::string_view::npos) outcome = {FileError::NotFound};
        if (!outcome.ok()) {
            const auto existing = files.find(name);
            if (outcome.old_text_lost && existing != files.end()) existing->second.clear();
            return outcome;
        }
        files[std::string(name)] = std::string(bytes.data(), bytes.size());
        return {};
    }

    ReadResult read_file(std::string_view name, std::span<char> into) override {
        if (const auto failing = unreadable.find(name); failing != unreadable.end()) return failing->second;
        const auto file = files.find(name);
        if (file == files.end()) return {FileError::NotFound};
        return copied(file->second, into);
    }

    // Standard input: its text.
    std::string standard_input;
    ReadResult read_standard_input(std::span<char> into) override { return copied(standard_input, into); }

    // As on Windows when set: the files whose names match a pattern, all in
    // one folder, in the order of their names (the map's).
    bool expands_wildcards = false;
    bool expand_wildcards(std::string_view pattern, std::vector<std::string>& names) override {
        if (!expands_wildcards) return false;
        names.clear();
        for (const auto& [name, text] : files) {
            if (wildcard_match(pattern, name)) names.push_back(name);
        }
        return true;
    }

private:
    static ReadResult copied(const std::string& text, std::span<char> into) {
        if (text.size() > into.size()) return {FileError::TooLarge};
        std::copy(text.begin(), text.end(), into.begin());
        return {FileError::None, 0, text.size()};
    }
};

}  // namespace tarbik::testing
