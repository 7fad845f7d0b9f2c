// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/prompt/CitationValidation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace CitationValidation;

TEST(CitationClaims, CutALineOnlyWhereASentenceEnds)
{
    const struct {
        const char* line;
        QStringList claims;
    } cases[] = {
        // Full stops inside numbers, abbreviations and file names end nothing.
        {"Value is 3.5 today.", {u"Value is 3.5 today."_qs}},
        {"Use a tool, e.g. a hammer [QM-CIT:a1].", {u"Use a tool, e.g. a hammer [QM-CIT:a1]."_qs}},
        {"Open Report.pdf first. Then read it.", {u"Open Report.pdf first."_qs, u"Then read it."_qs}},
        // A full stop before a lower-case word is not a sentence's end.
        {"It costs 5 p.m. rates. Nobody pays.", {u"It costs 5 p.m. rates."_qs, u"Nobody pays."_qs}},
        {"Париж большой. Москва тоже.", {u"Париж большой."_qs, u"Москва тоже."_qs}},
        // Markers after the full stop stay with their sentence.
        {"Ends in 2024. [QM-CIT:r1] Next one [QM-CIT:r2].",
         {u"Ends in 2024. [QM-CIT:r1]"_qs, u"Next one [QM-CIT:r2]."_qs}},
        {"One [QM-CIT:x]. Two.", {u"One [QM-CIT:x]."_qs, u"Two."_qs}},
        // "!", "?" and "…" end a sentence before any white space.
        {"Really? yes! fine… done", {u"Really?"_qs, u"yes!"_qs, u"fine…"_qs, u"done"_qs}},
        // Text after the last terminator is a sentence of its own.
        {"First part. second part", {u"First part. second part"_qs}},
        {"A. B. C.", {}},
        {"[QM-CIT:a1]", {}},
        {"#1 reason is cost.", {}},
        {"- Sources:", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(citationClaimsOfLine(QString::fromUtf8(c.line)), c.claims);
    }
}

TEST(CitationClaims, ATrailingListOfSourcesHoldsNoClaims)
{
    const struct {
        const char* answer;
        QStringList claims;
    } cases[] = {
        {"Paris is large [QM-CIT:a1].\n\nSources:\n- Report.pdf [QM-CIT:a1]\n- Notes [QM-CIT:b2]",
         {u"Paris is large [QM-CIT:a1]."_qs}},
        {"Paris is large [QM-CIT:a1].\nИСТОЧНИКИ:\n1. Report.pdf\n2) Atlas [QM-CIT:a1]",
         {u"Paris is large [QM-CIT:a1]."_qs}},
        {"Paris is large [QM-CIT:a1].\nSources:\nAtlas of Europe [QM-CIT:a1]", {u"Paris is large [QM-CIT:a1]."_qs}},
        // Prose after the list: the list is not trailing and its lines count.
        {"Sources:\n- Atlas\nParis is large.", {u"Atlas"_qs, u"Paris is large."_qs}},
        // Only the last heading starts the trailing list.
        {"Sources:\n- Atlas\nParis is large.\nSources:\n- Report.pdf",
         {u"Atlas"_qs, u"Paris is large."_qs}},
        // An answer that is only a list under the heading says everything
        // there: its lines are checked, so it cannot pass unchecked.
        {"Sources:\n- Paris has 40M people [QM-CIT:a1]", {u"Paris has 40M people [QM-CIT:a1]"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(citationClaims(QString::fromUtf8(c.answer)), c.claims);
    }
}

TEST(CitationClaims, AnAnswerThatListsItsSourcesAndQuotesNumbersVerifies)
{
    AssistantRAGCitation atlas;
    atlas.id = u"a1"_qs;
    atlas.excerpt = u"The river is 4.5 km wide near the old bridge."_qs;
    const Allowlist allowlist{{atlas.id, atlas}};
    const auto supported = validateCitationMarkers(
        u"The river is 4.5 km wide near the bridge [QM-CIT:a1].\n\nSources:\n- Atlas.pdf [QM-CIT:a1]"_qs, allowlist);
    EXPECT_EQ(supported.unsupportedClaimCount, 0);
    EXPECT_EQ(supported.citations.size(), 1u);
    EXPECT_TRUE(supported.unknownIDs.isEmpty());

    // The number before the inner full stop is checked now: 7.5 is not in the excerpt.
    const auto wrong = validateCitationMarkers(u"The river is 7.5 km wide near the bridge [QM-CIT:a1]."_qs, allowlist);
    EXPECT_EQ(wrong.unsupportedClaimCount, 1);
}

// A marker counts for the sentence it stands in or follows on its line; one
// on a line of its own backs no sentence, the next one included.
TEST(CitationClaims, AMarkerBacksOnlyTheSentenceItStandsInOrFollows)
{
    AssistantRAGCitation notes;
    notes.id = u"c1"_qs;
    notes.excerpt = u"The marketing budget is forty thousand euros."_qs;
    const Allowlist allowlist{{notes.id, notes}};
    const struct {
        const char* answer;
        int unsupported;
    } cases[] = {
        {"The marketing budget is forty thousand euros [QM-CIT:c1].", 0},
        {"The marketing budget is forty thousand euros. [QM-CIT:c1]", 0},
        {"[QM-CIT:c1] The marketing budget is forty thousand euros.", 0},
        {"[QM-CIT:c1]\nThe marketing budget is forty thousand euros.", 1},
        {"The marketing budget is forty thousand euros.\n[QM-CIT:c1]", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto checked = validateCitationMarkers(QString::fromUtf8(c.answer), allowlist);
        EXPECT_EQ(checked.citations.size(), 1u);
        EXPECT_EQ(checked.unsupportedClaimCount, c.unsupported);
    }
}

} // namespace
} // namespace qm
