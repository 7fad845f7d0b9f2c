// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/RequiredCollaborator.h"

#include <functional>
#include <memory>

namespace qm {

class AdaptiveSetupControl;
class AdaptiveSetupController;
class AppSettings;
class AppleTranslator;
class ApplicationPackage;
class AssistantChatControl;
class AssistantModelInventory;
class AssistantStore;
class AssistantToolsControl;
class ChannelBatchController;
class ChannelSubscriptionsControl;
class Clock;
class MLXAudioClient;
class MLXEngine;
class MeetingBriefControl;
class MenuBarNotifications;
class DictationControl;
class DictationTray;
class HistoryStore;
class LibraryEditingControl;
class LibraryEditingState;
class ListeningControl;
class ListeningSessionController;
class LiveCaptionsControl;
class LocalResourceCoordinator;
class MediaFileChooser;
class ModelDownloadCenter;
class DiarizationService;
class NemotronStreamEngine;
class ParakeetEngine;
class PhoneLinkControl;
class ProductHealth;
class ProductHealthControl;
class HelpWindowControl;
class QwenSpeechPackLookup;
class QwenSpeechSidecarManager;
class RegionalModelCatalog;
class ResearchStore;
class SourcesControl;
class SemanticSearch;
class SentenceEmbeddingPacks;
class SpeakerPreparation;
class SpeechSynthesizerControl;
class SupertonicTTS;
class SystemAudioCaptureController;
class TechnicalRecordControl;
class TranscriptionControl;
class TranscriptionJobs;
class TranscriptionStatus;
class TranscriptWriter;
class TranslationJobControl;
class TranslationJobController;
class UpdaterService;
class UserDefaults;
class VideoDownloadController;
class VoiceControl;
class VoiceTriggerControl;
class VoiceTriggerController;
class Appearance;
class WorkPool;

namespace UsageTelemetry {
class FailureBox;
}

// Everything the main window and its sections observe and call: the areas'
// objects directly, the others through their roles (a null object until the
// subsystem behind it is part of the build). The application's wiring fills
// it from the areas' modules and the roles; tests fill it with their own. A
// section takes what it works with from here and nowhere else. Every object
// outlives the window model. Main thread only.
struct MainWindowEnvironment {
    const Appearance* appearance = nullptr;         // the file dialogs' colours; none: Qt's own
    TranscriptionStatus* transcription = nullptr;
    TranscriptionJobs* transcriptionJobs = nullptr; // the cancels of running jobs
    HistoryStore* history = nullptr;
    SemanticSearch* search = nullptr;               // none: the library matches words only
    SentenceEmbeddingPacks* embeddingPacks = nullptr; // none: the models pane offers no search by meaning
    LibraryEditingState* editingState = nullptr;    // none: an open edit is not shared
    VideoDownloadController* videoDownload = nullptr;
    SystemAudioCaptureController* systemAudio = nullptr;
    ModelDownloadCenter* modelDownloads = nullptr;
    ResearchStore* research = nullptr;              // none: the home screen shows no research
    const RegionalModelCatalog* catalog = nullptr;    // the models pane's engine facts
    SupertonicTTS* supertonic = nullptr;              // none: the local voice stays idle
    MLXEngine* languageModel = nullptr;               // none: the language model cannot be prepared
    MeetingBriefControl* meetingBrief = nullptr;      // none: the library's brief sheet is a placeholder
    NemotronStreamEngine* nemotron = nullptr;         // none: the models pane prepares and reads no live engine
    ParakeetEngine* fastSpeech = nullptr;             // none: the panes install and offer no fast speech engine
    DiarizationService* diarization = nullptr;        // none: the panes offer no speaker models or detection
    QwenSpeechPackLookup* speechPacks = nullptr;      // none: the models pane downloads no speech pack
    QwenSpeechSidecarManager* speechServer = nullptr; // none: the speech server was never requested
    ChannelBatchController* channelBatch = nullptr;
    std::shared_ptr<AdaptiveSetupControl> adaptiveSetup; // none: no inventory check; the setup never decides a lamp
    MediaFileChooser* fileChooser = nullptr;
    UserDefaults* defaults = nullptr; // required: see requiredDefaults()
    Clock* clock = nullptr;           // required: see requiredClock()
    const ApplicationPackage* package = nullptr;          // the sidebar's version line
    AppSettings* settings = nullptr;                      // none: the models pane reads no settings
    AdaptiveSetupController* adaptiveController = nullptr; // none: the models pane shows no setup
    LocalResourceCoordinator* resources = nullptr;        // none: the activity center reads no resource snapshots
    UpdaterService* updater = nullptr;                    // none: the About pane offers no update check
    // The pool the window's and the settings' long work runs on (a folder
    // walk, a listing, a pane's reads, a model load), owned by what outlives
    // the window; each view passes itself as the owner of what it starts.
    // Required by the views that start such work.
    WorkPool* work = nullptr;
    // Where the tray item and the other panes ask for a section, and the
    // window asks for a settings pane itself; none: no such request arrives.
    MenuBarNotifications* notifications = nullptr;
    // The failure code a job's service leaves for the job's telemetry; none:
    // a failed job counts under the window's own code.
    UsageTelemetry::FailureBox* failures = nullptr;

