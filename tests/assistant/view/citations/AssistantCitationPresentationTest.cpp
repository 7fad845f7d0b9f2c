// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationDisplay.h"
#include "AssistantCitationPresentation.h"
#include "CitationFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace qm::test {
namespace {

using Kind = AssistantRAGSource::Kind;
using State = AssistantCitationSourceState;
using Outcome = CitedFileVerdict::Outcome;

// The two ids are fixed and differ in their last digit, so a row that looks up the wrong one finds
// nothing.
const QUuid item = QUuid::fromString(u"{5a0c4f7e-8a55-4d0b-9a65-0c2f6c4b1d01}"_qs);
const QUuid attachment = QUuid::fromString(u"{5a0c4f7e-8a55-4d0b-9a65-0c2f6c4b1d02}"_qs);
const QString reportURL = u"file:///home/a/report.pdf"_qs;

using Setup = std::function<void(AssistantRAGCitation&, AssistantCitationSourceInputs&)>;

// One row of a state table. `setUp` fills a fresh citation and fresh inputs, then expectStates()
// compares the outcome with `state` and `canOpen`.
struct Case {
    const char* name;
    // Empty stands for a citation that has no kind at all, which is not the same as Kind::other.
    std::optional<Kind> kind;
    Setup setUp;
    std::optional<Outcome> file; // what the file check found, if it ran
    State state;
    bool canOpen;
};

// A citation of an attachment, saved with the digest `saved`, whose
// attachment now has the digest `current` (none: it is gone).
Setup attachmentWith(const char* current, const char* saved)
{
    // Captures by value, because the returned function runs after this call has ended. The
    // pointers stay good since the rows pass string literals.
    return [=](AssistantRAGCitation& c, AssistantCitationSourceInputs& in) {
        c.attachmentID = attachment;
        if (saved)
            c.contentDigest = QString::fromLatin1(saved);
        // With a null `current` the map gets no entry at all. A missing entry, not an empty
        // digest, is what makes the attachment count as gone.
        if (current)
            in.attachmentDigests.insert(attachment, QString::fromLatin1(current));
    };
}

// A citation of the library item, with what it saved and what the library holds now.
Setup libraryItem(std::optional<const char*> current, std::optional<const char*> saved,
                  std::optional<const char*> currentRevision, std::optional<const char*> savedRevision,
                  bool exists = true)
{
    // Pass {} for a value that is absent. A nullptr would make an optional that holds a null
    // pointer, and the checks below would take it as present.
    return [=](AssistantRAGCitation& c, AssistantCitationSourceInputs& in) {
        c.resourceID = item;
        if (exists)
            in.libraryItemIDs.insert(item);
        // Presence in `libraryItemIDs` and the digest are set independently: the "library item
        // gone" row still has a matching digest d1 but no id, and must read unavailable.
        if (saved)
            c.contentDigest = QString::fromLatin1(*saved);
        if (current)
            in.libraryItemDigests.insert(item, QString::fromLatin1(*current));
        if (savedRevision)
            c.revision = QString::fromLatin1(*savedRevision);
        // A saved revision without a current one is a case of its own: "library revision unknown"
        // saves r1, leaves this map empty and falls back to the saved excerpt.
        if (currentRevision)
            in.libraryItemRevisions.insert(item, QString::fromLatin1(*currentRevision));
    };
}

// A citation of the document at `path`, with the digest it saved and the one the file has now.
Setup document(const char* path, const char* current, const char* saved)
{
    return [=](AssistantRAGCitation& c, AssistantCitationSourceInputs& in) {
        c.externalID = QString::fromUtf8(path);
        if (saved)
            c.contentDigest = QString::fromLatin1(saved);
        // The key is the normalized URL whatever `path` says. A row citing
        // "/home/a/b/../report.pdf" therefore finds its digest only if the path is normalized
        // before the lookup.
        if (current)
            in.documentDigests.insert(u"file:///home/a/report.pdf"_qs, QString::fromLatin1(current));
    };
}

// For rows whose citation carries no id, so that there is nothing to compare.
void nothing(AssistantRAGCitation&, AssistantCitationSourceInputs&) {}

// Each case's citation, presented with its inputs and what the file check
// found, has the case's state and can be opened only if the case says so.
void expectStates(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new citation and empty inputs, so no digest or id leaks from one
        // row into the next.
        AssistantRAGCitation cited = citation(c.kind);
        AssistantCitationSourceInputs inputs;
        c.setUp(cited, inputs);
        CitedFileVerdicts verdicts;
        // No entry is added when the row names no outcome, which is how a file not looked at yet
        // appears. Only an accepted file comes with a path; rejected and missing ones carry an
        // empty string.
        if (c.file)
            verdicts.insert(cited.id, {*c.file, *c.file == Outcome::accepted ? u"/home/a/report.pdf"_qs : QString()});
        const auto presentations = citationPresentations({cited}, inputs, verdicts);
        // Guards the indexing below. A failure here leaves the helper, so the remaining rows of
        // that table do not run.
        ASSERT_EQ(presentations.size(), 1u);
        EXPECT_EQ(presentations[0].state, c.state);
        EXPECT_EQ(presentations[0].canOpen, c.canOpen);
    }
}

