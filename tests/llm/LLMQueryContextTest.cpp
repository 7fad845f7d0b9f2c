// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/query/LLMQuery.h"

#include "base/CancellationError.h"
#include "library/StableIdentifier.h"
#include "models/SHA256Digest.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

using Context = LLMQuery::LayeredContext;
using Kind = TranslationEngineServer::Kind;

// Checks the parts of LLMQuery that need no running model: turning a layered context into
// retrieval documents, widening a question with recent text, telling local servers from remote
// ones, and reading labels, cancellations and clarification replies. The tests call its static
// functions directly on contexts built by hand and share no state. Most walk a table of cases and
// stream the row's name or input into the failure message. This helper makes a caller's document
// with just an id, a kind and a text, which is enough to see whether it is kept or dropped.
AssistantRAGDocument given(const QString& id, const QString& text)
{
    AssistantRAGDocument document;
    document.source.id = id;
    document.source.kind = AssistantRAGSource::Kind::document;
    document.text = text;
    return document;
}

TEST(LLMQueryContextTest, TheCallersDocumentsReplaceTheTextLayersAndBlankOnesAreLeftOut)
{
    Context context;
    // Set so that a mix of both sources would show: the full source added to the two kept
    // documents would make three.
    context.fullSource = u"The whole talk."_qs;
    context.documents = {given(u"a"_qs, u"  padded text \n"_qs), given(u"b"_qs, u" \n\t "_qs), given(u"c"_qs, u"more"_qs)};
    const std::vector<AssistantRAGDocument> documents = LLMQuery::retrievalDocuments(context);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0], context.documents[0]); // untrimmed, unchanged
    // The blank "b" is dropped and leaves no gap, so "c" moves up to index 1 and the order stays.
    EXPECT_EQ(documents[1].source.id, u"c"_qs);

    // Only blank documents: nothing, the full source is not consulted.
    context.documents = {given(u"b"_qs, u"   "_qs)};
    EXPECT_TRUE(LLMQuery::retrievalDocuments(context).empty());
}

