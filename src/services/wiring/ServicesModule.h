// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace qm {

class AppleTranslator;
class ChannelBatchController;
class DictationController;
class DictationTray;
class ListeningSessionController;
class LiveCaptionsController;
class TranscriptionService;
class VoiceTriggerController;

// The services' long-lived objects, as the main window and the sections
// receive them: the transcription service and the one channel batch, and the
// controllers the services' wiring makes over them, which the context's roles
// share for what a role carries.
struct ServicesModule {
    TranscriptionService& transcription;
    ChannelBatchController& channelBatch;
    // Set by the services' wiring (none in a module the services' objects
    // alone made, as an area's own test makes it). Each lives as long as the
    // module or a role holds it, so one whose role the context drops stays
    // for those who took it from here.
    std::shared_ptr<ListeningSessionController> listening;
    std::shared_ptr<VoiceTriggerController> voiceTrigger;
    std::shared_ptr<LiveCaptionsController> liveCaptions;
    std::shared_ptr<DictationController> dictation;
    // The process's tray of the last dictations and the system translator
    // dictation works with.
    DictationTray* dictationTray = nullptr;
    AppleTranslator* systemTranslator = nullptr;
};

} // namespace qm