// Equal digests give available and different ones changed; without a saved digest only the excerpt
// is left, and without a current one the attachment is unavailable. Being available is not enough
// to open: in this table only a document whose file was accepted can be opened.
TEST(AssistantCitationSourceState, FollowsTheRuleForAnAttachment)
{
    expectStates({
        // Attachments: by the attachment's digest, whatever the kind says.
        {"attachment matches", Kind::attachment, attachmentWith("d1", "d1"), {}, State::available, false},
        {"attachment differs", Kind::attachment, attachmentWith("d2", "d1"), {}, State::changed, false},
        {"attachment without saved digest", Kind::imageOCR, attachmentWith("d1", nullptr), {}, State::savedExcerpt,
         false},
        {"attachment gone", Kind::attachment, attachmentWith(nullptr, "d1"), {}, State::unavailable, false},
        {"attachment by resource id", Kind::imageOCR,
         [](AssistantRAGCitation& c, AssistantCitationSourceInputs& in) {
             // The id sits in `resourceID` instead of `attachmentID`, yet it is found among the
             // attachment digests and the citation reads available.
             c.resourceID = attachment;
             c.contentDigest = u"d1"_qs;
             in.attachmentDigests.insert(attachment, u"d1"_qs);
         },
         {}, State::available, false},
        {"attachment kind without ids", Kind::attachment, nothing, {}, State::savedExcerpt, false},
        // A document that is an attachment: its file must be accepted too.
        {"attachment document accepted", Kind::document,
         [&](AssistantRAGCitation& c, AssistantCitationSourceInputs& in) {
             attachmentWith("d1", "d1")(c, in);
             // The spaces around the path are deliberate: the citation must still read available
             // and openable.
             c.externalID = u" /home/a/report.pdf "_qs;
         },
         Outcome::accepted, State::available, true},
        {"attachment document not looked at yet", Kind::document,
         [&](AssistantRAGCitation& c, AssistantCitationSourceInputs& in) {
             attachmentWith("d1", "d1")(c, in);
             // The digests alone settle the state here, so it reads available at once, but opening
             // has to wait for the file check.
             c.externalID = u"/home/a/report.pdf"_qs;
         },
         {}, State::available, false},
        {"attachment document replaced", Kind::document,
         [&](AssistantRAGCitation& c, AssistantCitationSourceInputs& in) {
             attachmentWith("d1", "d1")(c, in);
             // The digests still agree, d1 with d1. The rejected file alone turns the state to
             // changed.
             c.externalID = u"/home/a/report.pdf"_qs;
         },
         Outcome::rejected, State::changed, false},
        {"attachment document file gone", Kind::document,
         [&](AssistantRAGCitation& c, AssistantCitationSourceInputs& in) {
             attachmentWith("d1", "d1")(c, in);
             // A missing file also reads changed while the attachment's digest matches. For a
             // document that is not an attachment, the same outcome reads unavailable.
             c.externalID = u"/home/a/report.pdf"_qs;
         },
         Outcome::missing, State::changed, false},
    });
}

// A saved revision must agree as well as the digest. With d1 on both sides, r2 against r1 reads
// changed, and r1 with no current revision falls back to the saved excerpt. A matching revision is
// enough when no digest was saved, and a citation that saved neither can only show its excerpt.
// Available items can be opened without any file verdict.
TEST(AssistantCitationSourceState, FollowsTheRuleForALibraryItemOrTranscript)
{
    expectStates({
        // Library items and transcripts: digest, then revision.
        {"library item changed", Kind::libraryItem, libraryItem("d2", "d1", {}, {}), {}, State::changed, false},
        {"library item matches", Kind::libraryItem, libraryItem("d1", "d1", {}, {}), {}, State::available, true},
        {"library revision unknown", Kind::libraryItem, libraryItem("d1", "d1", {}, "r1"), {}, State::savedExcerpt,
         false},
        {"library revision matches", Kind::transcript, libraryItem("d1", "d1", "r1", "r1"), {}, State::available,
         true},
        {"library revision differs", Kind::transcript, libraryItem("d1", "d1", "r2", "r1"), {}, State::changed, false},
        {"library revision only", Kind::transcript, libraryItem({}, {}, "r1", "r1"), {}, State::available, true},
        {"library item with nothing saved", Kind::libraryItem, libraryItem("d1", {}, {}, {}), {}, State::savedExcerpt,
         false},
        {"library item gone", Kind::libraryItem, libraryItem("d1", "d1", {}, {}, false), {}, State::unavailable, false},
        {"library digest unknown", Kind::libraryItem, libraryItem({}, "d1", {}, {}), {}, State::savedExcerpt, false},
        {"transcript without resource", Kind::transcript, nothing, {}, State::savedExcerpt, false},
    });
}

