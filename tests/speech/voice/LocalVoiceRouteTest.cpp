// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "resources/ResourcesObjects.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/voice/ReadAloudFixture.h"
#include "speech/voice/SupertonicReadAloudVoice.h"
#include "speech/voice/SupertonicTTS.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

namespace qm::test {
namespace {

// Checks what the router asks of the local voice and how it reacts to the states that voice
// reports. The engine is chosen in the settings before the router is made; a test then calls
// speak, publishes states by hand and drains the main thread so that the router has acted on them
// before anything is checked. A failure during a request hands the text to the system voice, while
// one outside a request only leaves its message. The last test puts the real voice behind the same
// interface instead of the recording one.
class LocalVoiceRouteTest : public ReadAloudFixture {
protected:
    void SetUp() override
    {
        SettingsKeys::ttsEngineRaw.write(defaults, u"supertonic"_qs);
        makeRouter();
    }
};

TEST_F(LocalVoiceRouteTest, TheLanguageComesFromTheSettingTheHintOrTheText)
{
    struct Case {
        QString setting;
        std::optional<QString> hint;
        QString text;
        QString language;
    };
    // An explicit setting wins over the hint, and the hint wins over the text: with "auto",
    // Russian text hinted en-US is read as "en", and without a hint it is detected as "ru". Only
    // the language part of the hint is kept.
    const QList<Case> cases{
        {u"auto"_qs, std::nullopt, u"Это текст на русском языке."_qs, u"ru"_qs},
        {u"auto"_qs, u"en-US"_qs, u"Это текст на русском языке."_qs, u"en"_qs},
        {u"auto"_qs, std::nullopt, u"Esta es una frase en español para leer en voz alta."_qs, u"es"_qs},
        {u"de"_qs, u"en-US"_qs, u"Hello."_qs, u"de"_qs},
    };
    for (const Case& c : cases) {
        SettingsKeys::supertonicLang.write(defaults, c.setting);
        // One router serves all cases and no state is published between them, so each speak also
        // replaces a request that is still open.
        local->spoken.clear();
        router->speak(c.text, c.hint);
        // F1, 1.05 and 8 are the voice, speed and steps that apply when nothing has been written
        // for them.
        EXPECT_EQ(local->spoken, QStringList{u"%1|%2|F1|1.05|8"_qs.arg(c.text, c.language)}) << c.setting.toStdString();
    }
}

TEST_F(LocalVoiceRouteTest, TheVoiceSpeedAndStepsComeFromTheSettings)
{
    SettingsKeys::supertonicGender.write(defaults, u"M"_qs);
    // With gender M, index 9 comes out as voice M5, so the index is not simply copied into the
    // name.
    SettingsKeys::supertonicVoiceIndex.write(defaults, 9);
    SettingsKeys::supertonicSpeed.write(defaults, 1.3);
    SettingsKeys::supertonicSteps.write(defaults, 12);
    router->speak(u"Hello."_qs, u"en-GB"_qs);
    EXPECT_EQ(local->spoken, QStringList{u"Hello.|en|M5|1.3|12"_qs});
}

TEST_F(LocalVoiceRouteTest, TheStatesOfTheLocalVoiceDriveTheSpeakingState)
{
    router->speak(u"Hello there."_qs, u"en"_qs);
    // True from the request on, before the voice has reported anything; the system voice, by
    // contrast, counts as speaking only once it starts.
    EXPECT_TRUE(router->isSpeaking());
    EXPECT_EQ(router->activeEngine(), u"supertonic"_qs);
    local->publish(SupertonicState::loading);
    local->publish(SupertonicState::speaking);
    test::drainMainThread();
    EXPECT_TRUE(router->isSpeaking());
    // Going back to ready is what ends the request and clears the active engine.
    local->publish(SupertonicState::ready);
    test::drainMainThread();
    EXPECT_FALSE(router->isSpeaking());
    EXPECT_EQ(router->activeEngine(), std::nullopt);
    EXPECT_EQ(telemetry.usage, QStringList{u"engine=supertonic fellBack=no characters=12"_qs});
    EXPECT_TRUE(hooks.failures.isEmpty());
}

TEST_F(LocalVoiceRouteTest, AFailureFallsBackToTheSystemVoiceAndIsReportedOnce)
{
    router->speak(u"Read this please."_qs, u"en-US"_qs);
    local->publish(SupertonicState::loading);
    local->publish(SupertonicState::error, u"The model could not be loaded."_qs);
    test::drainMainThread();
    EXPECT_EQ(router->lastError(), u"The model could not be loaded."_qs);
    // This fallback shows through lastError, the usage rows and the failure hook; lastFallback
    // stays empty.
    EXPECT_EQ(router->lastFallback(), std::nullopt);
    EXPECT_EQ(system->calls(), QStringList{u"systemVoice.speak(Read this please.|default)"_qs});
    EXPECT_EQ(router->activeEngine(), u"system"_qs);
    // One request leaves two rows: the attempt with the local voice, then the system voice with
    // the failure code. Both count the 17 characters of the same text.
    EXPECT_EQ(telemetry.usage, (QStringList{u"engine=supertonic fellBack=no characters=17"_qs,
                                            u"engine=system fellBack=yes code=voice.engineFailed characters=17"_qs}));
    EXPECT_EQ(hooks.failures, QStringList{u"engineFailed"_qs});
    EXPECT_TRUE(loggedLines().contains(
        u"Speech: Supertonic failed (The model could not be loaded.) — falling back to system voice"_qs));

    // The request is over: a later failure of the voice reads nothing again.
    local->publish(SupertonicState::error, u"Again."_qs);
    test::drainMainThread();
    // Still the single utterance and the single report from the first failure.
    EXPECT_EQ(system->utterances.size(), 1);
    EXPECT_EQ(hooks.failures.size(), 1);
}

TEST_F(LocalVoiceRouteTest, AFailureWithoutARequestOnlyShowsTheMessage)
{
    // No speak came before this, so there is no text that could be handed to the system voice.
    local->publish(SupertonicState::error, u"Broken."_qs);
    test::drainMainThread();
    EXPECT_EQ(router->lastError(), u"Broken."_qs);
    EXPECT_FALSE(router->isSpeaking());
    EXPECT_TRUE(system->utterances.isEmpty());
    EXPECT_TRUE(telemetry.usage.isEmpty());
    EXPECT_TRUE(hooks.failures.isEmpty());
}

TEST_F(LocalVoiceRouteTest, StopSilencesTheLocalVoiceAndForgetsItsRequest)
{
    router->speak(u"Hello there."_qs, u"en"_qs);
    local->publish(SupertonicState::speaking);
    test::drainMainThread();
    router->stop();
    EXPECT_EQ(local->stops, 1);
    EXPECT_FALSE(router->isSpeaking());
    // The voice's failure while it stops is no longer this request's.
    local->publish(SupertonicState::error, u"Cancelled late."_qs);
    // Gives the router its chance to act on the late failure; without the drain the check below
    // could pass before the state was handled.
    test::drainMainThread();
    EXPECT_TRUE(system->utterances.isEmpty());
}

TEST_F(LocalVoiceRouteTest, TheLocalVoicesOwnRefusalFallsBackOnceThroughTheSharedVoicesInterface)
{
    // The voice is given plain pointers to the registry in here and to the telemetry, so both are
    // declared before it and destroyed after it.
    const ResourcesObjects resources;
    SpeechTelemetry voiceTelemetry;
    SupertonicTTS::Dependencies voiceDependencies;
    voiceDependencies.output = std::make_shared<NullAudioOutput>();
    voiceDependencies.registry = &resources.module().registry;
    voiceDependencies.telemetry = &voiceTelemetry;
    SupertonicTTS voice(std::move(voiceDependencies));
    // Replaces the router made in SetUp with one whose local voice is an adapter around the real
    // one.
    makeRouter(nullptr, std::make_unique<SupertonicReadAloudVoice>(voice));

    // No use terms were accepted, so the voice refuses before touching anything.
    router->speak(u"Read this please."_qs, u"en-US"_qs);
    // The refusal takes an unknown number of event loop turns to arrive, so the test pumps until
    // the system voice has been asked. The drain after it lets a second report, if there were one,
    // show up in the checks.
    ASSERT_TRUE(QM_PUMP_UNTIL(!system->utterances.isEmpty()));
    test::drainMainThread();
    EXPECT_EQ(router->lastError(), QString::fromUtf8(SupertonicTermsNotAccepted().what()));
    EXPECT_EQ(system->calls(), QStringList{u"systemVoice.speak(Read this please.|default)"_qs});
    EXPECT_EQ(telemetry.usage, (QStringList{u"engine=supertonic fellBack=no characters=17"_qs,
                                            u"engine=system fellBack=yes code=voice.engineFailed characters=17"_qs}));
    EXPECT_EQ(hooks.failures, QStringList{u"engineFailed"_qs});
    // The router belongs to the fixture and would outlive this body, while its adapter refers to
    // the local voice object, so it is released before that object goes away.
    router.reset();
}

} // namespace
} // namespace qm::test
