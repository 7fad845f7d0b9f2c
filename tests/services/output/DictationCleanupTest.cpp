// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/DictationCleanup.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The members stand in the order in which cleanUpDictatedText takes its three bools; swapping two
// would still compile.
struct Flags {
    bool fillers;
    bool capitals;
    bool punctuation;
};
constexpr Flags all{true, true, true};
// Shows the steps are independent: "hello world" gains its full stop but keeps its small h.
constexpr Flags onlyPunctuation{false, false, true};

// Fillers match whole words only, so "likely", "drum" and "вотум" stay whole. A full stop is added
// only when text remains and has no end mark: "um" becomes empty, not ".", and "wait…" is
// unchanged.
TEST(DictationCleanup, CleansDictatedTextAsTheSettingsAsk)
{
    struct Case {
        const char* input;
        Flags flags;
        const char* expected;
    };
    const Case cases[] = {
        {"  um, like, we should go  ", all, "We should go."},
        // Words that are fillers only in passing stay where no comma follows.
        {"I like it", all, "I like it."},
        {"Turn right", all, "Turn right."},
        {"you know what I mean", all, "You know what I mean."},
        {"Um, so like, we start", all, "So we start."},
        {"so um we start uh now", all, "We start now."},
        {"Ну, это самое, э пошли", all, "Пошли."},
        {"НУ, поехали", all, "Поехали."},
        {"likely drum вотум", all, "Likely drum вотум."},
        {"it weighs 3.5 kg. next one", all, "It weighs 3.5 kg. Next one."},
        {"one. two! three? 4 five", all, "One. Two! Three? 4 Five."},
        {"Like it?", onlyPunctuation, "Like it?"},
        {"hello world", onlyPunctuation, "hello world."},
        {"wait…", onlyPunctuation, "wait…"},
        {"   \n ", all, ""},
        {"um", all, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanUpDictatedText(QString::fromUtf8(c.input), c.flags.fillers, c.flags.capitals, c.flags.punctuation),
            QString::fromUtf8(c.expected))
            << c.input;
    }
}

// A dot between digits is left alone, as in "3.5", but one between letters gains a space, so
// "e.g.x" becomes "e. g. x". Runs of spaces, tabs and line breaks shrink to one space, and the
// ends are trimmed.
TEST(DictationCleanup, PunctuationSpacingJoinsMarksToTheWordBeforeAndSpacesTheWordAfter)
{
    const std::pair<const char*, const char*> cases[] = {
        {"hello ,world", "hello, world"},
        {"3.5 kg", "3.5 kg"},
        {"e.g.x", "e. g. x"},
        {" a \n\t b ; c:d ", "a b; c: d"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(fixPunctuationSpacing(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

// A mark counts only when a space follows, so "e.g.the" keeps its small t. The capital then goes
// to the next letter, past a quote or a digit: "? 4 five" gives "? 4 Five".
TEST(DictationCleanup, ACapitalFollowsOnlyAMarkThatEndsASentence)
{
    const std::pair<const char*, const char*> cases[] = {
        {"one. two! three? 4 five", "One. Two! Three? 4 Five"},
        {"it costs 3.5 euros", "It costs 3.5 euros"},
        {"see e.g.the list", "See e.g.the list"},
        {"done. \"quoted\" start", "Done. \"Quoted\" start"},
        {"привет. мир", "Привет. Мир"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(capitalizeSentenceStarts(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

} // namespace
} // namespace qm