// Here the file verdict weighs differently than for an attachment. With d1 on both sides, a
// rejected file still reads available but cannot be opened, a missing one reads unavailable, and
// one not looked at yet shows the saved excerpt. An accepted file with d2 against d1 reads
// changed. The last two rows reuse a library setup that would match, to show that without a
// fitting kind the ids and digests count for nothing.
TEST(AssistantCitationSourceState, FollowsTheRuleForADocumentAndAnyOtherSource)
{
    expectStates({
        // Documents: a file URL, the file on disk, then digest and revision.
        {"document matches", Kind::document, document("/home/a/b/../report.pdf", "d1", "d1"), Outcome::accepted,
         State::available, true},
        {"document by file URL", Kind::document, document("file:///home/a/./report.pdf", "d1", "d1"),
         Outcome::accepted, State::available, true},
        {"document refused type", Kind::document, document("/home/a/report.pdf", "d1", "d1"), Outcome::rejected,
         State::available, false},
        {"document changed", Kind::document, document("/home/a/report.pdf", "d2", "d1"), Outcome::accepted,
         State::changed, false},
        {"document deleted", Kind::document, document("/home/a/report.pdf", "d1", "d1"), Outcome::missing,
         State::unavailable, false},
        {"document not looked at yet", Kind::document, document("/home/a/report.pdf", "d1", "d1"), {},
         State::savedExcerpt, false},
        {"document web address", Kind::document, document("https://example.com/a.pdf", "d1", "d1"), {},
         State::savedExcerpt, false},
        {"document relative path", Kind::document, document("notes/a.txt", "d1", "d1"), {}, State::savedExcerpt,
         false},
        {"document without digests", Kind::document, document("/home/a/report.pdf", nullptr, nullptr),
         Outcome::accepted, State::savedExcerpt, false},
        // Anything else only has its excerpt.
        {"other", Kind::other, libraryItem("d1", "d1", {}, {}), {}, State::savedExcerpt, false},
        {"no kind", std::nullopt, libraryItem("d1", "d1", {}, {}), {}, State::savedExcerpt, false},
    });
}

TEST(AssistantCitationPresentation, CleansTheNameTrimsTheExcerptAndKeepsEveryCitation)
{
    // Runs of whitespace shrink to one space and the ends are trimmed. The direction override
    // U+202E inside "Bidi name" becomes a space, and the control character at the end disappears.
    // A name with nothing left gives way to the fallback, and 300 characters are cut to 120.
    const struct {
        QString name;
        QString shown;
    } names[] = {
        {u"\t\n\n   "_qs, u"Saved source"_qs},
        {u"Quarterly\nreport   2024"_qs, u"Quarterly report 2024"_qs},
        {u"  Bidi\u202Ename\x07 "_qs, u"Bidi name"_qs},
        {QString(300, u'x'), QString(120, u'x')},
        {QString(), u"Saved source"_qs},
    };
    for (const auto& n : names)
        EXPECT_EQ(citationSourceDisplayName(n.name, u"Saved source"_qs), n.shown) << n.name.toStdString();
    // The cut counts user-perceived characters: a flag is never split.
    const QString flags = QString(119, u'a') + u"🇪🇸🇪🇸"_qs;
    // A flag is two regional indicators, four UTF-16 units in all. 119 letters and one flag make
    // 120 perceived characters but 123 units, so a cut by units would break the flag.
    EXPECT_EQ(citationSourceDisplayName(flags, {}), QString(119, u'a') + u"🇪🇸"_qs);

    // Both the name and the excerpt are only whitespace, which should lead to the fallback name
    // and an empty excerpt.
    AssistantRAGCitation blank = citation(Kind::other, u" "_qs);
    blank.excerpt = u" \n\t "_qs;
    const AssistantRAGCitation kept = citation(Kind::other);
    // `kept` is passed twice on purpose: a repeated citation is neither merged nor moved, and a
    // blank one between them is not left out.
    const auto presentations = citationPresentations({kept, blank, kept}, {}, {});
    ASSERT_EQ(presentations.size(), 3u);
    EXPECT_EQ(presentations[0].excerpt, u"The river is 4.5 km wide."_qs);
    EXPECT_EQ(presentations[1].excerpt, QString());
    EXPECT_EQ(presentations[1].sourceName, u"Saved source"_qs);
    EXPECT_EQ(presentations[2].id(), kept.id);
    EXPECT_TRUE(citationPresentations({}, {}, {}).empty());
}

