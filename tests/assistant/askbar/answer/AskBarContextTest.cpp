// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/answer/AskBarClarifyOptions.h"
#include "assistant/askbar/answer/AskBarContext.h"
#include "assistant/askbar/answer/MemoryAskBarSurroundings.h"
#include "base/CancellationError.h"

#include <QCryptographicHash>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// "0000", "0001", ... so that every position of the text is recognisable.
QString numbered(int characters)
{
    // Blocks of four digits are added until the text is long enough, then the surplus is cut:
    // numbered(10) builds "000000010002" and returns "0000000100". The counter wraps at 10000, so
    // the text repeats only after 40,000 characters.
    QString text;
    for (int i = 0; text.size() < characters; ++i)
        text += QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
    text.truncate(characters);
    return text;
}

// The title has stray spaces, a tab and a newline on purpose: the tests expect it untouched as the
// source title and tidied as a document's display name. No position is set, so a test that wants
// an excerpt adds one.
AskBarTrackedContextSnapshot tracked(const QString& transcript)
{
    return {QUuid(u"{6f9619ff-8b86-d011-b42d-00c04fc964ff}"_qs), u"  The\tEpisode \n"_qs, transcript,
            u"1700000000.5"_qs, std::nullopt, std::nullopt};
}

// The written form of a stable identifier, worked out here from its
// definition so that a change to it (which would orphan stored citations)
// shows.
QString expectedIdentifier(const QStringList& parts)
{
    // Each part is preceded by its length in UTF-8 bytes, so the parts "ab" and "c" become
    // "2:ab|1:c". The lengths keep a part that itself contains a bar from reading like two parts.
    QStringList written;
    for (const QString& part : parts)
        written << QString::number(part.toUtf8().size()) + u":"_qs + part;
    return u"src_"_qs
           + QString::fromLatin1(QCryptographicHash::hash(written.join(u'|').toUtf8(), QCryptographicHash::Sha256).toHex());
}

TEST(AskBarContextTest, TheExcerptTakes1500CharactersEachSideOfThePosition)
{
    // Offsets outside the text are pulled to its nearest end. Offset -5 counts as 0 and gives 0 to
    // 1500, 5000 gives 3500 to 6500, and 99,999 counts as 10,000 and gives 8500 to 10,000.
    const QString text = numbered(10'000);
    const struct {
        qsizetype offset;
        qsizetype from;
        qsizetype to;
    } cases[] = {{-5, 0, 1500}, {0, 0, 1500}, {5000, 3500, 6500}, {10'000, 8500, 10'000}, {99'999, 8500, 10'000}};
    for (const auto& position : cases) {
        SCOPED_TRACE(position.offset);
        EXPECT_EQ(AskBarContext::positionExcerpt(text, position.offset), text.mid(position.from, position.to - position.from));
    }
    // Characters, not UTF-16 units: a letter with its accent and a flag each count once.
    const QString accented = QString(u"e\u0301"_qs).repeated(2000);
    // The text has 2000 characters in 4000 UTF-16 units. Counting units would return 750 letters
    // here instead of 1500.
    EXPECT_EQ(AskBarContext::positionExcerpt(accented, -5), QString(u"e\u0301"_qs).repeated(1500));
    // A flag is four UTF-16 units, and the offset is counted in characters too. 1600 is therefore
    // the end of the text and the excerpt is the last 1500 flags. Read as units it would point at
    // flag 400, and the window would take in all 1600.
    const QString flags = QString(u"🇪🇸"_qs).repeated(1600);
    EXPECT_EQ(AskBarContext::positionExcerpt(flags, 1600), QString(u"🇪🇸"_qs).repeated(1500));
}

TEST(AskBarContextTest, TheLiveTailStartsAbove50Characters)
{
    // Exactly 50 characters is still too short, 51 come back whole, and a longer text is cut to
    // its last 600 characters.
    EXPECT_EQ(AskBarContext::liveTail(numbered(50)), std::nullopt);
    EXPECT_EQ(AskBarContext::liveTail(numbered(51)), numbered(51));
    EXPECT_EQ(AskBarContext::liveTail(numbered(700)), numbered(700).right(600));
    // A thumb with a skin tone is four UTF-16 units but one character, so these 200 units are 50
    // characters and stay under the threshold.
    EXPECT_EQ(AskBarContext::liveTail(QString(u"👍🏽"_qs).repeated(50)), std::nullopt);
}

TEST(AskBarContextTest, RevisionsAreSecondsWithAFractionalPart)
{
    // Trailing zeros are dropped, so 500 ms is written ".5" and not ".500", but a whole second
    // keeps one digit as ".0". Another spelling of the same moment would be another revision
    // string.
    EXPECT_EQ(AskBarContext::revisionText(QDateTime::fromMSecsSinceEpoch(1'700'000'000'500, Qt::UTC)),
              u"1700000000.5"_qs);
    EXPECT_EQ(AskBarContext::revisionText(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)),
              u"1700000000.0"_qs);
    EXPECT_EQ(AskBarContext::revisionText(QDateTime::fromMSecsSinceEpoch(1'700'000'000'125, Qt::UTC)),
              u"1700000000.125"_qs);
}

