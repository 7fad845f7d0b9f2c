// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AppSettingsRoles.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/AssistantChatControl.h"
#include "core/roles/AssistantPromptBuilding.h"
#include "core/roles/AssistantToolsControl.h"
#include "core/roles/ChannelSubscriptionsControl.h"
#include "core/roles/CrashReporting.h"
#include "core/roles/DictationControl.h"
#include "core/roles/NullDubbingMediaPreparation.h"
#include "core/roles/NullDubbingTranscription.h"
#include "core/roles/NullSubtitleBatchTranslation.h"
#include "core/roles/FastSpeechControl.h"
#include "core/roles/HelpWindowControl.h"
#include "core/roles/LibraryEditingControl.h"
#include "core/roles/ListeningControl.h"
#include "core/roles/LiveCaptionsControl.h"
#include "core/roles/NotesStore.h"
#include "core/roles/PasteControl.h"
#include "core/roles/PhoneLinkControl.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/ResourcePressureMonitoring.h"
#include "core/roles/SourcesControl.h"
#include "core/roles/SpeechServerControl.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/roles/SystemAudioCaptureControl.h"
#include "core/roles/TechnicalRecordControl.h"
#include "core/roles/TemporaryFileSweeper.h"
#include "core/roles/TextTranslationControl.h"
#include "core/roles/TranscriptHistory.h"
#include "core/roles/TranscriptionControl.h"
#include "core/roles/TranslationJobControl.h"
#include "core/roles/VoiceTriggerControl.h"

#include <memory>

namespace qm {

// The roles one subsystem calls in another, as the application object hands
// them around. It starts with a null object in every place; each area's wiring
// function (`wireCore`, `wireResources`, ...), called by the application object
// in the order of the layers, puts in the implementations that area has. One
// instance per role, so a missing feature is reported once. Main thread only.
struct AppContext {
    // Every role starts as its null object.
    AppContext();

    std::shared_ptr<AdaptiveSetupControl> adaptiveSetup;
    std::shared_ptr<AssistantChatControl> assistantChat;
    std::shared_ptr<AskBarControl> askBar;
    std::shared_ptr<AssistantPromptBuilding> assistantPromptBuilding;
    std::shared_ptr<AssistantToolsControl> assistantTools;
    std::shared_ptr<ChannelSubscriptionsControl> channelSubscriptions;
    std::shared_ptr<CrashReporting> crashReporting;
    std::shared_ptr<DictationControl> dictation;
    std::shared_ptr<FastSpeechControl> fastSpeech;
    std::shared_ptr<HelpWindowControl> helpWindow;
    std::shared_ptr<LibraryEditingControl> libraryEditing;
    std::shared_ptr<LanguageModelControl> languageModel;
    std::shared_ptr<ListeningControl> listening;
    std::shared_ptr<LiveCaptionsControl> liveCaptions;
    std::shared_ptr<MediaKeyControl> mediaKeys;
    std::shared_ptr<NotesStore> notes;
    std::shared_ptr<PasteControl> paste;
    std::shared_ptr<PhoneLinkControl> phoneLink;
    std::shared_ptr<ProductHealthControl> productHealth;
    std::shared_ptr<SpeechSynthesizerControl> readAloud;
    std::shared_ptr<ResourcePressureMonitoring> pressureMonitor;
    std::shared_ptr<SourcesControl> sources;
    std::shared_ptr<SpeechServerControl> speechServer;
    std::shared_ptr<SystemAudioCaptureControl> systemAudio;
    std::shared_ptr<TechnicalRecordControl> technicalRecord;
    std::shared_ptr<TemporaryFileSweeper> temporaryFiles;
    std::shared_ptr<TextTranslationControl> textTranslation;
    std::shared_ptr<TranscriptHistory> history;
    std::shared_ptr<TranscriptionControl> transcription;
    std::shared_ptr<TranslationJobControl> translationJobs;
    std::shared_ptr<VoiceControl> voice;
    std::shared_ptr<VoiceTriggerControl> voiceTrigger;
    // Dubbing's reach into the services and translation areas.
    std::shared_ptr<DubbingTranscription> dubbingTranscription = std::make_shared<NullDubbingTranscription>();
    std::shared_ptr<DubbingMediaPreparation> dubbingMedia = std::make_shared<NullDubbingMediaPreparation>();
    std::shared_ptr<SubtitleBatchTranslation> subtitleBatchTranslation
        = std::make_shared<NullSubtitleBatchTranslation>();

    // The settings store's share of the roles.
    AppSettingsRoles settingsRoles() const { return {askBar, mediaKeys, languageModel, voice, std::nullopt}; }
};

} // namespace qm