TEST(AssistantCitationDocumentURL, TakesOnlyFileURLsAndAbsolutePaths)
{
    const struct {
        const char* externalID;
        std::optional<QString> url;
    } cases[] = {
        {" /Users/a/b/../report.pdf ", u"file:///Users/a/report.pdf"_qs},
        {"file:///Users/a/./b/../c.txt", u"file:///Users/a/c.txt"_qs},
        {"/tmp/with space.txt", u"file:///tmp/with space.txt"_qs},
        {"https://example.com/a.pdf", std::nullopt},
        {"notes/a.txt", std::nullopt},
        {"mailto:a@example.com", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        AssistantRAGCitation cited = citation(Kind::document);
        cited.externalID = QString::fromUtf8(c.externalID);
        const auto url = citationDocumentURL(cited);
        // toString() shows a space as a space and not as "%20", which is why the expected text for
        // "with space.txt" has one. Both sides are optionals, so a missing URL is compared as
        // well.
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.url) << c.externalID;
    }
    // The fixture's document citation, with no path set here, must give no URL.
    EXPECT_FALSE(citationDocumentURL(citation(Kind::document)).has_value());
}

TEST(AssistantCitationDisplay, TimecodesAndRanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Fractions are cut off, not rounded: 59.9 stays 0:59. Hours appear from 3600 on, and 36125 is
    // 10 h, 2 min and 5 s. Negative and non-finite values show 0:00. The huge 1e30 is capped:
    // 2500000000000000 hours are 9e18 seconds, which still fits a signed 64-bit integer.
    const struct {
        double seconds;
        const char* text;
    } timecodes[] = {{0, "0:00"},        {59.9, "0:59"},        {61, "1:01"},        {3599.99, "59:59"},
                     {3600, "1:00:00"},  {36125, "10:02:05"},   {-5, "0:00"},        {nan, "0:00"},
                     {infinity, "0:00"}, {1e30, "2500000000000000:00:00"}};
    for (const auto& t : timecodes)
        EXPECT_EQ(citationTimecode(t.seconds), QString::fromLatin1(t.text)) << t.seconds;

    // An end counts only if it is finite and later than the start, so 10 to 5 and 10 to NaN both
    // show just 0:10. Without a finite start there is no text at all, even when the end is good.
    const struct {
        std::optional<double> start;
        std::optional<double> end;
        std::optional<QString> text;
    } ranges[] = {
        {3599.5, 3600, u"59:59–1:00:00"_qs}, {10, 10, u"0:10"_qs},  {10, 5, u"0:10"_qs},
        {12.0, 47.5, u"0:12–0:47"_qs},       {75.9, {}, u"1:15"_qs}, {10, nan, u"0:10"_qs},
        {nan, 20, std::nullopt},             {{}, 20, std::nullopt}, {infinity, {}, std::nullopt},
    };
    for (const auto& r : ranges) {
        AssistantRAGLocation location;
        location.startTimeSeconds = r.start;
        location.endTimeSeconds = r.end;
        // The -1 only stands in for a missing value in the failure message; it takes no part in
        // the comparison.
        EXPECT_EQ(citationTimeRange(location), r.text) << r.start.value_or(-1) << " " << r.end.value_or(-1);
    }
}

TEST(AssistantCitationDisplay, TheChipPutsThePageBeforeAnyTime)
{
    // Page 3 hides the time even when there is a full range. Pages 0 and -1 do not count as pages,
    // so 0 with a start of 75.9 falls through to 1:15, and -1 without a time leaves the name
    // alone.
    const struct {
        std::optional<qint64> page;
        std::optional<double> start;
        std::optional<double> end;
        const char* label;
    } cases[] = {
        {3, 12.0, 47.5, "Atlas · Page 3"},
        {3, 62, {}, "Atlas · Page 3"},
        {0, 75.9, {}, "Atlas · 1:15"},
        {{}, 62, 90, "Atlas · 1:02–1:30"},
        {-1, {}, {}, "Atlas"},
        {{}, std::numeric_limits<double>::quiet_NaN(), 5, "Atlas"},
    };
    for (const auto& c : cases) {
        // Built by hand instead of through citationPresentations(), so only the name and location
        // set here vary between rows.
        AssistantCitationPresentation presentation;
        presentation.sourceName = u"Atlas"_qs;
        presentation.citation.location.page = c.page;
        presentation.citation.location.startTimeSeconds = c.start;
        presentation.citation.location.endTimeSeconds = c.end;
        // The expected labels hold a middle dot and an en dash as UTF-8 bytes, which fromLatin1()
        // would garble.
        EXPECT_EQ(citationChipLabel(presentation), QString::fromUtf8(c.label));
    }
}

} // namespace
} // namespace qm::test
