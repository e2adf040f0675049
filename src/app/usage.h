// The texts of --help and --version, in Czech without its letters: the
// usage, with the lines that differ from one platform to another given by
// native_platform.h, and the version with the credits.
#pragma once

#include <cstdio>

namespace tarbik {

// Each writes its whole text on `out` and gives the exit status: done, or
// failed with the message on `err` when `out` cannot be written.
int print_usage(std::FILE* out, std::FILE* err);
int print_version(std::FILE* out, std::FILE* err);

}  // namespace tarbik