    // The areas' objects behind some of the roles below, for what a section
    // does with more than the role carries; the application's wiring takes
    // them from the modules that hold them.
    // Required by the translate section and the translation settings pane
    // (see requiredTranslationJobs()); without it the library shows no
    // Translate menu.
    TranslationJobController* translationJobController = nullptr;
    AssistantStore* assistantStore = nullptr;          // none: home keeps its placeholder
    ProductHealth* health = nullptr;                   // none: the settings have no Help & Feedback pane
    ListeningSessionController* listeningSession = nullptr; // none: home shows no Listen failure, clears no transcript
    VoiceTriggerController* voiceTriggerController = nullptr; // none: no wake word to switch or to borrow the microphone from
    DictationTray* dictationTray = nullptr;            // none: the record pane lists no last dictations
    AppleTranslator* systemTranslator = nullptr;       // none: the quick text never asks the system translator

    std::shared_ptr<DictationControl> dictation;
    std::shared_ptr<ListeningControl> listening;
    std::shared_ptr<LiveCaptionsControl> liveCaptions;
    std::shared_ptr<TranslationJobControl> translationJobs;
    std::shared_ptr<ChannelSubscriptionsControl> channelSubscriptions;
    std::shared_ptr<AssistantChatControl> assistant;
    std::shared_ptr<LibraryEditingControl> libraryEditing;
    std::shared_ptr<AssistantModelInventory> modelInventory;
    std::shared_ptr<ProductHealthControl> productHealth;
    std::shared_ptr<HelpWindowControl> helpWindow;
    std::shared_ptr<SourcesControl> sources;               // none: the watched folder never runs
    std::shared_ptr<TechnicalRecordControl> technicalRecord; // none: the record reads empty
    std::shared_ptr<SpeechSynthesizerControl> readAloud; // none: nothing is read aloud
    std::shared_ptr<PhoneLinkControl> phoneLink;
    std::shared_ptr<VoiceControl> voice;
    // The readable mirror's writer behind the library's "Show in Folder".
    std::shared_ptr<TranscriptWriter> transcriptWriter;
    // The speaker detection's preparation the job setup sheet cancels.
    std::shared_ptr<SpeakerPreparation> speakers;
    // The transcription service: runs the window's file and link jobs and
    // their subtitles, and prepares the model the settings choose (none: the
    // settings cannot prepare it).
    std::shared_ptr<TranscriptionControl> transcriber;
    std::shared_ptr<VoiceTriggerControl> voiceTrigger;     // the wake word the Listen & Ask pane switches
    std::shared_ptr<AssistantToolsControl> assistantTools; // the action log the Listen & Ask pane sums up
    // The local speech server's client (none: the Listen & Ask pane probes nothing).
    std::function<const MLXAudioClient&()> speechServerClient;

    // The settings and the clock every view reads; a window made without
    // them is a wiring fault, named here, not a switch to the process's own.
    UserDefaults& requiredDefaults() const { return requiredCollaborator(defaults, "The main window", "settings"); }
    Clock& requiredClock() const { return requiredCollaborator(clock, "The main window", "clock"); }
    // The one controller of translation jobs, which the translate section and
    // the translation settings pane work over.
    TranslationJobController& requiredTranslationJobs() const
    {
        return requiredCollaborator(translationJobController, "The main window", "translation job controller");
    }
};

} // namespace qm
