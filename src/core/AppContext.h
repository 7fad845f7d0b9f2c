// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AppSettingsRoles.h"
#include "core/roles/NullAdaptiveSetupControl.h"
#include "core/roles/NullAssistantChatControl.h"
#include "core/roles/NullAssistantToolsControl.h"
#include "core/roles/NullChannelSubscriptionsControl.h"
#include "core/roles/NullCrashReporting.h"
#include "core/roles/NullDictationControl.h"
#include "core/roles/NullFastSpeechControl.h"
#include "core/roles/NullHelpWindowControl.h"
#include "core/roles/NullLibraryEditingControl.h"
#include "core/roles/NullListeningControl.h"
#include "core/roles/NullLiveCaptionsControl.h"
#include "core/roles/NullNotesStore.h"
#include "core/roles/NullPasteControl.h"
#include "core/roles/NullPhoneLinkControl.h"
#include "core/roles/NullProductHealthControl.h"
#include "core/roles/NullResourcePressureMonitoring.h"
#include "core/roles/NullSourcesControl.h"
#include "core/roles/NullSpeechServerControl.h"
#include "core/roles/NullSpeechSynthesizerControl.h"
#include "core/roles/NullSystemAudioCaptureControl.h"
#include "core/roles/NullTemporaryFileSweeper.h"
#include "core/roles/NullTranscriptHistory.h"
#include "core/roles/NullTranscriptionControl.h"
#include "core/roles/NullTranslationJobControl.h"
#include "core/roles/NullVoiceTriggerControl.h"

#include <memory>

namespace qm {

// The roles one subsystem calls in another, as the application object hands
// them around. It starts with a null object in every place; each area's wiring
// function (`wireCore`, `wireResources`, ...), called by the application object
// in the order of the layers, puts in the implementations that area has. One
// instance per role, so a missing feature is reported once. Main thread only.
struct AppContext {
    std::shared_ptr<AdaptiveSetupControl> adaptiveSetup = std::make_shared<NullAdaptiveSetupControl>();
    std::shared_ptr<AssistantChatControl> assistantChat = std::make_shared<NullAssistantChatControl>();
    std::shared_ptr<AskBarControl> askBar = std::make_shared<NullAskBarControl>();
    std::shared_ptr<AssistantToolsControl> assistantTools = std::make_shared<NullAssistantToolsControl>();
    std::shared_ptr<ChannelSubscriptionsControl> channelSubscriptions =
        std::make_shared<NullChannelSubscriptionsControl>();
    std::shared_ptr<CrashReporting> crashReporting = std::make_shared<NullCrashReporting>();
    std::shared_ptr<DictationControl> dictation = std::make_shared<NullDictationControl>();
    std::shared_ptr<FastSpeechControl> fastSpeech = std::make_shared<NullFastSpeechControl>();
    std::shared_ptr<HelpWindowControl> helpWindow = std::make_shared<NullHelpWindowControl>();
    std::shared_ptr<LibraryEditingControl> libraryEditing = std::make_shared<NullLibraryEditingControl>();
    std::shared_ptr<LanguageModelControl> languageModel = std::make_shared<NullLanguageModelControl>();
    std::shared_ptr<ListeningControl> listening = std::make_shared<NullListeningControl>();
    std::shared_ptr<LiveCaptionsControl> liveCaptions = std::make_shared<NullLiveCaptionsControl>();
    std::shared_ptr<MediaKeyControl> mediaKeys = std::make_shared<NullMediaKeyControl>();
    std::shared_ptr<NotesStore> notes = std::make_shared<NullNotesStore>();
    std::shared_ptr<PasteControl> paste = std::make_shared<NullPasteControl>();
    std::shared_ptr<PhoneLinkControl> phoneLink = std::make_shared<NullPhoneLinkControl>();
    std::shared_ptr<ProductHealthControl> productHealth = std::make_shared<NullProductHealthControl>();
    std::shared_ptr<SpeechSynthesizerControl> readAloud = std::make_shared<NullSpeechSynthesizerControl>();
    std::shared_ptr<ResourcePressureMonitoring> pressureMonitor = std::make_shared<NullResourcePressureMonitoring>();
    std::shared_ptr<SourcesControl> sources = std::make_shared<NullSourcesControl>();
    std::shared_ptr<SpeechServerControl> speechServer = std::make_shared<NullSpeechServerControl>();
    std::shared_ptr<SystemAudioCaptureControl> systemAudio = std::make_shared<NullSystemAudioCaptureControl>();
    std::shared_ptr<TemporaryFileSweeper> temporaryFiles = std::make_shared<NullTemporaryFileSweeper>();
    std::shared_ptr<TranscriptHistory> history = std::make_shared<NullTranscriptHistory>();
    std::shared_ptr<TranscriptionControl> transcription = std::make_shared<NullTranscriptionControl>();
    std::shared_ptr<TranslationJobControl> translationJobs = std::make_shared<NullTranslationJobControl>();
    std::shared_ptr<VoiceControl> voice = std::make_shared<NullVoiceControl>();
    std::shared_ptr<VoiceTriggerControl> voiceTrigger = std::make_shared<NullVoiceTriggerControl>();

    // The settings store's share of the roles.
    AppSettingsRoles settingsRoles() const { return {askBar, mediaKeys, languageModel, voice, std::nullopt}; }
};

} // namespace qm
