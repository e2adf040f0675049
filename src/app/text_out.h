// Texts written on standard output or error by the command-line uses: whole
// or not at all, and nothing in them that could act on a terminal.
#pragma once

#include <cstdio>
#include <string_view>

namespace tarbik {

// True when the whole text was written.
bool put(std::FILE* file, std::string_view text);

// An argument as typed (a file name, an option's value), with control
// characters shown as \xNN so that nothing in it acts on the terminal.
bool put_argument(std::FILE* file, std::string_view argument);

// A line read from a file, which holds only printable ASCII when it is a
// sheet: every other byte is shown as \xNN, and a long line is cut off
// after its first kQuotedLineMax bytes with "...".
inline constexpr std::size_t kQuotedLineMax = 60;
bool put_file_line(std::FILE* file, std::string_view line);

}  // namespace tarbik
