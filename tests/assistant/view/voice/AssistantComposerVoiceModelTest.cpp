// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantComposerVoiceModel.h"
#include "VoiceFixture.h"

#include "core/settings/SettingsKeys.h"
#include "platform/SystemAudioError.h"
#include "platform/UserDefaults.h"
#include "support/fakes/FakeDictationControl.h"
#include "ui/QuillmarshStatusTone.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using State = AssistantVoiceInputController::State;

class AssistantComposerVoiceModelTest : public ::testing::Test {
protected:
    ChatMicrophone mic;
    InMemoryUserDefaults settings;
    AssistantComposerVoiceModel model{mic.controller.get(), settings};
};

// The button, its tooltip and the status row follow the microphone through a
// recording, its transcription and a failure; a press reaches the microphone
// only after the click has returned.
TEST_F(AssistantComposerVoiceModelTest, TheViewFollowsTheMicrophone)
{
    QSignalSpy changes(&model, &AssistantComposerVoiceModel::changed);
    EXPECT_EQ(model.microphoneState(), 0);
    EXPECT_FALSE(model.showsStatusRow());
    EXPECT_TRUE(model.microphoneEnabled());

    model.toggle();
    EXPECT_EQ(mic.controller->state(), State::idle) << "queued, not run inside the click";
    ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::recording));
    EXPECT_GT(changes.count(), 0);
    EXPECT_TRUE(model.recording());
    EXPECT_TRUE(model.showsStatusRow());
    EXPECT_EQ(model.microphoneSymbol(), u"stop.fill"_qs);
    EXPECT_EQ(model.microphoneLabel(), u"Stop and transcribe"_qs);
    EXPECT_EQ(model.statusText(), u"Recording microphone locally…"_qs);

    mic.speak(0.5);
    mic.controller->toggle(); // stops; the answer is on its way
    ASSERT_EQ(mic.controller->state(), State::transcribing);
    EXPECT_EQ(model.microphoneState(), 2);
    EXPECT_FALSE(model.recording());
    EXPECT_EQ(model.microphoneSymbol(), u"waveform"_qs);
    EXPECT_EQ(model.statusText(), u"Transcribing voice locally…"_qs);
    ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::idle));
    EXPECT_FALSE(model.showsStatusRow());
    mic.awaitRelease();

    // Too short a recording fails; the row turns red and the next press starts again.
    model.toggle();
    ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::recording));
    mic.speak(0.1);
    model.toggle();
    ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::failed));
    EXPECT_TRUE(model.failed());
    EXPECT_TRUE(model.showsStatusRow());
    EXPECT_EQ(model.microphoneSymbol(), u"mic.fill"_qs);
    EXPECT_EQ(model.microphoneLabel(), u"Recording was too short."_qs);
    EXPECT_EQ(model.statusText(), u"Recording was too short."_qs);
    mic.awaitRelease();
    model.toggle();
    EXPECT_TRUE(ChatMicrophone::reaches(*mic.controller, State::recording));
}

// The failure's wording follows "ui.showModelNames" of the settings the model
// reads, at once when it changes.
TEST_F(AssistantComposerVoiceModelTest, AFailureNamingAnEngineFollowsTheModelNamesSetting)
{
    // The microphone passes the raw text on while the application shows names.
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    const QString raw = u"whisper capture on /tmp/qm-mic failed"_qs;
    mic.input->failure = SystemAudioError(1, raw);
    model.toggle();
    ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::failed));
    ASSERT_EQ(mic.controller->failureMessage(), raw);
    EXPECT_EQ(model.statusText(), u"Speech model could not be prepared."_qs);
    EXPECT_EQ(model.microphoneLabel(), u"Speech model could not be prepared."_qs);

    QSignalSpy changes(&model, &AssistantComposerVoiceModel::changed);
    SettingsKeys::showModelNames.write(settings, true);
    ASSERT_TRUE(pumpUntil([&] { return changes.count() > 0; }));
    EXPECT_EQ(model.statusText(), raw);
    EXPECT_EQ(model.microphoneLabel(), raw);
}

