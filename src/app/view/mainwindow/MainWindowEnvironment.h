// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace qm {

class AdaptiveSetupStatus;
class AssistantChatControl;
class AssistantModelInventory;
class ChannelBatchController;
class ChannelSubscriptionsControl;
class Clock;
class DictationControl;
class HistoryStore;
class JobTranscriber;
class LibraryEditingControl;
class LibraryEditingState;
class ListeningControl;
class LiveCaptionsControl;
class MediaFileChooser;
class ModelDownloadCenter;
class ProductHealthControl;
class QwenSpeechSidecarManager;
class SemanticSearch;
class SpeechSynthesizerControl;
class SupertonicTTS;
class SystemAudioCaptureController;
class TranscriptionJobs;
class TranscriptionStatus;
class TranslationJobControl;
class UserDefaults;
class VideoDownloadController;
class WhisperModelLoader;

// Everything the main window observes and calls: the built controllers
// directly, the others through their roles (a null object until the
// subsystem behind it is part of the build). The application's wiring fills
// it with the shared instances; tests fill it with their own. Every object
// outlives the window model. Main thread only.
struct MainWindowEnvironment {
    TranscriptionStatus* transcription = nullptr;
    TranscriptionJobs* transcriptionJobs = nullptr; // the cancels of running jobs
    WhisperModelLoader* whisperModels = nullptr;    // none: the settings cannot prepare the model
    HistoryStore* history = nullptr;
    SemanticSearch* search = nullptr;               // none: the library matches words only
    LibraryEditingState* editingState = nullptr;    // none: an open edit is not shared
    VideoDownloadController* videoDownload = nullptr;
    SystemAudioCaptureController* systemAudio = nullptr;
    ModelDownloadCenter* modelDownloads = nullptr;
    SupertonicTTS* supertonic = nullptr;              // none: the local voice stays idle
    QwenSpeechSidecarManager* speechServer = nullptr; // none: the speech server was never requested
    ChannelBatchController* channelBatch = nullptr;
    AdaptiveSetupStatus* adaptiveSetup = nullptr;
    MediaFileChooser* fileChooser = nullptr;
    UserDefaults* defaults = nullptr;
    Clock* clock = nullptr;

    std::shared_ptr<DictationControl> dictation;
    std::shared_ptr<ListeningControl> listening;
    std::shared_ptr<LiveCaptionsControl> liveCaptions;
    std::shared_ptr<TranslationJobControl> translationJobs;
    std::shared_ptr<ChannelSubscriptionsControl> channelSubscriptions;
    std::shared_ptr<AssistantChatControl> assistant;
    std::shared_ptr<LibraryEditingControl> libraryEditing;
    std::shared_ptr<AssistantModelInventory> modelInventory;
    std::shared_ptr<ProductHealthControl> productHealth;
    std::shared_ptr<SpeechSynthesizerControl> readAloud; // none: nothing is read aloud
    // Runs the window's file and link jobs and their subtitles.
    std::shared_ptr<JobTranscriber> transcriber;
};

} // namespace qm
