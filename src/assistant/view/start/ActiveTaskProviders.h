// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace qm {

class AssistantVoiceInputController;
class ChannelBatchController;
class ModelDownloadCenter;
class TranscriptionJobs;
class TranscriptionStatus;
class TranslationJobControl;
class UserDefaults;

// The controllers the running-work list observes and stops. Any of them may
// be absent (its work never shows), except the required settings; every one
// present outlives the models built over it. Main thread only.
struct ActiveTaskProviders {
    ModelDownloadCenter* downloads = nullptr;
    TranscriptionStatus* transcription = nullptr;
    TranscriptionJobs* transcriptionJobs = nullptr; // the transcription's stops
    std::shared_ptr<TranslationJobControl> translationJobs;
    ChannelBatchController* channelBatch = nullptr;
    // The chat's own microphone: its transcriptions are not shown as work.
    AssistantVoiceInputController* voice = nullptr;
    // Where "ui.showModelNames" is read; required.
    UserDefaults* defaults = nullptr;
};

} // namespace qm
