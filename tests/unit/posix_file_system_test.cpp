// Saving through the POSIX file system on a real disk: what each kind of
// target keeps of its meaning, and what each failing step leaves; reading a
// whole small file, and refusing at once what is none.
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/faulty_disk.h"
#include "support/session.h"

namespace tarbik {
namespace {

namespace fs = std::filesystem;
using testing::FaultyPosixFileSystem;
using testing::in_child;
using testing::in_child_without_privileges;
using testing::read_file;
using testing::TempDirectory;
using Step = FaultyPosixFileSystem::Step;

const std::string kOld(5000, 'x');  // longer than the new text
const std::string kNew = "OSOBNI DENIK\r\n\r\nZivoty: 13\r\n";
constexpr const char* kAttribute = "user.tarbik";

void write(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// What a name stands for beside its text: the link it is, and the file's
// mode, owner, group, count of links and own attribute.
std::string meaning(const char* name) {
    std::string out;
    std::error_code ignored;
    if (fs::is_symlink(name, ignored)) out += "link to " + fs::read_symlink(name).string() + ", ";
    struct stat st {};
    if (::stat(name, &st) != 0) return out + "nothing";
    char line[96];
    std::snprintf(line, sizeof line, "mode %o, owner %u:%u, links %u", static_cast<unsigned>(st.st_mode & 07777),
                  static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_gid),
                  static_cast<unsigned>(st.st_nlink));
    out += line;
    char value[16];
    const ssize_t size = ::getxattr(name, kAttribute, value, sizeof value);
    if (size >= 0) out += ", attribute " + std::string(value, static_cast<std::size_t>(size));
    return out;
}

// The meaning of a file the save creates, under umask 022.
std::string new_file_meaning(bool unprivileged) {
    const bool dropped = unprivileged && ::geteuid() == 0;
    char line[64];
    std::snprintf(line, sizeof line, "mode 644, owner %u:%u, links 1", dropped ? 65534u : ::geteuid(),
                  dropped ? 65534u : ::getegid());
    return line;
}

// The texts of the plain files in the folder (through links), by name.
std::string texts() {
    std::string all;
    std::vector<fs::path> names;
    for (const auto& entry : fs::recursive_directory_iterator(".")) names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        std::error_code ignored;
        if (!fs::is_regular_file(name, ignored)) continue;
        const std::string text = read_file(name);
        all += name.lexically_relative(".").string() + ": " +
               (text == kNew ? "new" : text == kOld ? "old" : text.empty() ? "empty" : "other") + "\n";
    }
    return all;
}

// Saves the new text under `name`, as nobody (in a child) when
// `unprivileged`; the system's error number is not carried back.
SaveResult save(PosixFileSystem& disk, const char* name, bool unprivileged) {
    if (!unprivileged) return disk.save_file(name, kNew);
    const int status = in_child_without_privileges([&] {
        const SaveResult result = disk.save_file(name, kNew);
        return static_cast<int>(result.error) * 2 + (result.old_text_lost ? 1 : 0);
    });
    EXPECT_LT(status, 99) << "the child did not end by itself";
    return {static_cast<FileError>(status / 2), 0, status % 2 == 1};
}

// What stands under the name before the save; each target is made in an
// empty current folder and saved as "hrdina.txt" unless it says otherwise.
struct Target {
    const char* what;
    bool (*make)();  // false when the target cannot be made here
    const char* name = "hrdina.txt";
    bool unprivileged = false;   // saved by nobody, so that permissions apply
    bool created = false;        // the save makes a new file
    const char* texts_saved;     // every plain file's text after a save
    const char* listing_failed;  // the folder after a failed save
    const char* listing_saved = nullptr;  // the folder after a save, when not as before
};

const Target kNewName{"a new name",   [] { return true; }, "hrdina.txt", false, true, "hrdina.txt: new\n", "",
                      "hrdina.txt\n"};
const Target kPlain{"a plain file", [] {
                        write("hrdina.txt", kOld);
                        return true;
                    },
                    "hrdina.txt", false, false, "hrdina.txt: new\n", "hrdina.txt\n"};
const Target kSymlink{"a symbolic link", [] {
                          fs::create_directory("data");
                          write("data/real.txt", kOld);
                          fs::create_symlink("data/real.txt", "hrdina.txt");
                          return true;
                      },
                      "hrdina.txt", false, false, "data/real.txt: new\nhrdina.txt: new\n",
                      "data\ndata/real.txt\nhrdina.txt\n"};
const Target kDanglingLink{"a symbolic link to nothing", [] {
                               fs::create_symlink("novy.txt", "hrdina.txt");
                               return true;
                           },
                           "hrdina.txt", false, true, "hrdina.txt: new\nnovy.txt: new\n", "hrdina.txt\n",
                           "hrdina.txt\nnovy.txt\n"};
const Target kHardLink{"a file with a second link", [] {
                           write("hrdina.txt", kOld);
                           fs::create_hard_link("hrdina.txt", "kopie.txt");
                           return true;
                       },
                       "hrdina.txt", false, false, "hrdina.txt: new\nkopie.txt: new\n", "hrdina.txt\nkopie.txt\n"};
const Target kPrivate{"a file of mode 600", [] {
                          write("hrdina.txt", kOld);
                          return ::chmod("hrdina.txt", 0600) == 0;
                      },
                      "hrdina.txt", false, false, "hrdina.txt: new\n", "hrdina.txt\n"};
const Target kWithAttribute{"a file with an attribute of its own", [] {
                                write("hrdina.txt", kOld);
                                return ::setxattr("hrdina.txt", kAttribute, "1", 1, 0) == 0;
                            },
                            "hrdina.txt", false, false, "hrdina.txt: new\n", "hrdina.txt\n"};
const Target kReadOnlyFolder{"a writable file in a read-only folder", [] {
                                 fs::create_directory("ro");
                                 write("ro/hrdina.txt", kOld);
                                 return ::chmod("ro/hrdina.txt", 0666) == 0 && ::chmod("ro", 0555) == 0 &&
                                        ::chmod(".", 0777) == 0;
                             },
                             "ro/hrdina.txt", true, false, "ro/hrdina.txt: new\n", "ro\nro/hrdina.txt\n"};
// Made by root for nobody to save.
const Target kOtherUsers{"a writable file of another user", [] {
                             write("hrdina.txt", kOld);
                             return ::geteuid() == 0 && ::chmod("hrdina.txt", 0666) == 0 && ::chmod(".", 0777) == 0;
                         },
                         "hrdina.txt", true, false, "hrdina.txt: new\n", "hrdina.txt\n"};

// Runs `body` with umask 022, so that new files have a known mode.
template <typename Body>
void with_umask_022(Body body) {
    const mode_t previous = ::umask(022);
    body();
    ::umask(previous);
}

// Every target gets the new text and keeps what it meant: a link stays a
// link, a second link sees the text, mode, owner and attributes stay.
TEST(PosixSave, EachTargetGetsTheTextAndKeepsItsMeaning) {
    with_umask_022([] {
        for (const Target* t : {&kNewName, &kPlain, &kSymlink, &kDanglingLink, &kHardLink, &kPrivate,
                                &kWithAttribute, &kReadOnlyFolder, &kOtherUsers}) {
            TempDirectory dir;
            if (!t->make()) {
                std::printf("[ skipped  ] %s: cannot be made here\n", t->what);
                continue;
            }
            const std::string before = meaning(t->name);
            const std::string listing = dir.listing();
            PosixFileSystem disk;
            const SaveResult result = save(disk, t->name, t->unprivileged);
            EXPECT_TRUE(result.ok()) << t->what << ": " << static_cast<int>(result.error);
            EXPECT_FALSE(result.old_text_lost) << t->what;
            const std::string expected =
                t->created ? before.substr(0, before.size() - std::string("nothing").size()) +
                                 new_file_meaning(t->unprivileged)
                           : before;
            EXPECT_EQ(meaning(t->name), expected) << t->what;
            EXPECT_EQ(texts(), t->texts_saved) << t->what;
            EXPECT_EQ(dir.listing(), t->listing_saved != nullptr ? t->listing_saved : listing) << t->what;
        }
    });
}

// What stands under the name and cannot take a text is refused untouched.
TEST(PosixSave, AFolderOrAPipeUnderTheNameIsRefused) {
    struct Case {
        const char* what;
        void (*make)();
        FileError error;
    };
    for (const Case& c : {Case{"a folder", [] { fs::create_directory("hrdina.txt"); }, FileError::IsADirectory},
                          Case{"a link to a folder",
                               [] {
                                   fs::create_directory("data");
                                   fs::create_directory_symlink("data", "hrdina.txt");
                               },
                               FileError::IsADirectory},
                          Case{"a pipe", [] { ::mkfifo("hrdina.txt", 0644); }, FileError::NotAFile}}) {
        TempDirectory dir;
        c.make();
        const std::string listing = dir.listing();
        PosixFileSystem disk;
        const SaveResult result = disk.save_file("hrdina.txt", kNew);
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_FALSE(result.old_text_lost) << c.what;
        EXPECT_EQ(dir.listing(), listing) << c.what;
    }
}

// A new name: taken as it is, letters outside ASCII and all; where no file
// can be made under it, refused with its reason and nothing left behind.
TEST(PosixSave, ANewNameIsSavedAsItIsOrRefusedWithItsReason) {
    struct Case {
        const char* what;
        const char* name;
        void (*make)();
        bool unprivileged;
        rlim_t size_limit;  // of files written, or RLIM_INFINITY
        FileError error;
        const char* listing;
    };
    const auto nothing = [] {};
    for (const Case& c : {
             Case{"a name with letters outside ASCII", "Kr\u010dma.txt", nothing, false, RLIM_INFINITY,
                  FileError::None, "Kr\u010dma.txt\n"},
             Case{"a name in a missing folder", "nic/a.txt", nothing, false, RLIM_INFINITY, FileError::NotFound, ""},
             Case{"a name in a folder whose file system takes no new file", "/proc/tarbik.txt", nothing, false,
                  RLIM_INFINITY, FileError::BadName, ""},
             Case{"a name in a missing folder of such a file system", "/proc/nic/a.txt", nothing, false,
                  RLIM_INFINITY, FileError::NotFound, ""},
             Case{"a name in a read-only folder",
                  "ro/x.txt",
                  [] {
                      fs::create_directory("ro");
                      ::chmod("ro", 0555);
                      ::chmod(".", 0777);
                  },
                  true, RLIM_INFINITY, FileError::AccessDenied, "ro\n"},
             Case{"a text over the limit of a file's size", "velky.txt", [] { ::chmod(".", 0777); }, true, 10,
                  FileError::TooLarge, ""},
         }) {
        if (std::string_view(c.name).starts_with("/proc/") && !fs::is_directory("/proc")) continue;
        TempDirectory dir;
        c.make();
        const auto save_new_text = [&] {
            if (c.size_limit != RLIM_INFINITY) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{c.size_limit, c.size_limit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            PosixFileSystem disk;
            return static_cast<int>(disk.save_file(c.name, kNew).error);
        };
        // A limit is set in a child of its own, whoever saves.
        const bool in_child = c.unprivileged || c.size_limit != RLIM_INFINITY;
        const int status = in_child ? in_child_without_privileges(save_new_text) : save_new_text();
        EXPECT_EQ(status, static_cast<int>(c.error)) << c.what;
        EXPECT_EQ(dir.listing(), c.listing) << c.what;
        if (c.error == FileError::None) {
            EXPECT_EQ(read_file(c.name), kNew) << c.what;
        }
    }
}

// A name that can be no path is refused before the system is asked, by the
// save and by the read alike, and nothing is made: an empty name, one with
// a NUL inside (the system would see only what comes before it), one as long
// as the longest path or longer.
TEST(PosixFiles, ANameThatIsNoPathIsRefusedByTheSaveAndTheRead) {
    struct Case {
        const char* what;
        std::string name;
        FileError error;
        int system_code;
    };
    const std::string kept = "kept.txt";
    for (const Case& c : {
             Case{"empty", "", FileError::NotFound, ENOENT},
             Case{"a NUL inside", kept + std::string(1, '\0') + "x", FileError::BadName, EINVAL},
             Case{"as long as the longest path", std::string(PATH_MAX, 'a'), FileError::BadName, ENAMETOOLONG},
             Case{"longer", std::string(PATH_MAX + 10, 'a'), FileError::BadName, ENAMETOOLONG},
         }) {
        TempDirectory dir;
        write(kept.c_str(), kOld);
        PosixFileSystem disk;
        const SaveResult saved = disk.save_file(c.name, kNew);
        EXPECT_EQ(saved.error, c.error) << c.what;
        EXPECT_EQ(saved.system_code, c.system_code) << c.what;
        std::array<char, 64> into{};
        const ReadResult read = disk.read_file(c.name, into);
        EXPECT_EQ(read.error, c.error) << c.what;
        EXPECT_EQ(read.system_code, c.system_code) << c.what;
        EXPECT_EQ(dir.listing(), "kept.txt\n") << c.what;
        EXPECT_EQ(read_file(kept.c_str()), kOld) << c.what;
    }
}

// One step of the save fails. A new file is removed; an existing one
// replaced by a rename keeps its old text; one rewritten in place keeps it
// when the room for the new text could not be had, and otherwise has lost
// it, which is said. The
// name keeps its meaning, nothing is left beside it, and the next save
// succeeds.
TEST(PosixSave, AFailedStepLeavesTheNameAsItSays) {
    struct Case {
        const Target* target;
        Step step;
        int call;  // of the step
        int error;
        FileError reported;  // None: saved all the same, by the other way
        bool lost;
        const char* texts;
    };
    const auto saved = FileError::None;
    for (const Case& c : {
             // Created exclusively.
             Case{&kNewName, Step::Open, 1, EACCES, FileError::AccessDenied, false, ""},
             // ENOENT in a folder that is there: the name is not taken.
             Case{&kNewName, Step::Open, 1, ENOENT, FileError::BadName, false, ""},
             Case{&kDanglingLink, Step::Open, 1, ENOENT, FileError::BadName, false, ""},
             Case{&kNewName, Step::Write, 1, ENOSPC, FileError::NoSpace, false, ""},
             Case{&kNewName, Step::Sync, 1, EIO, FileError::IoError, false, ""},
             Case{&kNewName, Step::Close, 1, EDQUOT, FileError::NoSpace, false, ""},
             Case{&kNewName, Step::Write, 1, EXDEV, FileError::Other, false, ""},
             Case{&kDanglingLink, Step::Write, 1, ENOSPC, FileError::NoSpace, false, ""},
             // Replaced by a twin renamed over it.
             Case{&kPlain, Step::Open, 1, EACCES, FileError::AccessDenied, false, "hrdina.txt: old\n"},
             Case{&kPlain, Step::Write, 1, ENOSPC, FileError::NoSpace, false, "hrdina.txt: old\n"},
             Case{&kPlain, Step::Sync, 1, EIO, FileError::IoError, false, "hrdina.txt: old\n"},
             Case{&kPlain, Step::Close, 1, EDQUOT, FileError::NoSpace, false, "hrdina.txt: old\n"},
             Case{&kPlain, Step::Rename, 1, EROFS, FileError::ReadOnly, false, "hrdina.txt: old\n"},
             Case{&kPrivate, Step::Write, 1, ENOSPC, FileError::NoSpace, false, "hrdina.txt: old\n"},
             // No twin can be made, or none renamed over a mounted file:
             // rewritten in place.
             Case{&kPlain, Step::Open, 2, EACCES, saved, false, "hrdina.txt: new\n"},
             Case{&kPlain, Step::Rename, 1, EBUSY, saved, false, "hrdina.txt: new\n"},
             // Rewritten in place: no room for the new text, the old one kept.
             Case{&kHardLink, Step::Open, 1, EACCES, FileError::AccessDenied, false,
                  "hrdina.txt: old\nkopie.txt: old\n"},
             Case{&kHardLink, Step::Reserve, 1, ENOSPC, FileError::NoSpace, false,
                  "hrdina.txt: old\nkopie.txt: old\n"},
             Case{&kHardLink, Step::Reserve, 1, EDQUOT, FileError::NoSpace, false,
                  "hrdina.txt: old\nkopie.txt: old\n"},
             Case{&kSymlink, Step::Reserve, 1, ENOSPC, FileError::NoSpace, false,
                  "data/real.txt: old\nhrdina.txt: old\n"},
             Case{&kWithAttribute, Step::Reserve, 1, ENOSPC, FileError::NoSpace, false, "hrdina.txt: old\n"},
             Case{&kReadOnlyFolder, Step::Reserve, 1, ENOSPC, FileError::NoSpace, false, "ro/hrdina.txt: old\n"},
             Case{&kOtherUsers, Step::Reserve, 1, EDQUOT, FileError::NoSpace, false, "hrdina.txt: old\n"},
             // A file system that cannot reserve: the old text's blocks
             // hold the shorter new one.
             Case{&kHardLink, Step::Reserve, 1, EOPNOTSUPP, saved, false, ""},
             Case{&kSymlink, Step::Reserve, 1, EINVAL, saved, false, ""},
             // Rewritten in place: a failure in the middle of the writing.
             Case{&kHardLink, Step::Write, 1, EIO, FileError::IoError, true, "hrdina.txt: empty\nkopie.txt: empty\n"},
             Case{&kHardLink, Step::Truncate, 1, EIO, FileError::IoError, true,
                  "hrdina.txt: empty\nkopie.txt: empty\n"},
             Case{&kHardLink, Step::Sync, 1, EIO, FileError::IoError, true, "hrdina.txt: empty\nkopie.txt: empty\n"},
             Case{&kHardLink, Step::Close, 1, EIO, FileError::IoError, true, "hrdina.txt: new\nkopie.txt: new\n"},
             Case{&kSymlink, Step::Write, 1, ENOSPC, FileError::NoSpace, true,
                  "data/real.txt: empty\nhrdina.txt: empty\n"},
             Case{&kWithAttribute, Step::Write, 1, EIO, FileError::IoError, true, "hrdina.txt: empty\n"},
             Case{&kReadOnlyFolder, Step::Write, 1, EIO, FileError::IoError, true, "ro/hrdina.txt: empty\n"},
             Case{&kOtherUsers, Step::Write, 1, EIO, FileError::IoError, true, "hrdina.txt: empty\n"},
         }) {
        const Target& t = *c.target;
        constexpr const char* kSteps[] = {"open", "reserve", "truncate", "write", "sync", "close", "rename", "remove"};
        const std::string what = std::string(t.what) + ", " + kSteps[static_cast<int>(c.step)] + " " +
                                 std::to_string(c.call) + " fails";
        with_umask_022([&] {
            TempDirectory dir;
            if (!t.make()) {
                std::printf("[ skipped  ] %s: cannot be made here\n", what.c_str());
                return;
            }
            const std::string before = meaning(t.name);
            const std::string listing = dir.listing();
            FaultyPosixFileSystem disk;
            disk.fail_step = c.step;
            disk.fail_call = c.call;
            disk.fail_errno = c.error;
            const SaveResult result = save(disk, t.name, t.unprivileged);
            EXPECT_EQ(result.error, c.reported) << what;
            EXPECT_EQ(result.old_text_lost, c.lost) << what;
            EXPECT_EQ(texts(), c.reported == saved ? t.texts_saved : c.texts) << what;
            if (c.reported == saved) {
                EXPECT_EQ(dir.listing(), t.listing_saved != nullptr ? t.listing_saved : listing) << what;
                return;
            }
            EXPECT_EQ(meaning(t.name), before) << what;
            EXPECT_EQ(dir.listing(), t.listing_failed) << what;
            if (!t.unprivileged) {
                EXPECT_TRUE(disk.save_file("dalsi.txt", kNew).ok()) << what;
                EXPECT_EQ(read_file("dalsi.txt"), kNew) << what;
            }
        });
    }
}

// A limit of a file's size (ulimit -f) below the new text: every existing
// file keeps its old text and its meaning, whether it is replaced by a twin
// or rewritten in place, and the reason is the one a new file gets.
TEST(PosixSave, AFileSizeLimitKeepsTheOldTextOfEveryTarget) {
    with_umask_022([] {
        for (const Target* t : {&kPlain, &kSymlink, &kHardLink, &kWithAttribute, &kOtherUsers}) {
            TempDirectory dir;
            if (!t->make()) {
                std::printf("[ skipped  ] %s: cannot be made here\n", t->what);
                continue;
            }
            const std::string before = meaning(t->name);
            const std::string listing = dir.listing();
            const std::string old_texts = texts();
            const int status = in_child(
                [&] {
                    std::signal(SIGXFSZ, SIG_IGN);
                    const rlimit limit{10, 10};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                    PosixFileSystem disk;
                    const SaveResult result = disk.save_file(t->name, kNew);
                    return static_cast<int>(result.error) * 2 + (result.old_text_lost ? 1 : 0);
                },
                t->unprivileged);
            EXPECT_EQ(status, static_cast<int>(FileError::TooLarge) * 2) << t->what << ": the reason, nothing lost";
            EXPECT_EQ(texts(), old_texts) << t->what;
            EXPECT_EQ(meaning(t->name), before) << t->what;
            EXPECT_EQ(dir.listing(), listing) << t->what;
        }
    });
}

// A file rewritten in place that grows: the room is reserved first, or,
// where the file system cannot reserve, the growth is written as zeros
// first; when that fails the file is cut back to its old text.
TEST(PosixSave, AGrowingFileRewrittenInPlaceGetsItsRoomFirst) {
    const std::string short_old = "kratky";
    struct Case {
        const char* what;
        std::vector<std::pair<Step, int>> faults;  // each step's first call fails with the error
        FileError reported;
        bool lost;
        bool saved;
    };
    for (const Case& c : {
             Case{"reserved", {}, FileError::None, false, true},
             Case{"no reserving, zeros written", {{Step::Reserve, EOPNOTSUPP}}, FileError::None, false, true},
             Case{"the disk full while reserving", {{Step::Reserve, ENOSPC}}, FileError::NoSpace, false, false},
             Case{"no reserving, the disk full for the zeros",
                  {{Step::Reserve, EOPNOTSUPP}, {Step::Write, ENOSPC}},
                  FileError::NoSpace, false, false},
             Case{"no reserving, the disk full when the zeros are synced",
                  {{Step::Reserve, ENOTSUP}, {Step::Sync, EDQUOT}},
                  FileError::NoSpace, false, false},
         }) {
        TempDirectory dir;
        write("hrdina.txt", short_old);
        fs::create_hard_link("hrdina.txt", "kopie.txt");
        FaultyPosixFileSystem disk;
        // The double fails one step; the second is failed from its hook.
        if (!c.faults.empty()) {
            disk.fail_step = c.faults[0].first;
            disk.fail_errno = c.faults[0].second;
        }
        bool second_failed = false;
        disk.before = [&](Step step, int) {
            if (c.faults.size() < 2 || step != c.faults[1].first || second_failed) return;
            second_failed = true;
            disk.fail_step = step;
            disk.fail_call = 1;
            disk.fail_errno = c.faults[1].second;
        };
        const SaveResult result = disk.save_file("hrdina.txt", kNew);
        EXPECT_EQ(result.error, c.reported) << c.what;
        EXPECT_EQ(result.old_text_lost, c.lost) << c.what;
        EXPECT_EQ(read_file("kopie.txt"), c.saved ? kNew : short_old) << c.what;
        EXPECT_EQ(dir.listing(), "hrdina.txt\nkopie.txt\n") << c.what;
    }
}

// Another program creates or removes the name while the save runs: the
// save looks again and keeps to what it then finds.
TEST(PosixSave, ANameThatChangesDuringTheSaveIsLookedAtAgain) {
    struct Case {
        const char* what;
        const Target* target;
        void (*change)();  // made just before the first open
    };
    for (const Case& c : {Case{"created", &kNewName, [] { write("hrdina.txt", kOld); }},
                          Case{"removed", &kPlain, [] { fs::remove("hrdina.txt"); }}}) {
        TempDirectory dir;
        c.target->make();
        FaultyPosixFileSystem disk;
        disk.before = [&](Step step, int call) {
            if (step == Step::Open && call == 1) c.change();
        };
        const SaveResult result = disk.save_file("hrdina.txt", kNew);
        EXPECT_TRUE(result.ok()) << c.what;
        EXPECT_EQ(dir.listing(), "hrdina.txt\n") << c.what;
        EXPECT_EQ(read_file("hrdina.txt"), kNew) << c.what;
    }

    // One that keeps changing it is given up on, with nothing left beside.
    TempDirectory dir;
    FaultyPosixFileSystem disk;
    disk.before = [](Step step, int) {
        if (step != Step::Open) return;
        if (fs::exists("hrdina.txt")) {
            fs::remove("hrdina.txt");
        } else {
            write("hrdina.txt", kOld);
        }
    };
    EXPECT_FALSE(disk.save_file("hrdina.txt", kNew).ok());
    const std::string listing = dir.listing();
    EXPECT_TRUE(listing == "" || listing == "hrdina.txt\n") << listing;
}

// A signal that ends the program, arriving while a twin stands beside the
// name, takes effect only once the save is complete.
TEST(PosixSave, AnEndingSignalWaitsUntilTheSaveIsDone) {
    TempDirectory dir;
    ::chmod(".", 0777);
    const int status = in_child_without_privileges([] {
        write("hrdina.txt", kOld);
        FaultyPosixFileSystem disk;
        bool twin_seen = false;
        disk.before = [&](Step step, int) {
            if (step != Step::Write) return;
            twin_seen = std::distance(fs::directory_iterator("."), fs::directory_iterator()) == 2;
            std::raise(SIGTERM);
        };
        std::signal(SIGTERM, SIG_DFL);
        disk.save_file("hrdina.txt", kNew);
        return twin_seen ? 0 : 1;  // ending here means the signal was lost
    });
    EXPECT_EQ(status, 100 + SIGTERM);
    EXPECT_EQ(dir.listing(), "hrdina.txt\n");
    EXPECT_EQ(read_file("hrdina.txt"), kNew);
}

TEST(PosixSave, EachSystemErrorHasItsReason) {
    struct Case {
        int error;
        FileError reason;
    };
    for (const Case& c : {Case{0, FileError::None}, Case{ENOENT, FileError::NotFound},
                          Case{ENOTDIR, FileError::NotADirectory}, Case{EACCES, FileError::AccessDenied},
                          Case{EPERM, FileError::AccessDenied}, Case{EROFS, FileError::ReadOnly},
                          Case{ENOSPC, FileError::NoSpace}, Case{EDQUOT, FileError::NoSpace},
                          Case{EFBIG, FileError::TooLarge}, Case{EISDIR, FileError::IsADirectory},
                          Case{ENAMETOOLONG, FileError::BadName}, Case{EINVAL, FileError::BadName},
                          Case{EILSEQ, FileError::BadName}, Case{EIO, FileError::IoError},
                          Case{EXDEV, FileError::Other}}) {
        const SaveResult result = save_error_of(c.error);
        EXPECT_EQ(result.error, c.reason) << c.error;
        EXPECT_EQ(result.system_code, c.error) << c.error;
    }
}

// A read takes a plain file's bytes up to the limit, and answers anything
// else at once with its reason: nothing is waited on (a pipe with no writer,
// a device whose bytes never end), and the next read is answered too.
TEST(PosixRead, APlainFileIsReadAndAnythingElseRefusedAtOnce) {
    struct Case {
        const char* what;
        void (*make)();
        FileError error;
        std::size_t size = 0;
    };
    const Case cases[] = {
        {"a plain file", [] { write("hrdina.txt", kNew); }, FileError::None, kNew.size()},
        {"a file of the limit's size", [] { write("hrdina.txt", std::string(64, 'x')); }, FileError::None, 64},
        {"a file one byte larger", [] { write("hrdina.txt", std::string(65, 'x')); }, FileError::TooLarge},
        {"an empty file", [] { write("hrdina.txt", ""); }, FileError::None, 0},
        {"a link to a file",
         [] {
             write("data.txt", kNew);
             fs::create_symlink("data.txt", "hrdina.txt");
         },
         FileError::None, kNew.size()},
        {"nothing", [] {}, FileError::NotFound},
        {"a link to nothing", [] { fs::create_symlink("none.txt", "hrdina.txt"); }, FileError::NotFound},
        {"a folder", [] { fs::create_directory("hrdina.txt"); }, FileError::IsADirectory},
        {"a pipe without a writer", [] { ::mkfifo("hrdina.txt", 0644); }, FileError::NotAFile},
        {"a link to a device", [] { fs::create_symlink("/dev/zero", "hrdina.txt"); }, FileError::NotAFile},
        {"a socket",
         [] {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strcpy(address.sun_path, "hrdina.txt");
             ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             ::close(fd);
         },
         FileError::NotAFile},
        {"a loop of links",
         [] {
             fs::create_symlink("b", "hrdina.txt");
             fs::create_symlink("hrdina.txt", "b");
         },
         FileError::LinkLoop},
        {"a file as a folder of the path", [] { write("hrdina.txt", kNew); }, FileError::NotADirectory},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        c.make();
        const std::string name = c.error == FileError::NotADirectory ? "hrdina.txt/x" : "hrdina.txt";
        PosixFileSystem disk;
        std::array<char, 64> into{};
        // A read that waited would hang: the alarm ends the test instead.
        ::alarm(10);
        const auto start = std::chrono::steady_clock::now();
        const ReadResult read = disk.read_file(name, into);
        const auto took = std::chrono::steady_clock::now() - start;
        ::alarm(0);
        EXPECT_LT(took, std::chrono::seconds(1)) << c.what;
        EXPECT_EQ(read.error, c.error) << c.what;
        if (c.error == FileError::None) {
            EXPECT_EQ(read.size, c.size) << c.what;
            std::ifstream file(name, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EXPECT_EQ(std::string(into.data(), read.size), text) << c.what;
        }
        // The same disk answers the next name as well.
        write("denik.txt", kNew);
        EXPECT_EQ(disk.read_file("denik.txt", into).size, kNew.size()) << c.what;
    }
}

TEST(PosixRead, AFileThePlayerMayNotReadIsRefused) {
    TempDirectory dir;
    write("hrdina.txt", kNew);
    ::chmod("hrdina.txt", 0200);
    const int status = in_child_without_privileges([] {
        PosixFileSystem disk;
        std::array<char, 64> into{};
        return disk.read_file("hrdina.txt", into).error == FileError::AccessDenied ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tarbik