TEST(LLMQueryContextTest, TheFirstNonBlankLayerMakesTheOneDocument)
{
    struct Case {
        const char* label;
        Context context;
        QString text, displayName, externalID;
        bool hasRevision;
    };
    // Each row's chosen layer trims to these same words, so one digest serves the whole table. It
    // also proves that the digest is taken after trimming: the first row's raw text has spaces and
    // newlines around it.
    const QString digest = sha256Hex(u"Words heard."_qs);
    // The layers are tried in the order full source, excerpt, live tail, and a blank one is passed
    // over, even if it is present as an empty string. The external id differs by layer: the full
    // source uses its cleaned title, or "Transcript" without one; the excerpt uses the digest of
    // its text; the live tail uses a fixed name. The excerpt has no revision, and its "12:00"
    // label appears in neither its name nor its id. The live tail ignores the title.
    const std::vector<Case> cases = {
        {"full source wins over the live tail",
         {u"\n Words heard. \n"_qs, u"\tQuarterly\n\n review "_qs, u"excerpt"_qs, std::nullopt, u"tail"_qs, {}},
         u"Words heard."_qs, u"Quarterly review"_qs, u"quick-ask-legacy:Quarterly review"_qs, true},
        {"untitled full source", {u"Words heard."_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
         u"Words heard."_qs, u"Transcript"_qs, u"quick-ask-legacy:Transcript"_qs, true},
        {"blank full source gives way to the excerpt",
         {u" \n "_qs, std::nullopt, u" Words heard. "_qs, u"12:00"_qs, u"tail"_qs, {}},
         u"Words heard."_qs, u"Current position"_qs, u"quick-ask-position:"_qs + digest, false},
        {"live tail alone", {std::nullopt, u"Ignored title"_qs, u""_qs, std::nullopt, u"Words heard.\n"_qs, {}},
         u"Words heard."_qs, u"Recently heard"_qs, u"quick-ask-live-snapshot"_qs, true},
    };
    for (const Case& c : cases) {
        const std::vector<AssistantRAGDocument> documents = LLMQuery::retrievalDocuments(c.context);
        // Stops the test here on a wrong count, since documents[0] is read next and would be out
        // of range on an empty result.
        ASSERT_EQ(documents.size(), 1u) << c.label;
        const AssistantRAGSource& source = documents[0].source;
        EXPECT_EQ(documents[0].text, c.text) << c.label;
        EXPECT_EQ(source.displayName, c.displayName) << c.label;
        EXPECT_EQ(source.externalID, c.externalID) << c.label;
        // The id is made from the external id and the digest together, so live tails with
        // different words get different ids although their external id is the same.
        EXPECT_EQ(source.id, makeStableIdentifier(u"src"_qs, {c.externalID, digest})) << c.label;
        EXPECT_EQ(source.kind, AssistantRAGSource::Kind::transcript) << c.label;
        EXPECT_EQ(source.contentType, u"text/plain"_qs) << c.label;
        EXPECT_EQ(source.contentDigest, digest) << c.label;
        EXPECT_EQ(source.revision, c.hasRevision ? std::optional(digest) : std::nullopt) << c.label;
        EXPECT_FALSE(source.resourceID || source.attachmentID) << c.label;
    }
}

TEST(LLMQueryContextTest, SourceIdsFollowTitleAndTextButNotTheExcerptsTitle)
{
    // at(0) throws if no document came back, so an empty result fails the test instead of reading
    // past the end.
    const auto idOf = [](Context context) { return LLMQuery::retrievalDocuments(context).at(0).source.id; };
    Context talk;
    talk.fullSource = u"The budget grows."_qs;
    talk.sourceTitle = u"Board meeting"_qs;
    Context retitled = talk;
    retitled.sourceTitle = u"Board meeting, part 2"_qs;
    Context edited = talk;
    edited.fullSource = u"The budget shrinks."_qs;
    EXPECT_EQ(idOf(talk), idOf(talk));
    // The title is part of a full source's external id, so a new title gives a new source id even
    // though the text and its digest are unchanged.
    EXPECT_NE(idOf(talk), idOf(retitled));
    EXPECT_NE(idOf(talk), idOf(edited));

    Context excerpt;
    excerpt.positionExcerpt = u"The budget grows."_qs;
    excerpt.sourceTitle = u"One"_qs;
    Context sameExcerpt = excerpt;
    sameExcerpt.sourceTitle = u"Two"_qs;
    // An excerpt's external id holds the digest of its text and no title, so "One" and "Two" lead
    // to the same id.
    EXPECT_EQ(idOf(excerpt), idOf(sameExcerpt));
}

TEST(LLMQueryContextTest, EmptinessCountsBlankLayersAsText)
{
    Context context;
    EXPECT_TRUE(context.isEmpty());
    context.sourceTitle = u"A title"_qs;
    context.positionLabel = u"12:00"_qs;
    // A title and a position label only describe text, so they don't count, and neither does a
    // layer that is present with zero characters.
    context.positionExcerpt = u""_qs;
    EXPECT_TRUE(context.isEmpty());
    context.fullSource = u" \n "_qs;
    EXPECT_FALSE(context.isEmpty());
    // A context that is not empty can still give no documents: isEmpty() counts whitespace as
    // text, while retrieval trims it away. Callers can't take one answer for the other.
    EXPECT_TRUE(LLMQuery::retrievalDocuments(context).empty());
    Context withDocument;
    withDocument.documents = {given(u"b"_qs, u"  "_qs)};
    EXPECT_FALSE(withDocument.isEmpty());
}

TEST(LLMQueryContextTest, QuestionsAboutNowAreWidenedByTheLastOfTheRecentText)
{
    // Numbered words make each stretch of the excerpt different, so a slice taken from the wrong
    // place can't pass as the right one, as it could with one repeated letter.
    QString excerpt;
    for (int i = 0; excerpt.size() < 5000; ++i)
        excerpt += QStringLiteral("w%1 ").arg(i);
    // The loop ends at or just past 5000, and the cut makes the length exact. The last 1200
    // characters are then those from index 3800 on.
    excerpt.truncate(5000);
    Context context;
    context.positionExcerpt = excerpt;
    context.liveTail = u"the tail"_qs;

    const QString justNow = u"What did the speaker say just now?"_qs;
    // Both recent layers are set and the excerpt alone is used; the tail is not added to it.
    EXPECT_EQ(LLMQuery::retrievalQuery(justNow, context), justNow + u'\n' + excerpt.right(1200));
    const QString summary = u"Summarise the talk"_qs;
    // Without a word about the present, the question goes to retrieval unchanged, whatever recent
    // text there is.
    EXPECT_EQ(LLMQuery::retrievalQuery(summary, context), summary);
    // Plain substrings, in any case and in Russian.
    for (const QString& question : {u"Where does KNOWLEDGE come from"_qs, u"Что он сказал только что?"_qs,
                                    u"О чём говорили в последние минуты"_qs, u"the most recently named city"_qs})
        EXPECT_EQ(LLMQuery::retrievalQuery(question, context), question + u'\n' + excerpt.right(1200))
            << question.toStdString();

    // The excerpt is chosen when present even if empty; the tail otherwise; short text whole.
    context.positionExcerpt = u""_qs;
    // With nothing to add, the question comes back without even the joining newline.
    EXPECT_EQ(LLMQuery::retrievalQuery(justNow, context), justNow);
    context.positionExcerpt.reset();
    EXPECT_EQ(LLMQuery::retrievalQuery(justNow, context), justNow + u"\nthe tail"_qs);
    context.liveTail.reset();
    EXPECT_EQ(LLMQuery::retrievalQuery(justNow, context), justNow);
}

TEST(LLMQueryContextTest, OnlyTheInProcessModelAndLoopbackHostsKeepContextHere)
{
    struct Case {
        std::optional<TranslationEngineServer> server;
        bool keeps;
    };
    const std::vector<Case> cases = {
        {std::nullopt, true},
        {TranslationEngineServer{Kind::builtInMLX, QUrl(u"https://example.com"_qs), u"gemma4-e4b-4bit"_qs}, true},
        {TranslationEngineServer{Kind::ollama, QUrl(u"http://LocalHost:11434"_qs), {}}, true},
        {TranslationEngineServer{Kind::openAICompatible, QUrl(u"http://127.0.0.1:8080/v1"_qs), {}}, true},
        {TranslationEngineServer{Kind::ollama, QUrl(u"http://[::1]:11434"_qs), {}}, true},
        {TranslationEngineServer{Kind::ollama, QUrl(u"http://127.0.0.2:11434"_qs), {}}, false},
        {TranslationEngineServer{Kind::ollama, QUrl(u"http://192.168.1.5:11434"_qs), {}}, false},
        {TranslationEngineServer{Kind::openAICompatible, QUrl(u"https://api.example.com/v1"_qs), {}}, false},
        {TranslationEngineServer{Kind::openAICompatible, QUrl(u"localhost:11434"_qs), {}}, false}, // no host
        {TranslationEngineServer{Kind::ollama, QUrl(), {}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LLMQuery::keepsContextOnMac(c.server), c.keeps)
            << (c.server ? c.server->baseURL.toString().toStdString() : "none");
}

TEST(LLMQueryContextTest, SingleLineLabelsCollapseSpacesAndControlsAndCutAt120)
{
    EXPECT_EQ(LLMQuery::singleLineLabel(u"\tQuarterly\n\n review "_qs, u"F"_qs), u"Quarterly review"_qs);
    // Control characters act as spaces, and a run of them gives just one: U+007F and U+0085
    // together become the single space before C.
    EXPECT_EQ(LLMQuery::singleLineLabel(u"A\u0001B\u007f\u0085C"_qs, u"F"_qs), u"A B C"_qs);
    EXPECT_EQ(LLMQuery::singleLineLabel(std::nullopt, u"Fallback"_qs), u"Fallback"_qs);
    // A label with nothing left after cleaning is treated like a missing one.
    EXPECT_EQ(LLMQuery::singleLineLabel(u" \n\t "_qs, u"Fallback"_qs), u"Fallback"_qs);
    EXPECT_EQ(LLMQuery::singleLineLabel(QString(300, u'x'), u"F"_qs), QString(120, u'x'));
}

// The label's 120, the recent text's 1,200 and an option's 240 count
// characters as a reader sees them: an emoji, a letter outside the Basic
// Multilingual Plane or a joined emoji sequence is one, and no cut halves one.
TEST(LLMQueryContextTest, LimitsCountCharactersNotUTF16Units)
{
    const QString emoji = u"😀"_qs;               // U+1F600, a surrogate pair
    const QString letter = u"𝔸"_qs;               // U+1D538, a surrogate pair
    const QString family = u"👩\u200d👩\u200d👧"_qs; // one character of eight units
    // A text, and what of it a cut keeps.
    struct Cut {
        const char* name;
        QString text;
        QString kept;
    };
    // The third row has 119 letters and an emoji, which is 120 characters but 121 UTF-16 units. A
    // cut at 120 units would keep half of the surrogate pair.
    const Cut labels[] = {
        {"120 emoji stay whole", emoji.repeated(120), emoji.repeated(120)},
        {"121 emoji lose the last", emoji.repeated(121), emoji.repeated(120)},
        {"an emoji at the cut is kept whole", QString(119, u'x') + emoji + u"tail"_qs, QString(119, u'x') + emoji},
        {"letters outside the BMP", letter.repeated(300), letter.repeated(120)},
        {"joined sequences", family.repeated(130), family.repeated(120)},
    };
    // The recent text: its last 1,200 characters, never starting inside one.
    const Cut recents[] = {
        {"1,200 emoji stay whole", emoji.repeated(1200), emoji.repeated(1200)},
        {"an emoji at the cut is kept whole", u"head"_qs + emoji + QString(1199, u'x'), emoji + QString(1199, u'x')},
        {"joined sequences", family.repeated(1300), family.repeated(1200)},
        {"letters outside the BMP", letter.repeated(2000), letter.repeated(1200)},
    };
    const QString question = u"What was said just now?"_qs;
    // Compares inside EXPECT_TRUE so that a failure prints the case and a length, not thousands of
    // emoji. The validity check catches a surrogate left without its partner.
    const auto expectKept = [](const Cut& c, const QString& got, const QString& expected) {
        EXPECT_TRUE(got == expected) << c.name << ": " << got.size() << " units";
        EXPECT_TRUE(got.isValidUtf16()) << c.name;
    };
    for (const Cut& c : labels)
        expectKept(c, LLMQuery::singleLineLabel(c.text, u"F"_qs), c.kept);
    // Here the cut falls at the front. An emoji before 1199 letters is the first of the last 1200
    // characters, but counting 1200 units back would start in its middle.
    for (const Cut& c : recents) {
        Context context;
        context.positionExcerpt = c.text;
        expectKept(c, LLMQuery::retrievalQuery(question, context), question + u'\n' + c.kept);
    }

    // A clarification option of up to 240 characters, whatever their UTF-16 length.
    struct Option {
        const char* name;
        QString option;
        bool clarifies;
    };
    // The limit covers the whole option line with its number: "1. " is 3 characters, so 237 more
    // reach 240 and 238 go over. The second option is short and valid in each row, so the first
    // one alone decides.
    const Option options[] = {
        {"237 emoji after the number (240)", u"1. "_qs + emoji.repeated(237), true},
        {"238 emoji after the number (241)", u"1. "_qs + emoji.repeated(238), false},
        {"237 joined sequences (240)", u"1. "_qs + family.repeated(237), true},
        {"237 letters outside the BMP (240)", u"1. "_qs + letter.repeated(237), true},
    };
    for (const Option& c : options)
        EXPECT_EQ(LLMQuery::isClarificationReply(u"CLARIFY:\n"_qs + c.option + u"\n2. The host"_qs), c.clarifies)
            << c.name;
}

TEST(LLMQueryContextTest, CancellationIsTheCallersFlagOrACancellationError)
{
    // Taking the error by its own type keeps that type inside the pointer; a base class parameter
    // would slice it and hide a CancellationError.
    const auto failure = [](auto error) { return std::make_exception_ptr(error); };
    // The caller's flag is enough by itself: once it is set, even an unrelated failure such as a
    // timeout counts as cancellation.
    EXPECT_TRUE(LLMQuery::isCancellationError(failure(std::runtime_error("timed out")), true));
    EXPECT_TRUE(LLMQuery::isCancellationError(failure(CancellationError()), false));
    EXPECT_FALSE(LLMQuery::isCancellationError(failure(std::runtime_error("timed out")), false));
    // A null pointer holds no error to examine, so with the flag down the answer is no.
    EXPECT_FALSE(LLMQuery::isCancellationError(nullptr, false));
}

TEST(LLMQueryContextTest, ClarificationRepliesOfferTwoOrThreeNumberedOptions)
{
    struct Case {
        QString text;
        bool clarifies;
    };
    const QString longOption = u"1. "_qs + QString(238, u'a'); // 241 characters
    // A reply counts when its heading stands alone on the first line, in any letter case, and two
    // or three options follow at once, numbered from 1 with a dot. Outer blank lines and spaces
    // around a line are ignored, and CRLF, U+2028 and U+2029 also end a line. Each refused row
    // breaks one such rule: a blank line after the heading, one or four options, an overlong or
    // empty option, a citation mark, numbering from 2, a bracket for the dot, or another heading.
    // Plain answers are refused too.
    const std::vector<Case> cases = {
        {u"CLARIFY:\n1. The speaker\n2. The host"_qs, true},
        {u"clarify:\n1. The speaker\n2. The host"_qs, true},
        {u"\n  CLARIFY:  \n 1. The speaker \n2. The host\n3. The guest\n\n"_qs, true},
        {u"CLARIFY:\r\n1. The speaker\r\n2. The host"_qs, true},
        {u"CLARIFY:\u20281. The speaker\u20292. The host"_qs, true},
        {u"CLARIFY:\n1. "_qs + QString(237, u'a') + u"\n2. b"_qs, true}, // 240 characters
        {u"CLARIFY:\n\n1. The speaker\n2. The host"_qs, false},
        {u"CLARIFY:\n1. The speaker"_qs, false},
        {u"CLARIFY:\n1. a\n2. b\n3. c\n4. d"_qs, false},
        {u"CLARIFY:\n"_qs + longOption + u"\n2. b"_qs, false},
        {u"CLARIFY:\n1.\n2. The host"_qs, false},
        {u"CLARIFY:\n1. The speaker [QM-CIT:cite_1]\n2. The host"_qs, false},
        {u"CLARIFY:\n2. The speaker\n3. The host"_qs, false},
        {u"CLARIFY:\n1) The speaker\n2) The host"_qs, false},
        {u"Clarify please:\n1. The speaker\n2. The host"_qs, false},
        {u"Paris is the capital."_qs, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LLMQuery::isClarificationReply(c.text), c.clarifies) << c.text.toStdString();
}

} // namespace
} // namespace qm
