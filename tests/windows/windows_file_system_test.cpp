/*
 * Checks saving against the real Windows file system, in a temporary folder that holds the
 * relative names used here. Each test builds its TempDirectory first, saves through save(), then
 * compares the result, the folder's listing and the bytes read back. Names are tried as they are,
 * by a table of refusals and by near misses. For errors that are hard to provoke, a derived class
 * lets the real calls through except a chosen one, which reports a set error code. Those tests pin
 * down when the old text survives, when it is lost, and that a failed new file leaves nothing
 * behind.
 */
#include "platform/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/session.h"

namespace tarbik {
namespace {

using testing::TempDirectory;
namespace fs = std::filesystem;

// 27 bytes with its CR LF pairs, so an old text of 3 bytes has to grow and one of 5000 has to
// shrink.
constexpr std::string_view kText = "OSOBNI DENIK\r\n\r\nZivoty: 9\r\n";

// The file system with one of its calls failing.
class FailingFileSystem final : public WindowsFileSystem {
public:
    // None is never passed to fails(), so with it every operation goes through to the real one.
    enum class Op { None, Reserve, Write, Flush, Close };
    Op fail = Op::None;
    // Left as the thread's last error by failed(), for the caller to read as after a real failing
    // call.
    DWORD error = ERROR_DISK_FULL;
    int fail_call = 1;  // the operation fails from this call on (counted from 1)
    bool can_reserve = true;  // false: as a file system that cannot

protected:
    // The injected failure is looked at first, so it wins over can_reserve. The two differ in
    // their code: a chosen error such as a full disk ends the save, while ERROR_INVALID_PARAMETER
    // stands for a file system without reservation, and the save goes on by writing zeros.
    bool reserve_file(void* file, std::uint64_t size) override {
        if (fails(Op::Reserve)) return failed();
        if (!can_reserve) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        return WindowsFileSystem::reserve_file(file, size);
    }
    bool write_file(void* file, const char* data, std::uint32_t size, std::uint32_t* written) override {
        // A failing write puts nothing in the file and leaves *written as it was.
        if (fails(Op::Write)) return failed();
        return WindowsFileSystem::write_file(file, data, size, written);
    }
    bool flush_file(void* file) override {
        if (fails(Op::Flush)) return failed();
        return WindowsFileSystem::flush_file(file);
    }
    bool close_file(void* file) override {
        // The real close comes first even when a failure is to be reported. Otherwise the handle
        // would stay open and get in the way of removing the file. The error code is set after it,
        // so the real call cannot overwrite it.
        const bool closed = WindowsFileSystem::close_file(file);
        if (fails(Op::Close)) return failed();
        return closed;
    }

private:
    int calls_ = 0;
    // Only calls of the chosen operation are counted, because && stops before ++calls_ for the
    // others. With fail_call 2 the first such call passes and the second and later ones fail. The
    // count is not reset between saves on the same object.
    bool fails(Op op) { return op == fail && ++calls_ >= fail_call; }
    bool failed() const {
        ::SetLastError(error);
        return false;
    }
};

// Binary, so that line ends reach the file unchanged. The stream is a temporary and closes at the
// end of the statement, before a save opens the same file.
void write(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

SaveResult save(FileSystem& files, std::string_view name, std::string_view text = kText) {
    return files.save_file(name, {text.data(), text.size()});
}

TEST(WindowsFileSystem, SavesANewFileAndRewritesAnExistingOneInPlace) {
    TempDirectory dir;
    WindowsFileSystem files;
    ASSERT_TRUE(save(files, "new.txt").ok());
    EXPECT_EQ(testing::read_file("new.txt"), kText);

    // Were the file not cut, 4973 of these letters would remain after the 27 new bytes.
    write("old.txt", std::string(5000, 'x'));
    ASSERT_TRUE(save(files, "old.txt").ok());
    EXPECT_EQ(testing::read_file("old.txt"), kText) << "emptied before it is written";

    // A second name of the same file sees the new text too.
    write("first.txt", "old text");
    // A save that wrote a new file and renamed it over second.txt would leave first.txt with the
    // old text; the link shows that the file itself is rewritten.
    ASSERT_TRUE(::CreateHardLinkW(L"second.txt", L"first.txt", nullptr));
    ASSERT_TRUE(save(files, "second.txt").ok());
    EXPECT_EQ(testing::read_file("first.txt"), kText);
    EXPECT_EQ(dir.listing(), "first.txt\nnew.txt\nold.txt\nsecond.txt\n") << "nothing left beside the names";
}

TEST(WindowsFileSystem, TakesPathsWithTheirDotsAndADrive) {
    TempDirectory dir;
    fs::create_directory("folder");
    WindowsFileSystem files;
    ASSERT_TRUE(save(files, "folder/../a b.c.txt").ok());
    // Both kinds of slash in one path, and a file name that starts with a dot.
    ASSERT_TRUE(save(files, "./folder\\.x.txt").ok());
    EXPECT_EQ(dir.listing(), "a b.c.txt\nfolder\nfolder\\.x.txt\n");
    const std::string here = fs::current_path().string();
    // A network path has no drive letter, and the next step needs one.
    ASSERT_EQ(here[1], ':') << here;
    // With no slash after the colon, as in "C:d.txt", the name is relative to that drive's current
    // folder. This is a colon that has to be accepted, unlike the one in "ab:c.txt".
    ASSERT_TRUE(save(files, here.substr(0, 2) + "d.txt").ok()) << "a drive's current folder";
    EXPECT_EQ(testing::read_file("d.txt"), kText);
}

TEST(WindowsFileSystem, TakesTheNameAsUtf8) {
    TempDirectory dir;
    WindowsFileSystem files;
    // The bytes C4 8D are U+010D in UTF-8. The escape ends before the "m" because that is no
    // hexadecimal digit.
    ASSERT_TRUE(save(files, "Kr\xC4\x8Dma.txt").ok());
    EXPECT_TRUE(fs::exists(fs::path(L"Kr\u010Dma.txt")));
    // C4 opens a two-byte sequence, and the dot after it cannot be its second byte.
    EXPECT_EQ(save(files, "bad\xC4.txt").error, FileError::BadName) << "not UTF-8";
}

struct FailureCase {
    // Describes the case in messages; the name given to the save is target.
    std::string name;
    std::string target;
    FileError error;
};

class WindowsFileSystemRefuses : public ::testing::TestWithParam<FailureCase> {};

TEST_P(WindowsFileSystemRefuses, WithTheReasonAndNothingChanged) {
    const FailureCase& c = GetParam();
    TempDirectory dir;
    fs::create_directory("folder");
    write("kept.txt", "kept");
    // Taken after the folder and kept.txt are made, so any file the refused save leaves behind
    // shows as a difference.
    const std::string before = dir.listing();
    WindowsFileSystem files;
    const SaveResult result = save(files, c.target);
    EXPECT_EQ(result.error, c.error) << c.name << ": system code " << result.system_code;
    EXPECT_FALSE(result.old_text_lost) << c.name;
    EXPECT_EQ(dir.listing(), before) << c.name;
    // The listing alone would miss a save to "kept.txt.." that Windows turned into kept.txt: the
    // names would be the same and only the text would differ.
    EXPECT_EQ(testing::read_file("kept.txt"), "kept");
}

// Some rows have two things wrong, and the expected error fixes which is told: "folder/ab:c/d.txt"
// is also in a missing folder, yet the answer is BadName and not NotFound.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsFileSystemRefuses,
    ::testing::Values(FailureCase{"a folder under the name", "folder", FileError::IsADirectory},
                      FailureCase{"a missing folder", "nowhere/file.txt", FileError::NotFound},
                      FailureCase{"a character Windows refuses", "a<b.txt", FileError::BadName},
                      FailureCase{"an empty name", "", FileError::NotFound},
                      // NTFS takes these as a stream of the file "ab" or "kept.txt".
                      FailureCase{"a colon", "ab:c.txt", FileError::BadName},
                      FailureCase{"a colon after an existing name", "kept.txt:x", FileError::BadName},
                      FailureCase{"a colon in a folder's name", "folder/ab:c/d.txt", FileError::BadName},
                      // Windows drops a name's last dots and blanks.
                      FailureCase{"a name ending in a dot", "ab.", FileError::BadName},
                      FailureCase{"a name ending in dots", "kept.txt..", FileError::BadName},
                      FailureCase{"a name ending in a blank", "ab ", FileError::BadName},
                      FailureCase{"a folder's name ending in a dot", "folder./c.txt", FileError::BadName},
                      FailureCase{"a folder's name ending in a blank", "folder \\c.txt", FileError::BadName},
                      // Windows keeps these names for devices, whatever follows a dot.
                      FailureCase{"a printer port", "lpt1.txt", FileError::DeviceName},
                      FailureCase{"a serial port, in capitals", "COM1.txt", FileError::DeviceName},
                      FailureCase{"a device with a blank before the dot", "nul .txt", FileError::DeviceName},
                      FailureCase{"a device in a folder", "folder/con.txt", FileError::DeviceName},
                      FailureCase{"the console", "conout$.txt", FileError::DeviceName}));

// No device behind names that only look like one.
TEST(WindowsFileSystem, TakesNamesThatOnlyStartLikeADevice) {
    TempDirectory dir;
    WindowsFileSystem files;
    // The whole part before the dot has to match a device: "lpt10" is not "lpt1", and "com"
    // without a digit is no port.
    for (const char* name : {"lpt10.txt", "com.txt", "console.txt", "nul1.txt", "auxx.txt"}) {
        EXPECT_TRUE(save(files, name).ok()) << name;
        EXPECT_EQ(testing::read_file(name), kText) << name;
    }
}

// A name typed as a drive ("x:" gives "x:.txt") that is not there.
TEST(WindowsFileSystem, SaysWhenTheDriveIsNotThere) {
    TempDirectory dir;
    const DWORD drives = ::GetLogicalDrives();
    char missing = 0;
    for (char letter = 'Z'; letter >= 'D' && missing == 0; --letter) {
        // Bit 0 stands for A, so Z is bit 25. The search goes down from Z and stops at the first
        // letter not in use.
        if ((drives & (1U << (letter - 'A'))) == 0) missing = letter;
    }
    ASSERT_NE(missing, 0) << "every drive letter is taken";
    WindowsFileSystem files;
    // The letter is made a string first, since adding a char to a literal would only move the
    // pointer.
    for (const std::string& name : {std::string(1, missing) + ":.txt", std::string(1, missing) + ":hry\\elf.txt"}) {
        const SaveResult result = save(files, name);
        EXPECT_EQ(result.error, FileError::NoSuchDrive) << name << ": system code " << result.system_code;
    }
    EXPECT_EQ(dir.listing(), "");
}

struct InjectedCase {
    FailingFileSystem::Op op;
    DWORD error;
    FileError expected;
};

class WindowsFileSystemFails : public ::testing::TestWithParam<InjectedCase> {};

// One object serves both saves. As fail_call stays 1, the chosen operation fails in the second
// save as it did in the first.
TEST_P(WindowsFileSystemFails, RemovesANewFileAndSaysWhenOldTextIsLost) {
    const InjectedCase& c = GetParam();
    TempDirectory dir;
    FailingFileSystem files;
    files.fail = c.op;
    files.error = c.error;

    const SaveResult fresh = save(files, "new.txt");
    EXPECT_EQ(fresh.error, c.expected);
    EXPECT_FALSE(fresh.old_text_lost);
    EXPECT_EQ(dir.listing(), "") << "the new file is removed";

    // Longer than the new text: its room is there, and the failure comes
    // while the old text is being written over.
    write("old.txt", std::string(5000, 'x'));
    const SaveResult old = save(files, "old.txt");
    EXPECT_EQ(old.error, c.expected);
    EXPECT_TRUE(old.old_text_lost);
    // A failing close comes after the whole text is written, so the new text stays in the file,
    // though the save still reports the old one as lost. After a failed write or flush the file is
    // emptied.
    EXPECT_EQ(testing::read_file("old.txt"), c.op == FailingFileSystem::Op::Close ? std::string(kText) : "")
        << "emptied rather than left half written";
    EXPECT_EQ(dir.listing(), "old.txt\n");
}

// An existing file, by either of its names, keeps its old text when the
// room for the new one cannot be had; where the file system cannot reserve,
// a file that grows gets the room by zeros written first.
TEST(WindowsFileSystem, KeepsTheOldTextWhenThereIsNoRoomForTheNew) {
    struct Case {
        const char* what;
        std::string old;
        FailingFileSystem::Op op;
        // Goes into fail_call: 1 makes the first call of op fail, which without reservation is the
        // one for the zeros, before the old text is touched.
        int call;
        DWORD error;
        FileError expected;
    };
    // Has to grow by 24 bytes to hold the new text, while the longer one already has the room.
    const std::string shorter = "old";
    const std::string longer(5000, 'x');
    using Op = FailingFileSystem::Op;
    for (const Case& c : {Case{"the disk full", shorter, Op::Reserve, 1, ERROR_DISK_FULL, FileError::NoSpace},
                          Case{"a longer old text, the disk full", longer, Op::Reserve, 1, ERROR_DISK_FULL,
                               FileError::NoSpace},
                          Case{"no reserving, the disk full for the zeros", shorter, Op::Write, 1, ERROR_DISK_FULL,
                               FileError::NoSpace},
                          Case{"no reserving, the disk full when the zeros are flushed", shorter, Op::Flush, 1,
                               ERROR_HANDLE_DISK_FULL, FileError::NoSpace},
                          Case{"no reserving, saved", shorter, Op::None, 1, ERROR_SUCCESS, FileError::None},
                          Case{"no reserving, a longer old text saved", longer, Op::None, 1, ERROR_SUCCESS,
                               FileError::None}}) {
        TempDirectory dir;
        write("first.txt", c.old);
        ASSERT_TRUE(::CreateHardLinkW(L"second.txt", L"first.txt", nullptr));
        FailingFileSystem files;
        // The file system cannot reserve, unless the reservation is what fails.
        files.can_reserve = c.op == Op::Reserve;
        files.fail = c.op;
        files.fail_call = c.call;
        files.error = c.error;
        const SaveResult result = save(files, "second.txt");
        EXPECT_EQ(result.error, c.expected) << c.what << ": system code " << result.system_code;
        EXPECT_FALSE(result.old_text_lost) << c.what;
        // Compared whole, so zeros left behind the three old bytes after a failed flush would be
        // noticed too.
        EXPECT_EQ(testing::read_file("first.txt"), c.expected == FileError::None ? std::string(kText) : c.old)
            << c.what;
        EXPECT_EQ(dir.listing(), "first.txt\nsecond.txt\n") << c.what;
    }
}

// Reserve has no row here, because its failure keeps the old text and this test expects it lost.
// Both codes for a full disk give NoSpace, and 9999 shows that a code without a meaning of its own
// ends as Other.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsFileSystemFails,
    ::testing::Values(InjectedCase{FailingFileSystem::Op::Write, ERROR_DISK_FULL, FileError::NoSpace},
                      InjectedCase{FailingFileSystem::Op::Write, ERROR_WRITE_FAULT, FileError::IoError},
                      InjectedCase{FailingFileSystem::Op::Flush, ERROR_HANDLE_DISK_FULL, FileError::NoSpace},
                      InjectedCase{FailingFileSystem::Op::Close, ERROR_GEN_FAILURE, FileError::IoError},
                      InjectedCase{FailingFileSystem::Op::Write, 9999, FileError::Other}));

}  // namespace
}  // namespace tarbik