// While an answer is being written the button is off and a press does nothing,
// whatever the microphone is doing.
TEST_F(AssistantComposerVoiceModelTest, TheMicrophoneIsOffWhileAnAnswerIsWritten)
{
    for (const State start : {State::idle, State::recording}) {
        SCOPED_TRACE(static_cast<int>(start));
        if (start == State::recording) {
            model.toggle();
            ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::recording));
        }
        model.setGenerating(true);
        EXPECT_FALSE(model.microphoneEnabled());
        model.toggle();
        drainMainThread();
        EXPECT_EQ(mic.controller->state(), start);
        model.setGenerating(false);
        EXPECT_TRUE(model.microphoneEnabled());
    }
    // A press queued just before the answer started is dropped too.
    mic.controller->cancel();
    mic.awaitRelease();
    model.toggle();
    model.setGenerating(true);
    drainMainThread();
    EXPECT_EQ(mic.controller->state(), State::idle);

    AssistantComposerVoiceModel without(nullptr, settings);
    EXPECT_FALSE(without.microphoneEnabled());
    EXPECT_EQ(without.microphoneSymbol(), u"mic.fill"_qs);
}

// Every new recognition is passed on, the same words twice included; the
// emptied transcript of a new recording is not.
TEST_F(AssistantComposerVoiceModelTest, EachRecognitionIsPassedOnOnce)
{
    QStringList recognised;
    QObject::connect(&model, &AssistantComposerVoiceModel::transcriptRecognized,
                     [&](const QString& text) { recognised.append(text); });
    for (int i = 0; i < 2; ++i) {
        model.toggle();
        ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::recording));
        mic.speak(0.5);
        model.toggle();
        ASSERT_TRUE(pumpUntil([&] { return recognised.size() == i + 1; }));
        ASSERT_TRUE(ChatMicrophone::reaches(*mic.controller, State::idle));
        mic.awaitRelease();
    }
    EXPECT_EQ(recognised, (QStringList{u"hello there"_qs, u"hello there"_qs}));
}

// The panel over the global dictation controller, with the held key's name
// from "hotkey.modifier".
TEST_F(AssistantComposerVoiceModelTest, TheDictationPanelFollowsDictationAndTheHeldKey)
{
    FakeDictationControl dictation;
    dictation.ready = true;
    model.observeDictation(&dictation);
    const struct {
        const char* raw;
        QString name;
    } keys[] = {
        {"rightOption", u"Right Alt"_qs},   {"rightShift", u"Right Shift"_qs}, {"rightControl", u"Right Ctrl"_qs},
        {"fn", u"Fn"_qs},                   {"rightCommand", u"Right Super"_qs},
        // A value that names no key reads as the default key.
        {"leftPinky", u"Right Super"_qs},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.raw);
        QSignalSpy changes(&model, &AssistantComposerVoiceModel::changed);
        SettingsKeys::hotkeyModifierRaw.write(settings, QString::fromLatin1(key.raw));
        ASSERT_TRUE(pumpUntil([&] { return changes.count() > 0; }));
        EXPECT_EQ(model.dictationTitle(), key.name);
        EXPECT_EQ(model.dictationDetail(), u"hold and speak"_qs);
        EXPECT_EQ(model.dictationTone(), static_cast<int>(QuillmarshStatusTone::Success));
    }

    QSignalSpy changes(&model, &AssistantComposerVoiceModel::changed);
    dictation.set(DictationControl::State::listening);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model.dictationTitle(), u"Global dictation is recording"_qs);
    EXPECT_EQ(model.dictationTone(), static_cast<int>(QuillmarshStatusTone::Danger));
    dictation.ready = false;
    dictation.set(DictationControl::State::idle);
    EXPECT_EQ(model.dictationDetail(), u"Hotkey is not ready"_qs);
    EXPECT_EQ(model.dictationTone(), static_cast<int>(QuillmarshStatusTone::Warning));

    // Without a dictation controller the panel reads as idle and not ready.
    AssistantComposerVoiceModel without(nullptr, settings);
    EXPECT_EQ(without.dictationTitle(), u"Right Super"_qs);
    EXPECT_EQ(without.dictationDetail(), u"Hotkey is not ready"_qs);
}

} // namespace
} // namespace qm::test
