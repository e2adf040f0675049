// The words for a command line the program does not take: one line that
// names the first argument that is wrong and what it takes there, then the
// hint to --help, on standard error.
#pragma once

#include <cstdio>

#include "app/command_line.h"

namespace tarbik {

// Writes the message for `line.error` on `err`; gives the exit status, refused.
int report_argument_error(const CommandLine& line, std::FILE* err);

}  // namespace tarbik
