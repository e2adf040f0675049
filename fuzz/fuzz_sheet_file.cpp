// The check of a whole file named to --overit: one exported sheet, several
// with form feeds between them, or the rows of a table format, as the
// command line reads them.
//
// Input: the file's bytes, read through a file system of one file.
// Properties:
//   - every file has an answer, a table's header alone too;
//   - the status is 0, 1 or 2, and nothing goes to standard error, the file
//     being readable;
//   - standard output is whole lines of printable ASCII, nothing of the
//     file's text acting on a terminal;
//   - each line is an answer that starts with the file's name and its place:
//     the file's only sheet ("denik.txt: "), or its sheets or rows numbered
//     one after the other (", denik N: ", ", radek N: "), all of one kind;
//   - sheets: at least one answer for each piece between form feeds (a form
//     feed at the end starts none), and one more at most for each line
//     "OSOBNI DENIK", which starts a sheet where files were joined by cat.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/check_command.h"
#include "base/file_system.h"
#include "check.h"
#include "sheet/row_check.h"

namespace {

constexpr std::string_view kName = "denik.txt";

class OneFile final : public tarbik::FileSystem {
public:
    explicit OneFile(std::string_view text) : text_(text) {}
    tarbik::SaveResult save_file(std::string_view, std::span<const char>) override {
        FUZZ_REQUIRE(false, "a check saves nothing");
        return {};
    }
    tarbik::ReadResult read_file(std::string_view name, std::span<char> into) override {
        FUZZ_REQUIRE(name == kName, "the one file is read");
        if (text_.size() > into.size()) return {tarbik::FileError::TooLarge};
        std::copy(text_.begin(), text_.end(), into.begin());
        tarbik::ReadResult result;
        result.size = text_.size();
        return result;
    }
    tarbik::ReadResult read_standard_input(std::span<char>) override {
        FUZZ_REQUIRE(false, "only the named file is read");
        return {};
    }

private:
    std::string_view text_;
};

// The number at the start of `text` ("12: ..."), or -1.
long leading_number(std::string_view& text) {
    long n = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 9) n = n * 10 + (text[i++] - '0');
    if (i == 0) return -1;
    text.remove_prefix(i);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    OneFile files(text);
    char* out_text = nullptr;
    std::size_t out_size = 0;
    char* err_text = nullptr;
    std::size_t err_size = 0;
    std::FILE* out = ::open_memstream(&out_text, &out_size);
    std::FILE* err = ::open_memstream(&err_text, &err_size);
    FUZZ_REQUIRE(out != nullptr && err != nullptr, "memory streams");
    const char* const names[] = {kName.data()};
    const int status = tarbik::check_sheet_files(names, files, out, err);
    std::fclose(out);
    std::fclose(err);
    const std::string answers(out_text, out_size);
    const std::size_t errors = err_size;
    std::free(out_text);
    std::free(err_text);

    FUZZ_REQUIRE(status >= 0 && status <= 2, "status %d", status);
    FUZZ_REQUIRE(errors == 0, "nothing on standard error");
    FUZZ_REQUIRE(!answers.empty(), "an answer to every file");
    FUZZ_REQUIRE(answers.back() == '\n', "whole lines");
    for (const char ch : answers) {
        FUZZ_REQUIRE(ch == '\n' || (ch >= 0x20 && ch <= 0x7e), "printable ASCII, not 0x%02x",
                     static_cast<unsigned>(static_cast<unsigned char>(ch)));
    }

    std::string_view rest(answers);
    std::string kind;
    long count = 0;
    long first = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        FUZZ_REQUIRE(line.starts_with(kName), "an answer starts with the file's name");
        line.remove_prefix(kName.size());
        std::string this_kind = "only";
        long number = 0;
        if (line.starts_with(", ")) {
            line.remove_prefix(2);
            const std::size_t blank = line.find(' ');
            this_kind = std::string(line.substr(0, blank));
            FUZZ_REQUIRE(this_kind == "denik" || this_kind == "radek", "a place: %s", this_kind.c_str());
            line.remove_prefix(std::min(line.size(), blank + 1));
            number = leading_number(line);
            FUZZ_REQUIRE(number > 0, "a place's number");
        }
        FUZZ_REQUIRE(line.starts_with(": "), "the place's colon");
        if (count == 0) {
            kind = this_kind;
            first = number;
        }
        FUZZ_REQUIRE(this_kind == kind, "answers of one kind");
        FUZZ_REQUIRE(number == (kind == "only" ? 0 : first + count), "places one after the other");
        ++count;
    }
    long pieces = static_cast<long>(std::count(text.begin(), text.end(), '\f')) + 1;
    if (text.ends_with('\f')) --pieces;
    pieces = std::max(pieces, 1L);
    long titles = 0;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line == "OSOBNI DENIK") ++titles;
        at = end + 1;
    }
    // A UTF-16 text is read as the ASCII it holds: its lines are not counted here.
    const bool utf16 = text.starts_with("\xff\xfe") || text.starts_with("\xfe\xff");
    if (kind == "only") FUZZ_REQUIRE(count == 1 && (utf16 || pieces == 1), "the only sheet of a file of one piece");
    if (kind == "denik") {
        FUZZ_REQUIRE(first == 1 && count > 1 && count >= pieces && (utf16 || count <= pieces + titles),
                     "a sheet for each piece and each sheet's first line: %ld answers, %ld pieces, %ld titles",
                     count, pieces, titles);
    }
    if (kind == "radek") FUZZ_REQUIRE(first == 1 || first == 2, "rows from the first after any header");
    return 0;
}
