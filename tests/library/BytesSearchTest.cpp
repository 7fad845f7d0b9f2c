// SPDX-License-Identifier: GPL-3.0-or-later
// The search for a needle's bytes finds what memmem finds, at every place
// against the sixteen it looks at together, and never reads past the text.
#include "library/internal/BytesSearch.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <random>
#include <vector>

namespace qm::test {
namespace {

TEST(BytesSearch, FindsTheNeedleWhereverItLiesAndNothingElse)
{
    const QByteArray text = "the quick brown fox jumps over the lazy dog, then the quick cat";
    struct Case {
        const char* needle;
        bool held;
    };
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

} // namespace
} // namespace qm::test