TEST(AskBarContextTest, DocumentsKeepTheirIdentityAcrossRuns)
{
    AskBarContextSnapshot snapshot;
    snapshot.tracked = tracked(u"The whole transcript."_qs);
    snapshot.liveSessionID = QUuid(u"{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"_qs);
    snapshot.liveTitle = u"System audio"_qs;
    snapshot.liveTranscript = numbered(80);
    snapshot.liveRevision = u"1700000100.0"_qs;

    // Two builds from one snapshot must give equal documents, identifiers included, or a citation
    // stored in one run would not find its source in the next.
    const LLMQuery::LayeredContext first = AskBarContext::buildContext(snapshot, {});
    const LLMQuery::LayeredContext again = AskBarContext::buildContext(snapshot, {});
    ASSERT_EQ(first.documents.size(), 2u);
    EXPECT_EQ(first.documents, again.documents);

    const AssistantRAGSource& source = first.documents[0].source;
    // The UUID is written in upper case and without braces, unlike QUuid's own text form. The
    // identifier is hashed from this string, so the case matters.
    const QString external = u"quillmarsh-tracked:6F9619FF-8B86-D011-B42D-00C04FC964FF"_qs;
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash("The whole transcript.", QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(source.externalID, external);
    EXPECT_EQ(source.contentDigest, digest);
    // The digest of the transcript is part of the identifier, so the same source with another
    // transcript counts as another document.
    EXPECT_EQ(source.id, expectedIdentifier({external, digest}));
    EXPECT_EQ(source.displayName, u"The Episode"_qs);
    EXPECT_EQ(source.contentType, u"text/plain"_qs);
    EXPECT_EQ(source.revision, u"1700000000.5"_qs);

    const AssistantRAGSource& live = first.documents[1].source;
    const QString liveExternal = u"live:1B4E28BA-2FA1-11D2-883F-0016D3CCA427"_qs;
    EXPECT_EQ(live.externalID, liveExternal);
    // A live document carries no digest, and an empty part takes its place in the hash. Its
    // identifier therefore depends on the session alone and stays the same while the transcript
    // grows.
    EXPECT_EQ(live.id, expectedIdentifier({liveExternal, QString()}));
    EXPECT_EQ(live.contentType, std::nullopt);
    EXPECT_EQ(live.contentDigest, std::nullopt);
    EXPECT_EQ(live.revision, u"1700000100.0"_qs);
    EXPECT_EQ(live.displayName, u"System audio"_qs);
}

TEST(AskBarContextTest, TheLayersFollowWhatWasTrackedAndHeard)
{
    const QString transcript = numbered(4000);
    // A tracked source takes the full source and the title. Live text beside it adds a document
    // only when it is long enough for a tail, and then just that tail: 700 characters give the
    // last 600, 50 give nothing. With no tracked source the live text becomes the full source at
    // whatever length, so 20 characters make a document without a tail.
    const struct {
        const char* name;
        bool tracked;
        bool listening;
        qsizetype live;
        QString liveTitle;
        std::optional<QString> fullSource;
        std::optional<QString> sourceTitle;
        std::vector<QString> documentTexts;
        bool tail;
    } cases[] = {
        {"nothing", false, false, 0, {}, std::nullopt, std::nullopt, {}, false},
        {"tracked only", true, false, 0, {}, transcript, u"  The\tEpisode \n"_qs, {transcript}, false},
        {"tracked and a long live transcript", true, true, 700, u"Mic"_qs, transcript, u"  The\tEpisode \n"_qs,
         {transcript, numbered(700).right(600)}, true},
        {"tracked and a short live transcript", true, true, 50, u"Mic"_qs, transcript, u"  The\tEpisode \n"_qs,
         {transcript}, false},
        {"live only", false, true, 51, u"Mic"_qs, numbered(51), u"Mic"_qs, {numbered(51)}, true},
        {"live only without a label", false, true, 20, {}, numbered(20), std::nullopt, {numbered(20)}, false},
        {"listening with nothing heard yet", false, true, 0, u"Mic"_qs, std::nullopt, std::nullopt, {}, false},
    };
    for (const auto& layers : cases) {
        SCOPED_TRACE(layers.name);
        AskBarContextSnapshot snapshot;
        if (layers.tracked)
            snapshot.tracked = tracked(transcript);
        // A session is marked by its identifier alone, which lets the last row describe one that
        // is running with no text yet.
        if (layers.listening)
            snapshot.liveSessionID = QUuid::createUuid();
        snapshot.liveTitle = layers.liveTitle;
        snapshot.liveTranscript = numbered(int(layers.live));

        const LLMQuery::LayeredContext context = AskBarContext::buildContext(snapshot, {});
        EXPECT_EQ(context.fullSource, layers.fullSource);
        EXPECT_EQ(context.sourceTitle, layers.sourceTitle);
        std::vector<QString> texts;
        for (const AssistantRAGDocument& document : context.documents)
            texts.push_back(document.text);
        EXPECT_EQ(texts, layers.documentTexts);
        EXPECT_EQ(context.liveTail.has_value(), layers.tail);
        // The tracked sources in the table have no position, so no excerpt may appear.
        EXPECT_EQ(context.positionExcerpt, std::nullopt);
    }

    AskBarContextSnapshot positioned;
    positioned.tracked = tracked(transcript);
    positioned.tracked->positionOffset = 2000;
    positioned.tracked->positionSummary = u"≈ 50%"_qs;
    const LLMQuery::LayeredContext context = AskBarContext::buildContext(positioned, {});
    // The position 2000 lies in the middle of 4000 characters, so the excerpt runs from 500 to
    // 3500, which is 3000 characters.
    EXPECT_EQ(context.positionExcerpt, transcript.mid(500, 3000));
    EXPECT_EQ(context.positionLabel, u"≈ 50%"_qs);

    std::stop_source stopped;
    // The stop is requested before the build begins. The build must throw then, not hand back a
    // context that is only partly filled.
    stopped.request_stop();
    EXPECT_THROW(AskBarContext::buildContext(positioned, stopped.get_token()), CancellationError);
}

TEST(AskBarContextTest, TheSnapshotTakesOnlyAReadySourceAndARunningSession)
{
    TrackedSource source;
    source.id = QUuid::createUuid();
    source.title = u"Talk"_qs;
    source.transcript = u"Said things."_qs;
    source.addedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    source.status = TrackedSource::Status::ready;

    MemoryAskBarSurroundings around;
    around.active = source;
    around.offset = -3;
    around.summary = u"near the start"_qs;
    around.listen.sourceLabel = u"System audio"_qs;

    // The second argument says whether the tracked source may be used at all. The steps below
    // change one condition at a time: the flag, an empty transcript, and a status other than
    // ready. Each is enough to leave the source out.
    AskBarContextSnapshot snapshot = AskBarContext::takeSnapshot(around, true);
    ASSERT_TRUE(snapshot.tracked.has_value());
    EXPECT_EQ(*snapshot.tracked, (AskBarTrackedContextSnapshot{source.id, u"Talk"_qs, u"Said things."_qs,
                                                                u"1700000000.0"_qs, -3, u"near the start"_qs}));
    // Nothing is listening, so there is no session identifier, yet the label of the sound source
    // is carried along.
    EXPECT_EQ(snapshot.liveSessionID, std::nullopt);
    EXPECT_EQ(snapshot.liveTitle, u"System audio"_qs);
    EXPECT_EQ(snapshot.liveTranscript, QString());

    EXPECT_FALSE(AskBarContext::takeSnapshot(around, false).tracked.has_value());
    around.active->transcript.clear();
    EXPECT_FALSE(AskBarContext::takeSnapshot(around, true).tracked.has_value());
    around.active->transcript = u"Said things."_qs;
    around.active->status = TrackedSource::Status::transcribing;
    EXPECT_FALSE(AskBarContext::takeSnapshot(around, true).tracked.has_value());

    // A session with no chunk yet: a fresh id each time and nothing heard.
    around.listen.isListening = true;
    around.listen.transcript = u"ignored before any chunk"_qs;
    around.listen.transcript.clear();
    const AskBarContextSnapshot one = AskBarContext::takeSnapshot(around, true);
    const AskBarContextSnapshot two = AskBarContext::takeSnapshot(around, true);
    ASSERT_TRUE(one.liveSessionID && two.liveSessionID);
    EXPECT_NE(*one.liveSessionID, *two.liveSessionID);
    EXPECT_EQ(one.liveRevision, std::nullopt);

    const QUuid first = QUuid::createUuid();
    // Once a chunk exists its identifier becomes the session's, so snapshots taken during one
    // session agree on which live document they mean.
    around.listen.firstChunkID = first;
    around.listen.lastChunkAt = QDateTime::fromMSecsSinceEpoch(1'700'000'060'250, Qt::UTC);
    around.listen.transcript = u"heard words"_qs;
    snapshot = AskBarContext::takeSnapshot(around, true);
    EXPECT_EQ(snapshot.liveSessionID, first);
    EXPECT_EQ(snapshot.liveTranscript, u"heard words"_qs);
    // The time of the last chunk serves as the live revision: 60,250 ms past the base second is
    // written as ".25".
    EXPECT_EQ(snapshot.liveRevision, u"1700000060.25"_qs);
}

TEST(AskBarContextTest, OnlyAClarifyingReplyGivesChoices)
{
    // The marker may be indented and in either case, and the options are trimmed. An empty list
    // means the reply is treated as an ordinary answer. That happens without the marker, with a
    // single option, with a citation marker in an option, with an option of 240 letters, and with
    // numbers that do not run 1, 2 and so on.
    const struct {
        QString reply;
        QStringList options;
    } cases[] = {
        {u"CLARIFY:\n1. A\n2. B\n3. C"_qs, {u"A"_qs, u"B"_qs, u"C"_qs}},
        {u"  clarify:\n 1. Alpha \n\t2. Beta\t\n"_qs, {u"Alpha"_qs, u"Beta"_qs}},
        {u"Here is what I found:\n1. A\n2. B"_qs, {}},
        {u"CLARIFY:\n1. Only one"_qs, {}},
        {u"CLARIFY:\n1. A [QM-CIT:x]\n2. B"_qs, {}},
        {u"CLARIFY:\n1. "_qs + QString(240, u'a') + u"\n2. B"_qs, {}},
        {u"CLARIFY:\n2. A\n1. B"_qs, {}},
        {u"The answer."_qs, {}},
    };
    for (const auto& reply : cases) {
        SCOPED_TRACE(reply.reply.toStdString());
        EXPECT_EQ(parseClarifyOptions(reply.reply), reply.options);
    }
}

} // namespace
} // namespace qm::test
