// SPDX-License-Identifier: GPL-3.0-or-later
// The search for a needle's bytes finds what memmem finds, at every place
// against the sixteen it looks at together, and never reads past the text;
// read in small letters, a text is searched as its copy with A to Z lowered
// would be.
#include "library/internal/BytesSearch.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <random>
#include <vector>

namespace qm::test {
namespace {

// A needle and whether the text holds it.
struct Case {
    const char* needle;
    bool held;
};

TEST(BytesSearch, FindsTheNeedleWhereverItLiesAndNothingElse)
{
    const QByteArray text = "the quick brown fox jumps over the lazy dog, then the quick cat";
    const Case cases[] = {
        {"", true},
        {"t", true},
        {"z", true},
        {"q", true},
        {"X", false},
        {"th", true},                      // at the start
        {"at", true},                      // at the very end
        {"he quick brown fox jumps ov", true}, // longer than the sixteen places
        {"lazy dog, then the quick cat", true}, // ends on the last byte
        {"lazy dog, then the quick caT", false}, // first and last fit, a middle byte does not
        {"tt", false},
        {"the quick cow", false},          // first and last bytes occur, not together
        {"dog,", true},
        {"the quick brown fox jumps over the lazy dog, then the quick cat", true},
        {"the quick brown fox jumps over the lazy dog, then the quick cats", false}, // longer than the text
    };
    for (const Case& one : cases)
        EXPECT_EQ(library::holdsBytes(text, QByteArrayView(one.needle)), one.held) << one.needle;
    EXPECT_FALSE(library::holdsBytes(QByteArrayView(), "a"));
    EXPECT_TRUE(library::holdsBytes(QByteArrayView(), QByteArrayView()));
}

// Texts of two letters give many places where the first and last bytes fit,
// at every length around sixteen; each text lies in a buffer of just its
// bytes, so that the sanitizer build (scripts/sanitize) sees a read past it.
TEST(BytesSearch, AgreesWithMemmemOnEveryLengthAndPlace)
{
    std::mt19937 random(11);
    int held = 0;
    for (int round = 0; round < 20000; ++round) {
        const int length = int(random() % 70);
        const int size = 1 + int(random() % 9);
        QByteArray text(length, 'a');
        QByteArray needle(size, 'a');
        for (char& c : text)
            c = random() % 3 ? 'a' : 'b';
        for (char& c : needle)
            c = random() % 3 ? 'a' : 'b';
        const std::vector<char> exact(text.begin(), text.end());
        const bool expected = length >= size
            && memmem(exact.data(), std::size_t(length), needle.constData(), std::size_t(size)) != nullptr;
        ASSERT_EQ(library::holdsBytes(QByteArrayView(exact.data(), length), needle), expected)
            << text.constData() << " / " << needle.constData();
        held += expected;
    }
    EXPECT_GT(held, 2000);
    EXPECT_LT(held, 18000);
}

// The copy the search in small letters stands for.
QByteArray inSmallLetters(QByteArray bytes)
{
    for (char& c : bytes)
        c = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    return bytes;
}

// Only A to Z count as capitals: the bytes that differ from a small letter in
// bit 0x20 alone but are no capital ('@' and '`', '[' and '{', and the
// bytes of UTF-8 beyond ASCII) are compared as they are, and a needle that
// holds a capital is held by no text read in small letters.
TEST(BytesSearch, InSmallLettersOnlyTheCapitalsAToZAreLowered)
{
    const QByteArray text = "And He said, Let THERE be light @home [x] \xD0\x9F\xD1\x80\xD0\xB8 Zz end";
    const Case cases[] = {
        {"and he", true},        // the first word, with a capital
        {"there be", true},      // in capitals
        {"zz end", true},        // ends on the last byte
        {"and He", false},       // the needle's capital is in no lowered text
        {"A", false},
        {"a", true},
        {"`home", false},        // '`' is '@' with bit 0x20 set, not its small letter
        {"@home", true},
        {"{x}", false},          // '{' and '}' are '[' and ']' with bit 0x20
        {"[x]", true},
        {"\xF0\xBF", false},     // UTF-8 bytes are no capitals
        {"\xD0\x9F", true},
        {"light @home [x] \xD0\x9F\xD1\x80\xD0\xB8 zz", true}, // longer than the sixteen places
        {"light @home [x] \xD0\x9F\xD1\x80\xD0\xB8 zy", false},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(library::holdsBytesInSmallLetters(text, QByteArrayView(one.needle)), one.held) << one.needle;
        EXPECT_EQ(library::holdsBytes(inSmallLetters(text), QByteArrayView(one.needle)), one.held) << one.needle;
    }
    EXPECT_TRUE(library::holdsBytesInSmallLetters(QByteArrayView(), QByteArrayView()));
    EXPECT_FALSE(library::holdsBytesInSmallLetters(QByteArrayView(), "a"));
}

// Texts of a letter in both cases and the bytes that differ from it in bit
// 0x20 alone, at every length around sixteen, each in a buffer of just its
// bytes: read in small letters, each holds what its lowered copy holds.
TEST(BytesSearch, InSmallLettersAgreesWithTheLoweredCopyOnEveryLengthAndPlace)
{
    std::mt19937 random(13);
    const char alphabet[] = {'a', 'A', 'a', 'b', '@', '`', ' '};
    const char needles[] = {'a', 'a', 'b', '@', '`', ' '};
    int held = 0;
    for (int round = 0; round < 20000; ++round) {
        const int length = int(random() % 70);
        const int size = 1 + int(random() % 6);
        QByteArray text(length, 'a');
        QByteArray needle(size, 'a');
        for (char& c : text)
            c = alphabet[random() % sizeof alphabet];
        for (char& c : needle)
            c = random() % 2 ? 'a' : needles[random() % sizeof needles];
        const std::vector<char> exact(text.begin(), text.end());
        const bool expected = library::holdsBytes(inSmallLetters(text), needle);
        ASSERT_EQ(library::holdsBytesInSmallLetters(QByteArrayView(exact.data(), length), needle), expected)
            << text.constData() << " / " << needle.constData();
        held += expected;
    }
    EXPECT_GT(held, 2000);
    EXPECT_LT(held, 18000);
}

} // namespace
} // namespace qm::test
