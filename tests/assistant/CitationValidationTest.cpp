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
        // Full stops inside numbers, abbreviations and file names end nothing,
        // and the words before them stay in the claim.
        {"Value is 3.5 today.", {u"Value is 3.5 today."_qs}},
        {"Use a tool, e.g. a hammer [QM-CIT:a1].", {u"Use a tool, e.g. a hammer [QM-CIT:a1]."_qs}},
        {"It starts at 5 p.m. on Friday [QM-CIT:a1].", {u"It starts at 5 p.m. on Friday [QM-CIT:a1]."_qs}},
        {"Open Report.pdf first. Then read it.", {u"Open Report.pdf first."_qs, u"Then read it."_qs}},
        // A single full stop before a lower-case word is taken for an
        // abbreviation's: the sentence goes on.
        {"It costs 5 p.m. rates. Nobody pays.", {u"It costs 5 p.m. rates."_qs, u"Nobody pays."_qs}},
        {"First part. second part", {u"First part. second part"_qs}},
        {"Париж большой. Москва тоже.", {u"Париж большой."_qs, u"Москва тоже."_qs}},
        // Markers after the full stop stay with their sentence.
        {"Ends in 2024. [QM-CIT:r1] Next one [QM-CIT:r2].",
         {u"Ends in 2024. [QM-CIT:r1]"_qs, u"Next one [QM-CIT:r2]."_qs}},
        {"One [QM-CIT:x]. Two.", {u"One [QM-CIT:x]."_qs, u"Two."_qs}},
        // "!", "?", "…" and an ellipsis of full stops end a sentence before any
        // white space.
        {"Really? yes! fine… done", {u"Really?"_qs, u"yes!"_qs, u"fine…"_qs, u"done"_qs}},
        {"Wait... what?", {u"Wait..."_qs, u"what?"_qs}},
        {"We waited.. then left.", {u"We waited.."_qs, u"then left."_qs}},
        {"A. B. C.", {}},
        {"[QM-CIT:a1]", {}},
        {"#1 reason is cost.", {}},
        // The heading of a list of sources holds no claim; with a marker it is
        // a line like any other.
        {"- Sources:", {}},
        {"  ИСТОЧНИКИ:  ", {}},
        {"Sources: [QM-CIT:a1]", {u"Sources: [QM-CIT:a1]"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(citationClaimsOfLine(QString::fromUtf8(c.line)), c.claims);
    }
}

TEST(CitationClaims, TheSourcesListedUnderTheHeadingAreClaims)
{
    const struct {
        const char* answer;
        QStringList claims;
    } cases[] = {
        {"Paris is large [QM-CIT:a1].\n\nSources:\n- Report.pdf [QM-CIT:a1]\n- Notes [QM-CIT:b2]",
         {u"Paris is large [QM-CIT:a1]."_qs, u"Report.pdf [QM-CIT:a1]"_qs, u"Notes [QM-CIT:b2]"_qs}},
        {"Paris is large [QM-CIT:a1].\nИСТОЧНИКИ:\n1. Report.pdf\n2) Atlas [QM-CIT:a1]",
         {u"Paris is large [QM-CIT:a1]."_qs, u"Report.pdf"_qs, u"Atlas [QM-CIT:a1]"_qs}},
        {"Sources:\n- Atlas\nParis is large.\nSources:\n- Report.pdf",
         {u"Atlas"_qs, u"Paris is large."_qs, u"Report.pdf"_qs}},
        {"Sources:\n- Paris has 40M people [QM-CIT:a1]", {u"Paris has 40M people [QM-CIT:a1]"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(citationClaims(QString::fromUtf8(c.answer)), c.claims);
    }
}

// Nothing of an answer is shown as verified unchecked: not the words before a
// full stop that does not end the sentence, not a number, not what a list of
// sources says.
TEST(CitationClaims, EveryPartOfTheAnswerIsCheckedAgainstTheExcerpt)
{
    AssistantRAGCitation atlas;
    atlas.id = u"a1"_qs;
    atlas.excerpt = u"The river is 4.5 km wide near the old bridge."_qs;
    const Allowlist allowlist{{atlas.id, atlas}};
    const struct {
        const char* answer;
        int unsupported;
    } cases[] = {
        {"The river is 4.5 km wide near the bridge [QM-CIT:a1].", 0},
        {"The river is 7.5 km wide near the bridge [QM-CIT:a1].", 1},
        {"The river is 4.5 km wide. it lies near the old bridge [QM-CIT:a1].", 0},
        {"The river is 7.5 km wide. it lies near the old bridge [QM-CIT:a1].", 1},
        // A listed source is a claim its excerpt must back.
        {"The river is 4.5 km wide near the bridge [QM-CIT:a1].\n\nSources:\n- Atlas.pdf [QM-CIT:a1]", 1},
        {"The river is 4.5 km wide near the bridge [QM-CIT:a1].\n\nSources:\n- The river is 9 km deep [QM-CIT:a1]",
         1},
        {"The river is 4.5 km wide near the bridge [QM-CIT:a1].\nSources:\n- The old bridge [QM-CIT:a1]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto checked = validateCitationMarkers(QString::fromUtf8(c.answer), allowlist);
        EXPECT_EQ(checked.citations.size(), 1u);
        EXPECT_TRUE(checked.unknownIDs.isEmpty());
        EXPECT_EQ(checked.unsupportedClaimCount, c.unsupported);
    }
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
