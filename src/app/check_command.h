// tarbik --overit FILE...: each exported sheet or row read back and checked
// against the rules and the times of day.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

#include "app/text_out.h"
#include "base/file_system.h"
#include "sheet/day_search.h"

namespace tarbik {

// The most bytes of a file read, standard input's too: far more than
// 100,000 sheets or rows.
inline constexpr std::size_t kFileMax = 64u << 20;

// The answers for the whole text of one file (`name` as the user gave it),
// on `out`; the bytes may be rewritten in place (a UTF-16 text is made
// ASCII). Returns the highest status of its sheets or rows.
int check_file_bytes(TextOut& out, const char* name, std::span<char> bytes, DaySearch& day);

// One answer line per sheet or row, the files (and "-", standard input)
// read through `files`, on `out` (a file that cannot be read on `err`).
// A name with wildcards is the files it matches where the file system
// expands them (Windows), in the order of their names; one that matches none
// is said so on `err`, as a file that cannot be read.
// Returns the exit status: 0 when every sheet follows the rules and some
// time of day rolls it, 1 when one does not, 2 when a file is not a sheet
// or cannot be read: the highest over the files; 1 also when the output
// could not be written, unless a file gave 2.
int check_sheet_files(std::span<const char* const> names, FileSystem& files, std::FILE* out, std::FILE* err);

}  // namespace tarbik
