// tarbik --overit FILE...: each exported sheet read back and checked against
// the rules and the times of day.
#pragma once

#include <cstdio>
#include <span>

#include "base/file_system.h"

namespace tarbik {

// One answer line per file, read through `files`, on `out` (a file that cannot be read on `err`).
// A name with wildcards is the files it matches where the file system
// expands them (Windows), in the order of their names; one that matches none
// is said so on `err`, as a file that cannot be read.
// Returns the exit status: 0 when every sheet follows the rules and some
// time of day rolls it, 1 when one does not, 2 when a file is not a sheet
// or cannot be read (the highest over the files), 1 also when the output
// could not be written.
int check_sheet_files(std::span<const char* const> names, FileSystem& files, std::FILE* out, std::FILE* err);

}  // namespace tarbik
