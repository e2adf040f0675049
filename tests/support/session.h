// A whole console over the test doubles (the ANSI terminal over a scripted
// port), and a temporary working directory for the files a session writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "support/fakes.h"
#include "terminal/ansi_terminal.h"

namespace tarbik::testing {

// Runs the test in a new empty directory, removed afterwards.
class TempDirectory {
public:
    TempDirectory() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto path = std::filesystem::temp_directory_path() / ("tarbik-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(path)) path_ = path;
        }
        if (path_.empty()) throw std::runtime_error("no temporary directory could be made");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

    // The names of the files in the directory, sorted, one per line.
    std::string listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
            names.push_back(entry.path().lexically_relative(path_).string());
        }
        std::sort(names.begin(), names.end());
        std::string all;
        for (const auto& name : names) all += name + "\n";
        return all;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Session {
    FakePort port;
    AnsiTerminal terminal{port};
    FakeClock clock;
    MemoryFileSystem files;
    Console console;

    // Files in memory, or the given file system.
    explicit Session(FileSystem* file_system = nullptr)
        : console(terminal, clock, file_system != nullptr ? *file_system : files) {}

    // Runs `body` until the program ends; gives the exit status, or -1 when
    // the body returned without ending the program.
    template <typename Body>
    int run(Body body) {
        try {
            body(console);
        } catch (const ProgramExit& end) {
            return end.status;
        }
        return -1;
    }
};

}  // namespace tarbik::testing
