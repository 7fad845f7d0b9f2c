// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppContext.h"

#include "core/roles/NullAdaptiveSetupControl.h"
#include "core/roles/NullAskBarControl.h"
#include "core/roles/NullAssistantChatControl.h"
#include "core/roles/NullAssistantPromptBuilding.h"
#include "core/roles/NullAssistantToolsControl.h"
#include "core/roles/NullChannelSubscriptionsControl.h"
#include "core/roles/NullCrashReporting.h"
#include "core/roles/NullDictationControl.h"
#include "core/roles/NullFastSpeechControl.h"
#include "core/roles/NullHelpWindowControl.h"
#include "core/roles/NullLanguageModelControl.h"
#include "core/roles/NullLibraryEditingControl.h"
#include "core/roles/NullListeningControl.h"
#include "core/roles/NullLiveCaptionsControl.h"
#include "core/roles/NullMediaKeyControl.h"
#include "core/roles/NullNotesStore.h"
#include "core/roles/NullPasteControl.h"
#include "core/roles/NullPhoneLinkControl.h"
#include "core/roles/NullProductHealthControl.h"
#include "core/roles/NullResourcePressureMonitoring.h"
#include "core/roles/NullSourcesControl.h"
#include "core/roles/NullSpeechServerControl.h"
#include "core/roles/NullSpeechSynthesizerControl.h"
#include "core/roles/NullSystemAudioCaptureControl.h"
#include "core/roles/NullTechnicalRecordControl.h"
#include "core/roles/NullTemporaryFileSweeper.h"
#include "core/roles/NullTranscriptHistory.h"
#include "core/roles/NullTranscriptionControl.h"
#include "core/roles/NullTranslationJobControl.h"
#include "core/roles/NullTextTranslationControl.h"
#include "core/roles/NullVoiceControl.h"
#include "core/roles/NullVoiceTriggerControl.h"

namespace qm {

AppContext::AppContext()
    : adaptiveSetup(std::make_shared<NullAdaptiveSetupControl>()),
      assistantChat(std::make_shared<NullAssistantChatControl>()),
      askBar(std::make_shared<NullAskBarControl>()),
      assistantPromptBuilding(std::make_shared<NullAssistantPromptBuilding>()),
      assistantTools(std::make_shared<NullAssistantToolsControl>()),
      channelSubscriptions(std::make_shared<NullChannelSubscriptionsControl>()),
      crashReporting(std::make_shared<NullCrashReporting>()),
      dictation(std::make_shared<NullDictationControl>()),
      fastSpeech(std::make_shared<NullFastSpeechControl>()),
      helpWindow(std::make_shared<NullHelpWindowControl>()),
      libraryEditing(std::make_shared<NullLibraryEditingControl>()),
      languageModel(std::make_shared<NullLanguageModelControl>()),
      listening(std::make_shared<NullListeningControl>()),
      liveCaptions(std::make_shared<NullLiveCaptionsControl>()),
      mediaKeys(std::make_shared<NullMediaKeyControl>()),
      notes(std::make_shared<NullNotesStore>()),
      paste(std::make_shared<NullPasteControl>()),
      phoneLink(std::make_shared<NullPhoneLinkControl>()),
      productHealth(std::make_shared<NullProductHealthControl>()),
      readAloud(std::make_shared<NullSpeechSynthesizerControl>()),
      pressureMonitor(std::make_shared<NullResourcePressureMonitoring>()),
      sources(std::make_shared<NullSourcesControl>()),
      speechServer(std::make_shared<NullSpeechServerControl>()),
      systemAudio(std::make_shared<NullSystemAudioCaptureControl>()),
      technicalRecord(std::make_shared<NullTechnicalRecordControl>()),
      temporaryFiles(std::make_shared<NullTemporaryFileSweeper>()),
      textTranslation(std::make_shared<NullTextTranslationControl>()),
      history(std::make_shared<NullTranscriptHistory>()),
      transcription(std::make_shared<NullTranscriptionControl>()),
      translationJobs(std::make_shared<NullTranslationJobControl>()),
      voice(std::make_shared<NullVoiceControl>()),
      voiceTrigger(std::make_shared<NullVoiceTriggerControl>())
{
}

} // namespace qm
