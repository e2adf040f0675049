// The command line of a build without one (a web page): the program itself,
// whatever the arguments.
#include "app/command_line.h"

namespace tarbik {

std::optional<int> answer_command_line(int, const char* const*, Clock&, FileSystem&, std::FILE*, std::FILE*) {
    return std::nullopt;
}

}  // namespace tarbik
