// Wildcards in a file name: "*" any characters, "?" one character (one
// UTF-8 sequence), ASCII letters in either case, in the last part of a path.
#include "base/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace tarbik {
namespace {

TEST(Wildcard, MatchesAsWindowsNamesMatch) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    for (const Case& c : {
             Case{"*.txt", "krcma.txt", true},
             Case{"*.txt", "KRCMA.TXT", true},
             Case{"*.TXT", "krcma.txt", true},
             Case{"*.txt", ".txt", true},
             Case{"*.txt", "krcma.txt.bak", false},
             Case{"*.txt", "krcma.tx", false},
             Case{"*.htm", "a.html", false},
             Case{"*", "", true},
             Case{"*", "cokoli", true},
             Case{"?", "", false},
             Case{"?", "a", true},
             Case{"?", "ab", false},
             // A character outside ASCII is one for "?", and matches itself only.
             Case{"Kr?ma.txt", "Kr\xc4\x8dma.txt", true},
             Case{"Kr??ma.txt", "Kr\xc4\x8dma.txt", false},
             Case{"kr\xc4\x8d*", "Kr\xc4\x8dma.txt", true},
             Case{"kr\xc4\x8c*", "Kr\xc4\x8dma.txt", false},
             Case{"*ma*", "Kr\xc4\x8dma.txt", true},
             Case{"a*b*c", "axxbyyc", true},
             Case{"a*b*c", "axxbyy", false},
             Case{"a*b*c", "abcbc", true},
             Case{"**a", "bba", true},
             Case{"*?", "", false},
             Case{"*?", "x", true},
             Case{"denik?.txt", "denik1.txt", true},
             Case{"denik?.txt", "denik10.txt", false},
         }) {
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    }
}

TEST(Wildcard, ALongHopelessNameIsRefusedWithoutTryingEverySplit) {
    // Only the last "*" met is gone back to: trying every way of sharing the
    // name among the thirty would take far beyond the test's time.
    const std::string pattern = std::string(30, '*') + "b";  // "*...*b"
    const std::string name(100000, 'a');
    EXPECT_FALSE(wildcard_match(pattern, name));
    EXPECT_TRUE(wildcard_match(pattern, name + "b"));
}

TEST(Wildcard, KnowsAPatternAndTheLastPartOfAPath) {
    EXPECT_TRUE(has_wildcards("*.txt"));
    EXPECT_TRUE(has_wildcards("denik?.txt"));
    EXPECT_FALSE(has_wildcards("denik.txt"));
    EXPECT_EQ(last_part_start("*.txt"), 0U);
    EXPECT_EQ(last_part_start("deniky\\*.txt"), 7U);
    EXPECT_EQ(last_part_start("a/b\\c/*.txt"), 6U);
    EXPECT_EQ(last_part_start("C:*.txt"), 2U);
    EXPECT_EQ(last_part_start("C:\\hra\\*.txt"), 7U);
}

}  // namespace
}  // namespace tarbik
