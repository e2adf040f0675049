// Test doubles for the console's seams: a scripted terminal, a fixed clock,
// and a file system that fails on request.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/posix_file_system.h"

namespace tarbik::testing {

// Thrown by FakeTerminal::end_program, so that a test sees the exit status.
struct ProgramEnded {
    int status;
};

// One step of a script: bytes that arrive together, or an event.
struct InputStep {
    InputStatus status = InputStatus::Data;
    std::string bytes;
    TerminalSize size{};  // for Resized: the new size (none given: unchanged)
};

class FakeTerminal final : public Terminal {
public:
    TerminalTraits traits_value{};
    TerminalSize size_value{};
    std::deque<InputStep> script;
    std::vector<std::string> frames;
    bool keep_frames = true;  // off: only the sizes below are kept (long fuzz runs)
    std::size_t largest_frame = 0;
    bool break_flag = false;
    int discards = 0;

    // Keys that arrive together in one read.
    void type(std::string_view bytes) { script.push_back({InputStatus::Data, std::string(bytes), {}}); }
    // Each byte in a read of its own.
    void type_slowly(std::string_view bytes) {
        for (const char ch : bytes) type(std::string_view(&ch, 1));
    }
    void event(InputStatus status) { script.push_back({status, {}, {}}); }
    void resize(TerminalSize size) { script.push_back({InputStatus::Resized, {}, size}); }

    std::string output() const {
        std::string all;
        for (const auto& frame : frames) all += frame;
        return all;
    }

    TerminalTraits traits() const override { return traits_value; }
    TerminalSize size() const override { return size_value; }

    InputResult read_input(std::span<std::uint8_t> buffer, int timeout_ms) override {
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
    bool break_pending() const override { return break_flag; }
    void discard_input() override {
        break_flag = false;
        ++discards;
    }
    void write_frame(std::string_view bytes) override {
        largest_frame = std::max(largest_frame, bytes.size());
        if (keep_frames) frames.emplace_back(bytes);
    }
    [[noreturn]] void end_program(int status) override { throw ProgramEnded{status}; }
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
    void pause_ms(int milliseconds) override { pauses.push_back(milliseconds); }
};

// The real file system, with one chosen call made to fail.
class FaultyFileSystem final : public FileSystem {
public:
    enum class Op { None, Create, Write, Sync, Close, Replace };
    Op fail_op = Op::None;
    int fail_at = 1;  // the n-th call of that operation fails
    int fail_errno = EIO;
    std::vector<std::string> created;

    int create_new(const char* path) override {
        if (fails(Op::Create)) return -fail_errno;
        const int fd = real_.create_new(path);
        if (fd >= 0) created.emplace_back(path);
        return fd;
    }
    long write(int fd, const char* data, std::size_t size) override {
        if (fails(Op::Write)) return -fail_errno;
        return real_.write(fd, data, size);
    }
    int sync(int fd) override { return fails(Op::Sync) ? -fail_errno : real_.sync(fd); }
    int close(int fd) override {
        const int result = real_.close(fd);
        return fails(Op::Close) ? -fail_errno : result;
    }
    int replace(const char* from, const char* to) override {
        return fails(Op::Replace) ? -fail_errno : real_.replace(from, to);
    }
    int remove(const char* path) override { return real_.remove(path); }

private:
    bool fails(Op op) {
        if (op != fail_op) return false;
        return ++calls_ == fail_at;
    }
    int calls_ = 0;
    PosixFileSystem real_;
};

}  // namespace tarbik::testing
