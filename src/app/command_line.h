// The command line. Tarbik runs with no arguments; --help (-h) and --version
// print a text, --rasa and --povolani (with --pocet, --cas, --format) roll
// characters to standard output and --overit checks exported sheets, each
// ending before the terminal is touched.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "app/roll_command.h"
#include "console/platform.h"

namespace tarbik {

enum class CommandLineRequest {
    Run,      // no arguments: the program itself
    Help,     // --help or -h
    Version,  // --version
    Roll,     // --rasa and --povolani, with --pocet, --cas, --format
    Check,    // --overit and the files
    Error,    // see ArgumentError
};

enum class ArgumentError {
    None,
    Unknown,     // an argument the program does not know
    Extra,       // a known option where it cannot stand (after --help, among the roll's)
    NoValue,     // an option without its value
    Twice,       // an option given twice
    Missing,     // --rasa or --povolani not given
    Race,        // not a race's number or name
    Profession,  // not a profession's number or name
    Count,       // not a whole number 1..kMostCharacters
    Time,        // not HH:MM:SS.hh
    Format,      // not denik, csv, json or html
    NoFile,      // --overit with no file
};

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::Run;
    ArgumentError error = ArgumentError::None;
    std::string_view argument;            // what the error names
    RollRequest roll;                     // Roll
    std::span<const char* const> files;  // Check
};

// The arguments after the program's name.
CommandLine parse_command_line(std::span<const char* const> arguments);

// Does what the command line asks for, writing on `out` (help, version,
// characters, answers) or `err` (an error and the hint to --help). Returns
// the exit status, or nothing when the program is to run. `clock` seeds a
// roll without --cas.
std::optional<int> answer_command_line(const CommandLine& line, Clock& clock, std::FILE* out, std::FILE* err);

// parse_command_line and answer_command_line over main's arguments.
std::optional<int> answer_command_line(int argc, const char* const* argv, Clock& clock, std::FILE* out,
                                       std::FILE* err);

}  // namespace tarbik
