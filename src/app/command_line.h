// The command line. Tarbik runs with no arguments; --help (-h) and --version
// print a text and end before the terminal is touched.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

namespace tarbik {

enum class CommandLineRequest {
    Run,      // no arguments: the program itself
    Help,     // --help or -h
    Version,  // --version
    Unknown,  // an argument the program does not know
    Extra,    // a known option followed by another argument
};

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::Run;
    std::string_view argument;  // the argument named in the error (Unknown, Extra)
};

// The arguments after the program's name.
CommandLine parse_command_line(std::span<const char* const> arguments);

// Prints what the command line asks for on `out` (help, version) or `err`
// (an error and the hint to --help). Returns the exit status (0 after a
// text, 1 when it could not be written, 2 after an error), or nothing when
// the program is to run.
std::optional<int> answer_command_line(const CommandLine& line, std::FILE* out, std::FILE* err);

// parse_command_line and answer_command_line over main's arguments.
std::optional<int> answer_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace tarbik
