// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "speech/voice/ReadAloudFixture.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include <QSignalSpy>

namespace qm::test {
namespace {

using SystemVoiceTest = ReadAloudFixture;

// Plays the system voice's events by hand and checks how the router queues, stops and reports. A
// request made while another is being read asks the voice to stop at the next word and waits; it
// is read only once the cancel has been handled and a short pause on the test's clock has passed,
// and a newer request takes its place. Each event is followed by a drain of the main thread,
// because the router has not acted on it before then. Other tests cover blank text, the choice of
// voice and the speaking state.
TEST_F(SystemVoiceTest, OfThreeQuickRequestsOnlyTheLastIsReadAfterTheCurrentWord)
{
    makeRouter();
    system->voices = {{u"en-US"_qs, u"us"_qs}};
    router->speak(u"First text."_qs);
    system->start();
    test::drainMainThread();
    EXPECT_TRUE(router->isSpeaking());
    router->speak(u"Second text."_qs);
    router->speak(u"Third text."_qs);
    EXPECT_EQ(system->calls(), (QStringList{u"systemVoice.speak(First text.|us)"_qs, u"systemVoice.stop(word)"_qs,
                                            u"systemVoice.stop(word)"_qs}));

    system->cancelAtWordBoundary();
    test::drainMainThread();
    EXPECT_FALSE(router->isSpeaking());
    EXPECT_EQ(system->utterances.size(), 1) << "the waiting text starts only after the pause";
    passPendingTextDelay();
    EXPECT_EQ(system->calls().last(), u"systemVoice.speak(Third text.|us)"_qs);
    EXPECT_EQ(system->utterances.size(), 2);
    EXPECT_EQ(router->activeEngine(), u"system"_qs);
    // A row is written per request, not per text read: the second text was never spoken, yet its
    // 12 characters are listed between the two rows of 11.
    EXPECT_EQ(telemetry.usage, (QStringList{u"engine=system fellBack=no characters=11"_qs,
                                            u"engine=system fellBack=no characters=12"_qs,
                                            u"engine=system fellBack=no characters=11"_qs}));
}

TEST_F(SystemVoiceTest, StopSilencesAtOnceAndDropsTheWaitingText)
{
    makeRouter();
    router->speak(u"One."_qs);
    system->start();
    test::drainMainThread();
    router->speak(u"Two."_qs);
    // Created once the first text is already sounding, so the single change it counts is the one
    // to not speaking.
    QSignalSpy speaking(router.get(), &QuillmarshSpeechSynthesizer::isSpeakingChanged);
    router->stop();
    EXPECT_EQ(system->calls().last(), u"systemVoice.stop(immediate)"_qs);
    EXPECT_FALSE(system->isSpeaking());
    EXPECT_FALSE(router->isSpeaking());
    EXPECT_EQ(router->activeEngine(), std::nullopt);
    EXPECT_EQ(speaking.count(), 1);
    test::drainMainThread();
    EXPECT_EQ(system->utterances.size(), 1) << "the cancel of the stop starts nothing";
    // Nobody sleeping on the clock means that no pause was begun for the dropped text.
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST_F(SystemVoiceTest, AStopDuringThePauseAfterACancelDropsTheWaitingText)
{
    makeRouter();
    router->speak(u"One."_qs);
    router->speak(u"Two."_qs);
    system->cancelAtWordBoundary();
    test::drainMainThread();
    // Makes sure the pause has really begun; a stop before that would only repeat the case of the
    // previous test.
    ASSERT_TRUE(clock.waitForSleepers(1));
    router->stop();
    // The cancelled sleep has to leave the clock before time moves on, or the advance could still
    // wake it.
    ASSERT_TRUE(QM_PUMP_UNTIL(clock.sleepers() == 0));
    // Had the pause survived the stop, it could now end and start the second text.
    clock.advance(std::chrono::seconds(1));
    test::drainMainThread();
    EXPECT_EQ(system->utterances.size(), 1);
}

TEST_F(SystemVoiceTest, TextOfOnlyWhiteSpaceDoesNothing)
{
    makeRouter();
    QSignalSpy engine(router.get(), &QuillmarshSpeechSynthesizer::activeEngineChanged);
    // The result must be the same for every engine, so blank text has to be dropped before one
    // becomes active: no usage row, no call and no change of the active engine.
    for (const QString& engineName : {u"system"_qs, u"supertonic"_qs, u"qwen3tts"_qs}) {
        SettingsKeys::ttsEngineRaw.write(defaults, engineName);
        router->speak(u" \n\t  \n"_qs);
    }
    test::drainMainThread();
    EXPECT_TRUE(telemetry.usage.isEmpty());
    EXPECT_TRUE(system->calls().isEmpty());
    EXPECT_TRUE(local->spoken.isEmpty());
    EXPECT_EQ(engine.count(), 0);
}

TEST_F(SystemVoiceTest, TheVoiceIsTheLanguagesThenItsFirstTwoLettersThenAmericanEnglishThenTheDefault)
{
    struct Case {
        QHash<QString, QString> voices;
        std::optional<QString> hint;
        QString expected;
    };
    // Each case takes away the better match. For ru-RU the full tag wins; with only "ru" and en-US
    // present the short tag is used; for "de" with only en-US the American voice reads; with no
    // voices at all it is the default.
    const QList<Case> cases{
        {{{u"ru-RU"_qs, u"ru-full"_qs}, {u"ru"_qs, u"ru-short"_qs}}, u"ru-RU"_qs, u"ru-full"_qs},
        {{{u"ru"_qs, u"ru-short"_qs}, {u"en-US"_qs, u"us"_qs}}, u"ru-RU"_qs, u"ru-short"_qs},
        {{{u"en-US"_qs, u"us"_qs}}, u"de"_qs, u"us"_qs},
        {{}, u"de"_qs, u"default"_qs},
        {{{u"ru-RU"_qs, u"ru-full"_qs}}, std::nullopt, u"ru-full"_qs}, // Cyrillic text, no hint
    };
    for (const Case& c : cases) {
        // A new router per case also starts with an empty call list, so entry 0 belongs to this
        // case. The voices are set afterwards because they belong to the newly made system voice.
        makeRouter();
        system->voices = c.voices;
        router->speak(u"Привет, как у тебя дела сегодня?"_qs, c.hint);
        EXPECT_EQ(system->calls().value(0), u"systemVoice.speak(Привет, как у тебя дела сегодня?|%1)"_qs.arg(c.expected))
            << c.hint.value_or(u"no hint"_qs).toStdString();
    }
    // The 32 counts characters, not UTF-8 bytes, of which each Cyrillic letter takes two.
    EXPECT_TRUE(loggedLines().contains(u"Speech: speak 32 chars · lang=ru-RU · voice=ru-full"_qs));
}

TEST_F(SystemVoiceTest, TheSpeakingStateFollowsTheUtteranceAndAnUnknownEngineMeansTheSystemVoice)
{
    // An engine name the router does not know is not treated as a failure: the usage row below
    // says fellBack=no and no error is left behind.
    SettingsKeys::ttsEngineRaw.write(defaults, u"espeak"_qs);
    makeRouter();
    router->speak(u"Hello there."_qs);
    EXPECT_FALSE(router->isSpeaking()) << "speaking begins with the sound";
    EXPECT_EQ(router->activeEngine(), u"system"_qs);
    system->start();
    test::drainMainThread();
    EXPECT_TRUE(router->isSpeaking());
    system->finish();
    test::drainMainThread();
    EXPECT_FALSE(router->isSpeaking());
    EXPECT_EQ(telemetry.usage, QStringList{u"engine=system fellBack=no characters=12"_qs});
    EXPECT_EQ(router->lastError(), std::nullopt);
}

} // namespace
} // namespace qm::test
