// The command line. Tarbik runs with no arguments; --help (-h) and --version
// print a text, --rasa and --povolani (with --pocet, --cas, --format,
// --oddelovac) roll characters to standard output and --overit checks what
// the program wrote, each ending before the terminal is touched.
//
// The options are read by getopt_long, in the order given: "--name value" or
// "--name=value", "--" ending the options, and the arguments that are not
// options (the files of --overit) anywhere among them. Names are taken only
// whole, never shortened. The first of --help, -h and --version answers
// wherever it stands, whatever else the line holds; otherwise the first
// argument that is wrong is named (app/argument_errors.h says it).
//
// A list of races or professions rolls one character for each entry, the
// other option a list of the same length or a single entry; with --pocet N
// each entry is taken in turn, N / L times, when N is a multiple of the
// list's length L. Nothing else is taken: no entry is dropped, no pair made
// up.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/roll_command.h"
#include "base/clock.h"
#include "base/file_system.h"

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
    Extra,       // a known option where it cannot stand (--overit among the roll's)
    NoValue,     // an option without its value
    ValueNotTaken,  // --name=value for an option that takes none
    Twice,       // an option given twice
    Missing,     // --rasa or --povolani not given
    Race,        // not a race's number or name
    Profession,  // not a profession's number or name
    Count,       // not a whole number 1..kMostCharacters (or a longer list)
    ListLengths,       // lists of races and professions of different lengths
    CountNotMultiple,  // --pocet not a multiple of the list's length
    Time,        // not HH:MM:SS.hh
    Format,      // not denik, csv, json or html
    Separator,   // not one of kCsvSeparators
    NoFile,      // --overit with no file
};

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::Run;
    ArgumentError error = ArgumentError::None;
    std::string_view argument;            // what the error names
    RollRequest roll;                     // Roll
    std::vector<const char*> files;       // Check
};

// The arguments after the program's name.
CommandLine parse_command_line(std::span<const char* const> arguments);

// Does what the command line asks for, writing on `out` (help, version,
// characters, answers) or `err` (an error and the hint to --help). Returns
// the exit status, or nothing when the program is to run. `clock` seeds a
// roll without --cas; --overit reads its files through `files`.
std::optional<int> answer_command_line(const CommandLine& line, Clock& clock, FileSystem& files, std::FILE* out,
                                       std::FILE* err);

// parse_command_line and answer_command_line over main's arguments.
std::optional<int> answer_command_line(int argc, const char* const* argv, Clock& clock, FileSystem& files,
                                       std::FILE* out, std::FILE* err);

}  // namespace tarbik
