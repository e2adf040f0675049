// Standard output and error of the command line's tools: one writer for
// every command, which remembers the first write that failed, ends a
// command with the one message for an output that cannot be written, and
// writes nothing that could act on a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace tarbik {

// A line read from a file is cut off after its first kQuotedLineMax bytes,
// with "...".
inline constexpr std::size_t kQuotedLineMax = 60;

class TextOut {
public:
    // On a console that shows characters rather than bytes (Windows), the
    // text goes to it as its characters; a pipe or a file takes the bytes.
    explicit TextOut(std::FILE* file);

    void write_text(std::string_view text);
    void write_number(std::int32_t value);
    // An argument as typed (a file name, an option's value): printable
    // UTF-8 as it is (člověk), and every control character (C0, DEL, C1 as a
    // byte or in UTF-8) and every byte that is no well formed UTF-8 shown as
    // \xNN, so that nothing in it acts on the terminal.
    void write_argument(std::string_view argument);
    // A line read from a file, which holds only printable ASCII when it is a
    // sheet: every other byte is shown as \xNN.
    void write_file_line(std::string_view line);
    // Sends what is buffered, so that what goes to the other stream after it
    // comes after it.
    void flush();

    bool failed() const { return failed_; }

    // Ends a command that wrote here: flushes, and gives `status` when all
    // was written; otherwise 1, with "tarbik: vystup nelze zapsat" on `err`
    // unless the reader has gone (the platform's rule: `| head` is quiet).
    int finish(int status, TextOut& err);

private:
    void fail();
    void write_hex(unsigned char byte);

    std::FILE* file_;
    bool console_;
    bool failed_ = false;
    int error_ = 0;  // errno of the write that failed
};

}  // namespace tarbik
