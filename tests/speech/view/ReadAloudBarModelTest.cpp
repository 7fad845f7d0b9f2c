// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "speech/view/ReadAloudBarModel.h"
#include "speech/view/ReadAloudVoiceLine.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = ReadAloudVoiceLine::Kind;

ReadAloudVoiceLine line(std::optional<QString> active, const QString& selected,
                        std::optional<SpeechFallbackReason> fallback = std::nullopt,
                        std::optional<QString> error = std::nullopt, bool names = false)
{
    return {std::move(active), std::move(fallback), std::move(error), selected, names};
}

TEST(ReadAloudVoiceLineTest, AStandInVoiceIsReportedOnlyWhenTheShownEngineIsNotTheSelectedOne)
{
    InMemoryUserDefaults defaults;
    const auto notReady = SpeechFallbackReason::qwenVoiceNotReady();

    // The chosen studio voice is not ready and the system voice stands in.
    const ReadAloudVoiceLine standIn = line(u"system"_qs, u"qwen3tts"_qs, notReady);
    EXPECT_EQ(standIn.kind(), Kind::fallback);
    EXPECT_TRUE(standIn.needsSetup());
    EXPECT_EQ(standIn.text(defaults), u"Reading with the stand-in voice (system voice) — "_qs + notReady.message(defaults));

    // While no engine is active yet the shown engine is the selected one: no fallback line.
    const ReadAloudVoiceLine starting = line(std::nullopt, u"qwen3tts"_qs, notReady);
    EXPECT_EQ(starting.kind(), Kind::hint);
    EXPECT_FALSE(starting.needsSetup());
    EXPECT_EQ(starting.text(defaults), u"Studio voice · voice is chosen in Settings → Models & Quality"_qs);
}

TEST(ReadAloudVoiceLineTest, LabelsAndErrorLinesFollowTheModelNamesSetting)
{
    InMemoryUserDefaults defaults;
    struct Case {
        ReadAloudVoiceLine line;
        Kind kind;
        QString text;
    };
    const Case cases[] = {
        {line(u"supertonic"_qs, u"supertonic"_qs, std::nullopt, std::nullopt, true), Kind::hint,
         u"Supertonic 3 · voice is chosen in Settings → Models & Quality"_qs},
        {line(u"supertonic"_qs, u"supertonic"_qs), Kind::hint,
         u"Instant neural voice · voice is chosen in Settings → Models & Quality"_qs},
        // Any key but the two local engines, "system" included, is the system voice.
        {line(u"Supertonic"_qs, u"Supertonic"_qs), Kind::hint,
         u"system voice · voice is chosen in Settings → Models & Quality"_qs},
        {line(u"system"_qs, u"supertonic"_qs, SpeechFallbackReason::engineFailed(u"onnx init"_qs), u"onnx init"_qs, true),
         Kind::error, u"Fell back to system voice: onnx init"_qs},
        {line(u"system"_qs, u"supertonic"_qs, SpeechFallbackReason::engineFailed(u"onnx init"_qs), u"onnx init"_qs),
         Kind::error, u"The selected voice could not start; the stand-in voice is playing."_qs},
        // An empty error text counts as none.
        {line(u"system"_qs, u"supertonic"_qs, std::nullopt, u""_qs), Kind::hint,
         u"system voice · voice is chosen in Settings → Models & Quality"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.line.kind(), c.kind);
        EXPECT_EQ(c.line.text(defaults), c.text);
        EXPECT_FALSE(c.line.needsSetup());
    }
}

TEST(ReadAloudBarModelTest, WithoutASynthesizerTheBarIsSilentAndTheVoiceButtonOpensModels)
{
    InMemoryUserDefaults defaults;
    ReadAloudBarModel bar(nullptr, defaults);
    EXPECT_FALSE(bar.isSpeaking());
    EXPECT_EQ(bar.voiceLineKind(), ReadAloudBarModel::VoiceLineKind::Hint);
    EXPECT_EQ(bar.voiceButtonTitle(), u"Voice"_qs);
    EXPECT_EQ(bar.voiceButtonTooltip(), u"Choose the voice in Models & Quality"_qs);
    bar.stop();

    QSignalSpy opened(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection);
    bar.openVoiceSettings();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toMap().value(u"section"_qs).toString(), u"models"_qs);
}

// The bar draws from the router's published state: the engine that speaks and
// the fallback's reason decide the voice line, and the one `changed` redraws it.
TEST(ReadAloudBarModelTest, TheBarDrawsTheRoutersStateAndStopsTheRouter)
{
    InMemoryUserDefaults defaults;
    SettingsKeys::ttsEngineRaw.write(defaults, u"qwen3tts"_qs);
    test::FakeSpeechSynthesizerControl speech;
    ReadAloudBarModel bar(&speech, defaults);
    QSignalSpy changed(&bar, &ReadAloudBarModel::changed);

    speech.publish({true, std::nullopt, SpeechFallbackReason::qwenVoiceNotReady(), u"system"_qs});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(bar.isSpeaking());
    EXPECT_EQ(bar.voiceLineKind(), ReadAloudBarModel::VoiceLineKind::Fallback);
    EXPECT_TRUE(bar.needsSetup());
    EXPECT_EQ(bar.voiceButtonTitle(), u"Set up"_qs);

    bar.stop();
    EXPECT_FALSE(bar.isSpeaking());
    EXPECT_EQ(speech.calls(), QStringList{u"readAloud.stop"_qs});
}

// A request that could not be heard keeps the bar up as an error with the
// router's reason, whatever the voice settings would say, until it is dismissed.
TEST(ReadAloudBarModelTest, ARequestThatCouldNotBeHeardShowsItsReasonAsAnError)
{
    InMemoryUserDefaults defaults;
    test::FakeSpeechSynthesizerControl speech;
    ReadAloudBarModel bar(&speech, defaults);
    SpeechSynthesizerControl::State unheard;
    unheard.lastError = u"No audio output is available to play the voice."_qs;
    unheard.lastRequestUnheard = true;
    speech.publish(unheard);

    EXPECT_TRUE(bar.isUnheard());
    EXPECT_FALSE(bar.isSpeaking());
    EXPECT_EQ(bar.voiceLineKind(), ReadAloudBarModel::VoiceLineKind::Error);
    EXPECT_EQ(bar.voiceLine(), u"No audio output is available to play the voice."_qs);
    bar.stop();
    EXPECT_EQ(speech.calls(), QStringList{u"readAloud.stop"_qs});
}

} // namespace
} // namespace qm
