// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHubPieces.h"
#include "HubFixture.h"
#include "VoiceFixture.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using State = AssistantVoiceInputController::State;

// The chat screen with its pieces over the chat microphone: what is spoken
// reaches the store's draft.
class ComposerVoiceDraftTest : public HubFixture {
protected:
    ChatMicrophone mic;
    std::unique_ptr<AssistantHubPieces> pieces;

    void SetUp() override
    {
        seedChat(u"Chat"_qs, 0, at("2026-03-01T09:00:00Z"));
        makeHub();
        AssistantStartPieces::Environment start;
        start.store = store.get();
        start.providers.voice = mic.controller.get();
        start.providers.defaults = &defaults;
        pieces = std::make_unique<AssistantHubPieces>(*store, start, nullptr);
        hub->setPieces(pieces.get());
        startUp();
    }
    void TearDown() override
    {
        hub.reset();
        pieces.reset();
    }
    AssistantComposerVoiceModel& voice() { return *pieces->voice(); }

    // One press to record, `seconds` of speech, one press to transcribe.
    void dictate(const QString& recognised, double seconds = 0.5)
    {
        mic.transcription->text = recognised;
        voice().toggle();
        ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::recording));
        mic.speak(seconds);
        voice().toggle();
        ASSERT_TRUE(pumpUntil([&] {
            return mic.controller->state() == State::idle || mic.controller->state() == State::failed;
        }));
        mic.awaitRelease();
    }
};

TEST_F(ComposerVoiceDraftTest, SpokenWordsJoinTheDraft)
{
    const struct {
        QString draft;
        QString spoken;
        QString expected;
    } cases[] = {
        {u"hello"_qs, u"world"_qs, u"hello world"_qs},
        {u""_qs, u"  hello  "_qs, u"hello"_qs},
        // The draft is never trimmed: a quick command's trailing space stays.
        {u"Translate into English: "_qs, u"bonjour"_qs, u"Translate into English:  bonjour"_qs},
        // Nothing recognised leaves the draft as it was.
        {u"hello"_qs, u"   "_qs, u"hello"_qs},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.draft.toStdString() + " + " + item.spoken.toStdString());
        store->setDraft(item.draft);
        dictate(item.spoken);
        EXPECT_EQ(store->draft(), item.expected);
    }
}

TEST_F(ComposerVoiceDraftTest, TheSameWordsTwiceAreAddedTwice)
{
    dictate(u"hello there"_qs);
    dictate(u"hello there"_qs);
    EXPECT_EQ(store->draft(), u"hello there hello there"_qs);
}

// The engine runs until the press stops it, so the press always finds the
// microphone transcribing: an answer that came first would have ended the
// transcription and the press would have started a new recording.
TEST_F(ComposerVoiceDraftTest, APressWhileTranscribingCancelsAndTheDraftStays)
{
    mic.transcription->outcome = FakeTranscriptionControl::Outcome::untilStopped;
    store->setDraft(u"Note"_qs);
    voice().toggle();
    ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::recording));
    mic.speak(0.5);
    mic.controller->toggle(); // stop: the answer is on its way
    ASSERT_EQ(mic.controller->state(), State::transcribing);
    voice().toggle();
    ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::idle));
    // The stopped engine's late answer reaches the main thread and changes nothing.
    ASSERT_TRUE(pumpUntil([&] { return mic.transcription->toolState().progressNote == u"Cancelled"_qs; }));
    drainMainThread();
    EXPECT_EQ(mic.transcription->sampleCalls().size(), 1u);
    EXPECT_EQ(mic.controller->state(), State::idle);
    EXPECT_EQ(store->draft(), u"Note"_qs);
}

TEST_F(ComposerVoiceDraftTest, TheMicrophoneIsOffWhileTheStoreWritesAnAnswer)
{
    EXPECT_TRUE(voice().microphoneEnabled());
    store->answerProgress().setGenerating(true);
    EXPECT_FALSE(voice().microphoneEnabled());
    store->answerProgress().setGenerating(false);
    EXPECT_TRUE(voice().microphoneEnabled());
}

} // namespace
} // namespace qm::test
