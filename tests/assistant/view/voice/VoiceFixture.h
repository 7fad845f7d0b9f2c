// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InMemoryUserDefaults.h"
#include "services/dictation/AssistantVoiceInputController.h"
#include "services/dictation/FakeMicrophoneSource.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

// The chat microphone over an in-memory microphone and a transcription
// service that answers with `transcription->text`.
struct ChatMicrophone {
    InMemoryUserDefaults defaults;
    std::shared_ptr<FakeMicrophoneSource> input = std::make_shared<FakeMicrophoneSource>();
    std::shared_ptr<FakeTranscriptionControl> transcription = std::make_shared<FakeTranscriptionControl>();
    std::unique_ptr<AssistantVoiceInputController> controller;

    ChatMicrophone()
    {
        input->devices = {{1, QStringLiteral("Mic"), QStringLiteral("mic")}};
        input->defaultUid = QStringLiteral("mic");
        controller = std::make_unique<AssistantVoiceInputController>(
            AssistantVoiceInputController::Dependencies{input, &defaults, nullptr, nullptr});
        controller->setTranscription(transcription);
    }

    using State = AssistantVoiceInputController::State;

    // Waits for a state the microphone reaches through a queued toggle.
    static ::testing::AssertionResult reaches(AssistantVoiceInputController& controller, State state)
    {
        return pumpUntil([&] { return controller.state() == state; });
    }
    // Waits for every ended recording's two stops (the stop and its release)
    // to reach the microphone, so a late one never ends the next recording.
    void awaitRelease()
    {
        ASSERT_TRUE(pumpUntil([&] { return input->stops() >= 2 * input->starts(); }));
    }
    // Feeds `seconds` of tone to the running recording.
    void speak(double seconds)
    {
        ASSERT_TRUE(pumpUntil([&] { return input->isRunning(); }));
        input->deliverTone(seconds, {16'000, 1}, 0.5f);
    }
};

} // namespace qm::test
