/*
 * Feeds terminal bytes to the decoder and checks the PC key codes that come out. Each byte goes in
 * through feed(), and finished keys are taken from a queue with next_key(), or with next() when
 * the typed character matters. Bytes that may still grow into a longer sequence are held;
 * waiting() tells the caller so, and timeout() ends the wait when nothing more arrives. One table
 * of sequences is run whole, split at each place and cut off by silence. Further tests cover
 * broken and overlong input, line ends, UTF-8, a full queue and clear(), and the last one feeds
 * pseudo-random bytes.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarbik {
namespace {

using namespace std::string_view_literals;
using Keys = std::vector<int>;

// Bytes are written with octal \033 for Escape so that a following letter or
// digit is never read as part of the escape.

Keys take(KeyDecoder& d) {
    // Empties the queue, so the next call shows only keys that came after this one.
    Keys keys;
    while (d.has_key()) keys.push_back(d.next_key());
    return keys;
}

// Feeds like the console does: one byte, then every key it completed.
Keys feed(KeyDecoder& d, std::string_view bytes) {
    // Draining after each byte keeps the decoder's small queue from filling up and dropping keys.
    // No timeout() is called here: an unfinished sequence stays held in the decoder when this
    // returns, and the tests build on that.
    Keys keys;
    for (const char c : bytes) {
        // The cast keeps a byte such as 0xC3 at 195 where plain char is signed.
        d.feed(static_cast<std::uint8_t>(c));
        for (const int k : take(d)) keys.push_back(k);
    }
    return keys;
}

// A 0 announces a scan code: ext(72) is the up arrow, while Keys{72} would be the letter H.
Keys ext(int scan) { return {0, scan}; }

// Makes the bytes readable in a failure message, where a raw Escape would act on the terminal.
// "\033[A" becomes "1b 5b 41 ", and the callers rely on the space at the end when they append more
// text.
std::string hex(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        static constexpr char digits[] = "0123456789abcdef";
        // Without the cast a high byte could be negative, and the shift would give an index before
        // the start of digits.
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

// A row must hold exactly one key or sequence, of which no shorter beginning gives a key by
// itself: the split test expects silence and waiting() at each cut. "ab" would fail there. The
// dialect only labels failures. Bytes with a NUL need the sv suffix, since a view made from a
// plain literal ends at the first NUL.
struct Case {
    const char* dialect;
    std::string_view bytes;
    Keys keys;
};

// Every complete key or swallowed sequence, as terminals send them.
const std::vector<Case>& cases() {
    // An xterm modifier is 1 plus a sum of 1 for Shift, 2 for Alt, 4 for Ctrl and 8 for Meta. So 8
    // is 1 + 7, all of the first three, and Ctrl wins: Up gives 141. 4 is 1 + 3, Shift and Alt,
    // and Alt wins: F1 gives 104. rxvt puts the modifier in the last byte instead: $ for Shift, ^
    // for Ctrl, @ for both, and its numbers from 25 to 34 are function keys with Shift, 25 being
    // Shift F3.
    static const std::vector<Case> table = {
        // Plain bytes.
        {"plain", "a", {'a'}},
        {"plain", " ", {' '}},
        {"plain", "~", {'~'}},
        {"plain", "\t", {9}},
        {"plain", "\x7f", {8}},
        {"plain", "\b", {8}},
        {"plain", "\x03", {3}},
        {"plain", "\x01", {1}},
        {"plain", "\x1f", {31}},
        {"plain", "\0"sv, {}},

        // Alt with a character key.
        {"alt", "\033a", ext(30)},
        {"alt", "\033A", ext(30)},
        {"alt", "\033p", ext(25)},
        {"alt", "\033o", ext(24)},
        {"alt", "\0331", ext(120)},
        {"alt", "\0339", ext(128)},
        {"alt", "\0330", ext(129)},
        {"alt", "\033-", ext(130)},
        {"alt", "\033=", ext(131)},
        {"alt", "\033;", {}},
        {"alt", "\033 ", {}},
        {"alt", "\033\r", {27, 13}},
        {"alt", "\033\x7f", {27, 8}},
        {"alt", "\033\x03", {27, 3}},

        // xterm, normal cursor mode.
        {"xterm", "\033[A", ext(72)},
        {"xterm", "\033[B", ext(80)},
        {"xterm", "\033[C", ext(77)},
        {"xterm", "\033[D", ext(75)},
        {"xterm", "\033[H", ext(71)},
        {"xterm", "\033[F", ext(79)},
        {"xterm", "\033[2~", ext(82)},
        {"xterm", "\033[3~", ext(83)},
        {"xterm", "\033[5~", ext(73)},
        {"xterm", "\033[6~", ext(81)},
        {"xterm", "\033OP", ext(59)},
        {"xterm", "\033OQ", ext(60)},
        {"xterm", "\033OR", ext(61)},
        {"xterm", "\033OS", ext(62)},
        {"xterm", "\033[15~", ext(63)},
        {"xterm", "\033[17~", ext(64)},
        {"xterm", "\033[18~", ext(65)},
        {"xterm", "\033[19~", ext(66)},
        {"xterm", "\033[20~", ext(67)},
        {"xterm", "\033[21~", ext(68)},
        {"xterm", "\033[23~", ext(133)},
        {"xterm", "\033[24~", ext(134)},
        {"xterm", "\033[Z", ext(15)},

        // xterm, application cursor and keypad mode.
        {"xterm app", "\033OA", ext(72)},
        {"xterm app", "\033OB", ext(80)},
        {"xterm app", "\033OC", ext(77)},
        {"xterm app", "\033OD", ext(75)},
        {"xterm app", "\033OH", ext(71)},
        {"xterm app", "\033OF", ext(79)},
        {"xterm app", "\033OM", {13}},
        {"xterm app", "\033Oj", {'*'}},
        {"xterm app", "\033Ok", {'+'}},
        {"xterm app", "\033Om", {'-'}},
        {"xterm app", "\033On", {'.'}},
        {"xterm app", "\033Oo", {'/'}},
        {"xterm app", "\033Op", {'0'}},
        {"xterm app", "\033Ou", {'5'}},
        {"xterm app", "\033Oy", {'9'}},
        {"xterm app", "\033OX", {'='}},

        // xterm modifiers: 2 shift, 3 alt, 5 ctrl; several: ctrl, then alt.
        {"modifiers", "\033[1;2A", ext(72)},
        {"modifiers", "\033[1;5A", ext(141)},
        {"modifiers", "\033[1;3A", ext(152)},
        {"modifiers", "\033[1;5B", ext(145)},
        {"modifiers", "\033[1;3B", ext(160)},
        {"modifiers", "\033[1;5D", ext(115)},
        {"modifiers", "\033[1;3D", ext(155)},
        {"modifiers", "\033[1;5C", ext(116)},
        {"modifiers", "\033[1;3C", ext(157)},
        {"modifiers", "\033[1;2H", ext(71)},
        {"modifiers", "\033[1;5H", ext(119)},
        {"modifiers", "\033[1;3H", ext(151)},
        {"modifiers", "\033[1;5F", ext(117)},
        {"modifiers", "\033[1;3F", ext(159)},
        {"modifiers", "\033[5;5~", ext(132)},
        {"modifiers", "\033[5;3~", ext(153)},
        {"modifiers", "\033[6;5~", ext(118)},
        {"modifiers", "\033[6;3~", ext(161)},
        {"modifiers", "\033[2;5~", ext(146)},
        {"modifiers", "\033[2;3~", ext(162)},
        {"modifiers", "\033[3;2~", ext(83)},
        {"modifiers", "\033[3;5~", ext(147)},
        {"modifiers", "\033[3;3~", ext(163)},
        {"modifiers", "\033[1;2P", ext(84)},
        {"modifiers", "\033[1;5P", ext(94)},
        {"modifiers", "\033[1;3P", ext(104)},
        {"modifiers", "\033[1;2S", ext(87)},
        {"modifiers", "\033[15;2~", ext(88)},
        {"modifiers", "\033[21;5~", ext(103)},
        {"modifiers", "\033[21;3~", ext(113)},
        {"modifiers", "\033[23;2~", ext(135)},
        {"modifiers", "\033[23;5~", ext(137)},
        {"modifiers", "\033[23;3~", ext(139)},
        {"modifiers", "\033[24;2~", ext(136)},
        {"modifiers", "\033[24;5~", ext(138)},
        {"modifiers", "\033[24;3~", ext(140)},
        {"modifiers", "\033[1;8A", ext(141)},
        {"modifiers", "\033[1;7P", ext(94)},
        {"modifiers", "\033[1;6P", ext(94)},
        {"modifiers", "\033[1;4P", ext(104)},
        {"modifiers", "\033[1;9A", ext(72)},   // meta alone: the plain key
        {"modifiers", "\033[1;13A", ext(141)},  // meta with ctrl
        {"modifiers", "\033O2P", ext(84)},
        {"modifiers", "\033O5Q", ext(95)},
        {"modifiers", "\033O5A", ext(141)},
        {"modifiers", "\033O1;3S", ext(107)},

        // rxvt.
        {"rxvt", "\033[7~", ext(71)},
        {"rxvt", "\033[8~", ext(79)},
        {"rxvt", "\033[11~", ext(59)},
        {"rxvt", "\033[12~", ext(60)},
        {"rxvt", "\033[13~", ext(61)},
        {"rxvt", "\033[14~", ext(62)},
        {"rxvt", "\033[a", ext(72)},
        {"rxvt", "\033[b", ext(80)},
        {"rxvt", "\033[c", ext(77)},
        {"rxvt", "\033[d", ext(75)},
        {"rxvt", "\033Oa", ext(141)},
        {"rxvt", "\033Ob", ext(145)},
        {"rxvt", "\033Oc", ext(116)},
        {"rxvt", "\033Od", ext(115)},
        {"rxvt", "\033[2$", ext(82)},
        {"rxvt", "\033[7$", ext(71)},
        {"rxvt", "\033[3^", ext(147)},
        {"rxvt", "\033[7^", ext(119)},
        {"rxvt", "\033[8@", ext(117)},
        {"rxvt", "\033[5^", ext(132)},
        {"rxvt", "\033[6^", ext(118)},
        {"rxvt", "\033[11^", ext(94)},
        {"rxvt", "\033[21^", ext(103)},
        {"rxvt", "\033[23$", ext(135)},
        {"rxvt", "\033[24$", ext(136)},
        {"rxvt", "\033[24^", ext(138)},
        {"rxvt", "\033[25~", ext(86)},
        {"rxvt", "\033[26~", ext(87)},
        {"rxvt", "\033[28~", ext(88)},
        {"rxvt", "\033[29~", ext(89)},
        {"rxvt", "\033[31~", ext(90)},
        {"rxvt", "\033[32~", ext(91)},
        {"rxvt", "\033[33~", ext(92)},
        {"rxvt", "\033[34~", ext(93)},
        {"rxvt", "\033[25^", ext(96)},
        {"rxvt", "\033[34@", ext(103)},

        // Linux console.
        {"linux", "\033[[A", ext(59)},
        {"linux", "\033[[B", ext(60)},
        {"linux", "\033[[C", ext(61)},
        {"linux", "\033[[D", ext(62)},
        {"linux", "\033[[E", ext(63)},
        {"linux", "\033[1~", ext(71)},
        {"linux", "\033[4~", ext(79)},
        {"linux", "\033\t", ext(15)},
        {"linux", "\033[[Z", {}},

        // screen and tmux.
        {"screen", "\033OA", ext(72)},
        {"screen", "\033[1~", ext(71)},
        {"screen", "\033[4~", ext(79)},
        {"screen", "\033OP", ext(59)},
        {"tmux", "\033[1;5C", ext(116)},
        {"tmux", "\033[6;3~", ext(161)},

        // Sequences that are no key: swallowed whole.
        {"swallowed", "\033[M #$", {}},
        {"swallowed", "\033[M\xff\x80\x21", {}},
        {"swallowed", "\033[M\033[A", {}},  // raw mouse bytes, even an Escape
        {"swallowed", "\033[<0;12;5M", {}},
        {"swallowed", "\033[<0;12;5m", {}},
        {"swallowed", "\033[32;12;5M", {}},
        {"swallowed", "\033[I", {}},
        {"swallowed", "\033[O", {}},
        {"swallowed", "\033[200~", {}},
        {"swallowed", "\033[201~", {}},
        {"swallowed", "\033[24;80R", {}},
        {"swallowed", "\033[?62;22c", {}},
        {"swallowed", "\033[?1;2$y", {}},
        {"swallowed", "\033[1;2$y", {}},
        {"swallowed", "\033[97;5u", {}},
        {"swallowed", "\033[1;2;3A", {}},
        {"swallowed", "\033[1:2A", {}},
        {"swallowed", "\033[E", {}},
        {"swallowed", "\033[G", {}},
        {"swallowed", "\033[99~", {}},
        {"swallowed", "\033]11;rgb:0000/0000/0000\x07", {}},
        {"swallowed", "\033]0;title\033\\", {}},
        {"swallowed", "\033P1$r0m\033\\", {}},
        {"swallowed", "\033P>|xterm(1)\x07", {}},

        // UTF-8.
        {"utf-8", "\xc3\xa9", {key::kNonAscii}},
        {"utf-8", "\xe2\x82\xac", {key::kNonAscii}},
        {"utf-8", "\xf0\x9f\x98\x80", {key::kNonAscii}},
        {"utf-8", "\xf4\x8f\xbf\xbf", {key::kNonAscii}},
    };
    return table;
}

TEST(KeyDecoderTest, DecodesEveryDialect) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.dialect) + ": " + hex(c.bytes));
        KeyDecoder d;
        EXPECT_EQ(feed(d, c.bytes), c.keys);
        EXPECT_FALSE(d.waiting()) << "a complete sequence needs no timeout";
        // If bytes of the row were still held, the x would vanish, or after an Escape come out as
        // Alt X, {0, 45}.
        EXPECT_EQ(feed(d, "x"), Keys{'x'}) << "the next byte stands by itself";
    }
}

TEST(KeyDecoderTest, ReassemblesASequenceSplitAnywhere) {
    for (const Case& c : cases()) {
        // Both parts are never empty: "\033[A" is split after one byte and after two, and a row of
        // one byte is not split at all.
        for (std::size_t at = 1; at < c.bytes.size(); ++at) {
            SCOPED_TRACE(std::string(c.dialect) + ": " + hex(c.bytes) + "split at " +
                         std::to_string(at));
            KeyDecoder d;
            // An early key here would mean that the decoder took the beginning of a sequence for
            // something complete.
            EXPECT_EQ(feed(d, c.bytes.substr(0, at)), Keys{}) << "nothing before the sequence ends";
            EXPECT_TRUE(d.waiting()) << "the caller must time the rest out";
            EXPECT_EQ(feed(d, c.bytes.substr(at)), c.keys);
            EXPECT_FALSE(d.waiting());
        }
    }
}

// Silence inside a sequence never turns its bytes into characters.
TEST(KeyDecoderTest, TimeoutInsideASequenceDeliversNoneOfItsBytes) {
    // What a cut may leave: nothing from a begun sequence, 27 from a lone Escape, Alt O or Alt P
    // from Escape with that letter, since these are whole keys as well as beginnings, and one
    // kNonAscii from a cut UTF-8 character.
    const std::set<Keys> allowed = {{}, {27}, ext(24), ext(25), {key::kNonAscii}};
    for (const Case& c : cases()) {
        for (std::size_t at = 1; at < c.bytes.size(); ++at) {
            SCOPED_TRACE(std::string(c.dialect) + ": " + hex(c.bytes) + "cut at " +
                         std::to_string(at));
            KeyDecoder d;
            feed(d, c.bytes.substr(0, at));
            // Must come before take(), because the key of a cut sequence is queued only when the
            // wait ends.
            d.timeout();
            EXPECT_TRUE(allowed.count(take(d)));
            EXPECT_FALSE(d.waiting());
            EXPECT_EQ(feed(d, "x"), Keys{'x'});
        }
    }
}

// Shift makes no difference to Alt with a letter: Escape q and Escape Q both give 0 and 16.
TEST(KeyDecoderTest, AltLetterGivesTheLetterKeysScanCode) {
    const std::string_view letters = "qwertyuiopasdfghjklzxcvbnm";
    // Runs parallel to letters, 26 entries each. The codes follow the three rows of the keyboard
    // and jump between them, from 25 for p to 30 for a, so they cannot be computed from the
    // alphabet.
    const int scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                         33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        for (const char letter : {letters[i], static_cast<char>(letters[i] - 'a' + 'A')}) {
            SCOPED_TRACE(letter);
            KeyDecoder d;
            // Fed directly rather than through the helper, as a single Escape gives no key yet.
            d.feed(key::kEscape);
            Keys got = feed(d, std::string_view(&letter, 1));
            d.timeout();  // Escape O and Escape P wait for more; nothing else does
            for (const int k : take(d)) got.push_back(k);
            EXPECT_EQ(got, ext(scans[i]));
        }
    }
}

// An Escape byte alone may be the key or the start of a sequence, so it is held and 27 comes only
// from timeout().
TEST(KeyDecoderTest, LoneEscapeWaitsForTheTimeout) {
    // Long enough for the rest of a sequence to arrive, short enough that
    // the Escape key does not lag nor takes a key typed soon after as Alt.
    EXPECT_EQ(KeyDecoder::kEscapeTimeoutMs, 40);
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\033"), Keys{});
    EXPECT_TRUE(d.waiting());
    d.timeout();
    EXPECT_EQ(take(d), Keys{27});
    EXPECT_FALSE(d.waiting());
    d.timeout();  // silence with nothing held gives nothing
    EXPECT_EQ(take(d), Keys{});
}

// The same bytes mean different keys depending on a pause in the middle. "\033[1;" and "5A" make
// Ctrl Up, 141; with a timeout between them the held part is dropped and '5' and 'A' are typed
// characters. "\xc3" cut from "\xa9" gives two keys, one for each broken piece.
TEST(KeyDecoderTest, EscapeThenKeyDependsOnTheTimeoutBetween) {
    struct Step {
        std::string_view before, after;
        Keys with_timeout, without;
    };
    const Step steps[] = {
        {"\033", "a", {27, 'a'}, ext(30)},
        {"\033", "[A", {27, '[', 'A'}, ext(72)},
        {"\033", "OP", {27, 'O', 'P'}, ext(59)},
        {"\033[", "A", {'A'}, ext(72)},
        {"\033[1;", "5A", {'5', 'A'}, ext(141)},
        {"\033O", "A", {0, 24, 'A'}, ext(72)},
        {"\033P", "a", {0, 25, 'a'}, {}},
        {"\033]", "a", {'a'}, {}},
        {"\xc3", "\xa9", {key::kNonAscii, key::kNonAscii}, {key::kNonAscii}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(hex(s.before) + "| " + hex(s.after));
        KeyDecoder d;
        Keys got = feed(d, s.before);
        d.timeout();
        // Taken before the second part is fed, so that the keys the timeout released stand first
        // in the list.
        for (const int k : take(d)) got.push_back(k);
        for (const int k : feed(d, s.after)) got.push_back(k);
        EXPECT_EQ(got, s.with_timeout);

        // A second decoder, because the first has already gone through a timeout.
        KeyDecoder e;
        Keys joined = feed(e, s.before);
        for (const int k : feed(e, s.after)) joined.push_back(k);
        EXPECT_EQ(joined, s.without);
    }
}

// The second Escape settles the first as a key of its own, and is then held in turn.
TEST(KeyDecoderTest, SecondEscapeStartsAnew) {
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\033\033"), Keys{27});
    EXPECT_TRUE(d.waiting());
    d.timeout();
    // Only one 27 is left here, as the first was already delivered by feed().
    EXPECT_EQ(take(d), Keys{27});

    EXPECT_EQ(feed(d, "\033\033[A"), (Keys{27, 0, 72}));
    // Two Escapes are given as keys, and the third joins the x to make Alt X, 0 and 45. These
    // lines share one decoder, so each must end with nothing held.
    EXPECT_EQ(feed(d, "\033\033\033x"), (Keys{27, 27, 0, 45}));
}

// A byte that cannot continue a sequence drops what was held and is then decoded afresh. In
// "\033[1;5\033[B" the second Escape discards the first sequence and starts the down arrow, 80.
// Escape O and Escape P are not dropped, because they are Alt keys by themselves: "\033O\r" gives
// 0, 24 and 13, but "\033O2\r" only 13.
TEST(KeyDecoderTest, BrokenSequencesGiveTheBreakingByte) {
    struct Step {
        std::string_view bytes;
        Keys keys;
    };
    const Step steps[] = {
        {"\033[1\r", {13}},
        {"\033[1;5\033[B", ext(80)},
        {"\033O\r", {0, 24, 13}},
        {"\033O2\r", {13}},
        {"\033P\r", {0, 25, 13}},
        {"\033[[\r", {13}},
        {"\033[\xc3\xa9", {key::kNonAscii}},
        {"\033]0;t\033[A", ext(72)},  // an Escape that is no terminator ends a string
        {"\033]0;t\033\033", {27}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(hex(s.bytes));
        KeyDecoder d;
        // waiting() is not checked here: the last row ends with an Escape that is still held.
        EXPECT_EQ(feed(d, s.bytes), s.keys);
    }
}

TEST(KeyDecoderTest, OverlongSequenceIsDroppedWhole) {
    // Forty digits are more than the decoder's buffer takes.
    const std::string body(40, '1');
    {
        KeyDecoder d;
        // The end of the sequence must still be recognised after its bytes no longer fit.
        // Otherwise digits, the '~' or the 'a' would be lost or typed by mistake.
        EXPECT_EQ(feed(d, "\033[" + body + "~a"), Keys{'a'});
        EXPECT_FALSE(d.waiting());
    }
    {
        KeyDecoder d;
        EXPECT_EQ(feed(d, "\033O" + body + "Pa"), Keys{'a'});
    }
    {
        // 32 bytes fit the buffer; 33 do not.
        KeyDecoder d;
        // Escape, '[', 28 zeros, '2' and '~' are 32 bytes. The zeros in front do not change the
        // number, so it is still Insert, 82; one more zero and the whole sequence gives nothing.
        EXPECT_EQ(feed(d, "\033[" + std::string(28, '0') + "2~a"), (Keys{0, 82, 'a'}));
        EXPECT_EQ(feed(d, "\033[" + std::string(29, '0') + "2~a"), Keys{'a'});
    }
    {
        // Cut off by silence, or by a byte that cannot belong to it.
        KeyDecoder d;
        EXPECT_EQ(feed(d, "\033[" + body), Keys{});
        EXPECT_TRUE(d.waiting());
        d.timeout();
        // An overlong sequence gives no key on a timeout either, not even the Escape it began
        // with.
        EXPECT_EQ(take(d), Keys{});
        EXPECT_EQ(feed(d, "a"), Keys{'a'});
        EXPECT_EQ(feed(d, "\033[" + body + "\r"), Keys{13});
    }
    {
        // A long string: thrown away to its end however long it is.
        KeyDecoder d;
        // The 'a' is a literal of its own, since "\x07a" would be read as the single byte 0x7a.
        EXPECT_EQ(feed(d, "\033]0;" + std::string(300, 'x') + "\x07" + "a"), Keys{'a'});
    }
}

TEST(KeyDecoderTest, PasteMarkersLeaveThePastedText) {
    KeyDecoder d;
    // The markers give no key, and the text between them is decoded like typing: five bytes give
    // four keys, because the line feed after the carriage return is dropped.
    EXPECT_EQ(feed(d, "\033[200~ab\r\n1\033[201~"), (Keys{'a', 'b', 13, '1'}));
}

// A line feed is dropped only straight after a carriage return byte; otherwise it is an Enter. So
// "\r\n\n" gives two Enters and "\n\r" also two. In "\033OM\n" the keypad Enter is a sequence and
// no carriage return, so the line feed after it counts.
TEST(KeyDecoderTest, LineEnds) {
    struct Step {
        std::string_view bytes;
        Keys keys;
    };
    const Step steps[] = {
        {"\r\n", {13}},       {"\n", {13}},           {"\r", {13}},
        {"\r\r", {13, 13}},   {"\n\n", {13, 13}},     {"\n\r", {13, 13}},
        {"\r\n\n", {13, 13}}, {"\r\r\n", {13, 13}},   {"\r\n\r\n", {13, 13}},
        {"\ra\n", {13, 'a', 13}}, {"\033\r\n", {27, 13}}, {"\033OM\n", {13, 13}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(hex(s.bytes));
        KeyDecoder d;
        EXPECT_EQ(feed(d, s.bytes), s.keys);
    }
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\r"), Keys{13});
    // Nothing is held at this point, yet the timeout still matters: it makes the decoder forget
    // the carriage return.
    d.timeout();
    EXPECT_EQ(feed(d, "\n"), Keys{13}) << "silence between them: two Enters";
}

// A character broken off by a wrong byte gives one kNonAscii however many bytes it had, and the
// wrong byte is then decoded by itself. "\xe2\x82" with 'A' gives two keys. In "\xe0\x80\x80" the
// second byte is already out of range after 0xe0, so the first is broken off and each 0x80 is a
// stray byte: three keys.
TEST(KeyDecoderTest, InvalidUtf8) {
    constexpr int N = key::kNonAscii;
    struct Step {
        std::string_view bytes;
        Keys keys;
    };
    // Some literals are split before 'A' because A is a hex digit and would be read as part of the
    // escape.
    const Step steps[] = {
        {"\x80", {N}},
        {"\xbf\xbf", {N, N}},
        {"\xc3" "A", {N, 'A'}},
        {"\xe2\x82" "A", {N, 'A'}},
        {"\xf0\x9f\x98" "A", {N, 'A'}},
        {"\xc3\033[A", {N, 0, 72}},
        {"\xc3\r\n", {N, 13}},
        {"\xc3\xc3\xa9", {N, N}},
        {"\xc0\x80", {N, N}},          // over-long
        {"\xe0\x80\x80", {N, N, N}},    // over-long
        {"\xed\xa0\x80", {N, N, N}},    // surrogate
        {"\xf4\x90\x80\x80", {N, N, N, N}},  // above U+10FFFF
        {"\xf5", {N}},
        {"\xff", {N}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(hex(s.bytes));
        KeyDecoder d;
        EXPECT_EQ(feed(d, s.bytes), s.keys);
        // Each row ends in a byte that settles it, so none may leave the decoder waiting.
        EXPECT_FALSE(d.waiting());
    }
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\xe2\x82"), Keys{});
    d.timeout();
    // The two bytes held give one key together, not one each.
    EXPECT_EQ(take(d), Keys{N}) << "a character cut off by silence";
}

TEST(KeyDecoderTest, WithoutUtf8EveryHighByteIsOneKey) {
    KeyDecoder d(false);
    // The counter is an int because an 8-bit one would wrap from 0xFF to 0 and never end the loop.
    for (int b = 0x80; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        d.feed(static_cast<std::uint8_t>(b));
        EXPECT_EQ(take(d), Keys{key::kNonAscii});
        // Bytes such as 0xC3, which would begin a character in UTF-8, must not be held in this
        // mode.
        EXPECT_FALSE(d.waiting());
    }
    KeyDecoder e(true);
    // The setting can change on a live decoder: the same two bytes give two keys with UTF-8 off
    // and one after it is on again.
    e.set_utf8(false);
    EXPECT_EQ(feed(e, "\xc3\xa9"), (Keys{key::kNonAscii, key::kNonAscii}));
    e.set_utf8(true);
    EXPECT_EQ(feed(e, "\xc3\xa9"), Keys{key::kNonAscii});
}

// Beside kNonAscii the character typed, when the bytes were one whole UTF-8
// character; read_key still sees only the code.
TEST(KeyDecoderTest, AWholeUtf8CharacterCarriesItsCharacter) {
    constexpr std::uint8_t N = key::kNonAscii;
    struct Step {
        bool utf8;
        std::string_view bytes;
        std::vector<TypedKey> keys;
    };
    const Step steps[] = {
        {true, "K\xc4\x8d", {{'K', 0}, {N, U'\u010d'}}},
        {true, "\xc3\xa9\r", {{N, U'\u00e9'}, {key::kEnter, 0}}},
        {true, "\xe6\xbc\xa2", {{N, U'\u6f22'}}},
        {true, "\xcc\x81", {{N, U'\u0301'}}},
        {true, "\xf0\x9f\x98\x80", {{N, U'\U0001f600'}}},
        {true, "\xf4\x8f\xbf\xbf", {{N, U'\U0010ffff'}}},
        {true, "\xc2\x80", {{N, U'\u0080'}}},
        // Broken off or malformed: no character.
        {true, "\xc4" "a", {{N, 0}, {'a', 0}}},
        {true, "\xe0\x80\x80", {{N, 0}, {N, 0}, {N, 0}}},
        {true, "\xff", {{N, 0}}},
        // Without UTF-8 a high byte is no character the program can know.
        {false, "\xc4\x8d", {{N, 0}, {N, 0}}},
        // A key without a character.
        {true, "\033[A", {{0, 0}, {key::kUp, 0}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(hex(s.bytes));
        KeyDecoder d(s.utf8);
        // next() hands out the code together with its character, where next_key() gives the code
        // alone. The up arrow takes two entries, 0 and then kUp, both with character 0.
        std::vector<TypedKey> keys;
        for (const char c : s.bytes) {
            d.feed(static_cast<std::uint8_t>(c));
            while (d.has_key()) keys.push_back(d.next());
        }
        EXPECT_EQ(keys.size(), s.keys.size());
        // The sizes may differ, as the check above does not stop the test, so only the entries
        // both lists have are compared.
        for (std::size_t i = 0; i < std::min(keys.size(), s.keys.size()); ++i) {
            EXPECT_EQ(keys[i].code, s.keys[i].code) << i;
            EXPECT_EQ(std::uint32_t(keys[i].character), std::uint32_t(s.keys[i].character)) << i;
        }
    }
    KeyDecoder d;
    d.feed(0xc4);
    d.timeout();
    EXPECT_EQ(d.next(), (TypedKey{N, 0})) << "cut off by silence";
}

// The queue has 16 places. After 15 letters one is free, too few for the 0 and the scan code of
// the up arrow, so that key is dropped whole. The 'b' then takes the last place, and each 'c'
// finds none.
TEST(KeyDecoderTest, FullQueueNeverOverrunsNorSplitsAKey) {
    KeyDecoder d;
    // Calls the decoder directly, since the helper would empty the queue after each byte.
    for (int i = 0; i < 15; ++i) d.feed('a');
    for (const char c : "\033[A"sv) d.feed(static_cast<std::uint8_t>(c));  // needs two places
    d.feed('b');
    for (int i = 0; i < 10; ++i) d.feed('c');  // no place left
    // Parentheses give 15 copies of 'a'; braces would make a list of two numbers.
    Keys expected(15, 'a');
    expected.push_back('b');
    EXPECT_EQ(take(d), expected);
}

TEST(KeyDecoderTest, ClearForgetsHeldBytesAndKeys) {
    KeyDecoder d;
    d.feed('b');
    // Leaves a finished 'b' in the queue and a begun sequence beside it, so that clear() has both
    // to forget.
    for (const char c : "\033[1;"sv) d.feed(static_cast<std::uint8_t>(c));
    d.clear();
    EXPECT_FALSE(d.has_key());
    EXPECT_FALSE(d.waiting());
    // Had the held bytes survived, the A would have ended the sequence and not been typed.
    EXPECT_EQ(feed(d, "A"), Keys{'A'});

    // Inside a title string the next A would be swallowed as text, so getting it as a key shows
    // that the string was given up.
    feed(d, "\033]0;title");
    d.clear();
    EXPECT_EQ(feed(d, "A"), Keys{'A'});

    // Besides the queued Enter, clear() must forget that a carriage return came last, or the line
    // feed would be dropped and the list be empty.
    d.feed('\r');
    d.clear();
    EXPECT_EQ(feed(d, "\n"), Keys{13});
}

// Whatever arrives, the keys are 7-bit characters, kNonAscii, or 0 with a
// scan code the PC keyboard has.
TEST(KeyDecoderTest, ArbitraryInputGivesOnlyPcCodes) {
    // Shift Tab, the cursor and editing keys, and those of their Ctrl and Alt forms that lie above
    // the ranges added below.
    std::set<int> scans = {15, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 145, 146, 147,
                           151, 152, 153, 155, 157, 159, 160, 161, 162, 163};
    // The three rows of letters with Alt, then F1 to F10, then F1 to F10 with Shift, Ctrl and Alt
    // as three blocks of ten. The last range holds the Ctrl cursor keys, the Alt digits, F11 and
    // F12 and Ctrl Up; 114 belongs to none of them.
    for (int s = 16; s <= 25; ++s) scans.insert(s);
    for (int s = 30; s <= 38; ++s) scans.insert(s);
    for (int s = 44; s <= 50; ++s) scans.insert(s);
    for (int s = 59; s <= 68; ++s) scans.insert(s);
    for (int s = 84; s <= 113; ++s) scans.insert(s);
    for (int s = 115; s <= 141; ++s) scans.insert(s);

    // Escape, '[', 'O', ';' and '~' appear several times so that whole sequences form often;
    // evenly spread bytes would seldom get past the first two.
    const std::string_view alphabet = "\033\033\033[[[OOP];;;~~$^@0123456789ABCDHFPQRSZMabcdjmy\r\n\x07\\\x7f";
    for (const bool utf8 : {true, false}) {
        KeyDecoder d(utf8);
        // A fixed start makes each run feed the same bytes, so a failure can be repeated.
        std::uint32_t state = 12345;
        bool after_zero = false;
        for (int i = 0; i < 200000; ++i) {
            // The unsigned product wraps modulo 2^32, which is what keeps the sequence going.
            state = state * 1664525U + 1013904223U;
            // The top byte, 0 to 255, picks the action: below 4 a timeout, about one step in 64; 4
            // to 39 a byte of any value; otherwise a byte from the alphabet.
            const unsigned pick = state >> 24;
            if (pick < 4) {
                d.timeout();
                EXPECT_FALSE(d.waiting());
            } else if (pick < 40) {
                d.feed(static_cast<std::uint8_t>(state >> 16));
            } else {
                d.feed(static_cast<std::uint8_t>(alphabet[(state >> 8) % alphabet.size()]));
            }
            while (d.has_key()) {
                const int k = d.next_key();
                if (after_zero) {
                    // ASSERT ends the test at the first wrong code, as the pairing of a 0 with the
                    // code after it could no longer be trusted.
                    ASSERT_TRUE(scans.count(k)) << "scan code " << k;
                    after_zero = false;
                } else if (k == 0) {
                    after_zero = true;
                } else {
                    ASSERT_TRUE(k < 0x80 || k == key::kNonAscii) << "code " << k;
                }
            }
            // The queue is empty here after each step, so a 0 still open would mean that a key was
            // queued in two parts or cut in half.
            ASSERT_FALSE(after_zero) << "a 0 came without its scan code";
        }
    }
}

}  // namespace
}  // namespace tarbik
