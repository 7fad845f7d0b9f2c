// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide accessors the composition roots still call, one list per
// root, each row with why. A root is where such an object is handed in; the
// list says which ones it still takes from the process instead of from the
// module that should own it, so that each one is seen and none is added
// unnoticed. Remove a row when its call goes.
#include "layering/RootAccessors.h"

#include <iterator>

namespace qm::test {
namespace {

// The root check in SharedAccessTest.cpp compares both strings of a row exactly, so a row allows
// one accessor in one file: UserDefaults::standard listed for src/link/LinkObjects.cpp does not
// allow it in src/link/LinkWiring.cpp. One row covers every call of that accessor in its file,
// however many there are. An enclosing class stays in the name, as in
// UsageTelemetry::FailureBox::shared, while a leading qm:: is left off. FileUserDefaults::standard
// and UserDefaults::standard are different names, so main.cpp needs a row for each. The path must
// be one that isCompositionRoot accepts; otherwise the check skips that file and reports the row
// as no longer called.
const RootAccessor rows[] = {
    // src/app/application/AppObjects.cpp
    {"src/app/application/AppObjects.cpp", "ApplicationPackage::shared", "the bundle's one description of itself, lent to the window"},
    {"src/app/application/AppObjects.cpp", "AppSettings::shared", "the settings object the views bind to, one per process"},
    {"src/app/application/AppObjects.cpp", "Appearance::shared", "the window's one appearance, lent to the views and dialogs"},
    {"src/app/application/AppObjects.cpp", "AdaptiveSetupController::shared",
     "the setup controller the services' wiring makes; read here until the services module carries it"},

    // src/app/application/LanterwickApp.cpp
    {"src/app/application/LanterwickApp.cpp", "UserDefaults::standard",
     "the process's settings file for the application's own objects, when a test hands in none"},
    {"src/app/application/LanterwickApp.cpp", "Appearance::shared", "the dialog that saves an answer draws in the window's appearance"},
    {"src/app/application/LanterwickApp.cpp", "PositionLocator::shared", "the Ask bar's surroundings read where the listener is in a tracked text"},
    {"src/app/application/LanterwickApp.cpp", "ModelDownloadCenter::shared",
     "the Ask bar's surroundings read the downloads; the models module does not reach this call yet"},
    {"src/app/application/LanterwickApp.cpp", "MenuBarNotifications::shared", "the menu bar controller listens to the one notification hub"},
    {"src/app/application/LanterwickApp.cpp", "VideoDownloadController::shared",
     "the assistant's tools start link downloads through the one controller, which no module holds yet"},
    {"src/app/application/LanterwickApp.cpp", "Clock::system", "the wall clock the assistant's tools date their work by"},

    // src/app/application/MainWindowWiring.cpp
    {"src/app/application/MainWindowWiring.cpp", "TranscriptionService::shared", "the window's transcription, until the services module reaches it"},
    {"src/app/application/MainWindowWiring.cpp", "VideoDownloadController::shared", "the window's link downloads, one controller per process"},
    {"src/app/application/MainWindowWiring.cpp", "SystemAudioCaptureController::shared", "the one capture of the computer's audio"},
    {"src/app/application/MainWindowWiring.cpp", "QwenSpeechSidecarManager::shared", "the one speech server process the window reports on"},
    {"src/app/application/MainWindowWiring.cpp", "UserDefaults::standard", "the process's settings file, handed to the window's environment"},
    {"src/app/application/MainWindowWiring.cpp", "Clock::system", "the wall clock, handed to the window's environment"},
    {"src/app/application/MainWindowWiring.cpp", "MenuBarNotifications::shared", "the window answers the menu bar's requests through the one hub"},
    {"src/app/application/MainWindowWiring.cpp", "UsageTelemetry::FailureBox::shared",
     "the failure slot the media wiring fills and the window's link flows read back"},
    {"src/app/application/MainWindowWiring.cpp", "TranscriptWriter::shared", "the one writer of transcripts to the history folder"},

    // src/app/application/main.cpp
    {"src/app/application/main.cpp", "CrashReporter::shared", "installed first, before any root exists, so that a fault at start-up leaves a trace"},
    {"src/app/application/main.cpp", "FileUserDefaults::standard", "the notice of unsaved settings watches the settings file itself"},
    {"src/app/application/main.cpp", "UserDefaults::standard", "the settings file is flushed once at exit"},

    // src/assistant/askbar/AskBarWiring.cpp
    {"src/assistant/askbar/AskBarWiring.cpp", "MenuBarNotifications::shared",
     "the Ask bar opens the assistant and shows its off notice through the one hub"},
    {"src/assistant/askbar/AskBarWiring.cpp", "UserDefaults::standard", "the process's settings file, handed to the Ask bar"},

    // src/assistant/chat/AssistantChatWiring.cpp
    {"src/assistant/chat/AssistantChatWiring.cpp", "AssistantActionLog::shared",
     "the one log of what the assistant did, which the chat's telemetry and turns write"},

    // src/assistant/research/AssistantResearchWiring.cpp
    {"src/assistant/research/AssistantResearchWiring.cpp", "ResearchStore::shared",
     "the store the research root installs; this root takes no research module yet"},

    // src/documents/DocumentsWiring.cpp
    {"src/documents/DocumentsWiring.cpp", "TesseractTextLineRecognizer::shared",
     "the one Tesseract engine: its languages load once per process and it is never destroyed (Tesseract's own caches go first at exit)"},

    // src/health/HealthObjects.cpp
    {"src/health/HealthObjects.cpp", "Clock::system", "the wall clock, handed to the health area's objects"},

    // src/health/HealthWiring.cpp
    {"src/health/HealthWiring.cpp", "BetaTelemetry::shared", "the technical record is one per process: it alone writes its file"},
    {"src/health/HealthWiring.cpp", "UserDefaults::standard", "the process's settings file, handed to the health area's objects"},
    {"src/health/HealthWiring.cpp", "CrashReporter::shared", "installed by the entry point before any root exists"},
    {"src/health/HealthWiring.cpp", "ApplicationPackage::shared", "a report names the bundle it came from"},
    {"src/health/HealthWiring.cpp", "AdaptiveSetupController::shared",
     "a report reads the setup, which exists only once it has first run"},

    // src/library/LibraryObjects.cpp
    {"src/library/LibraryObjects.cpp", "DeviceConditions::system", "the machine's power and heat, one per machine"},

    // src/library/view/LibraryViewWiring.cpp
    {"src/library/view/LibraryViewWiring.cpp", "LibraryEditingState::shared",
     "the editing flag lives for the whole process; the context only borrows it"},

    // src/link/LinkObjects.cpp
    {"src/link/LinkObjects.cpp", "LinkClock::system", "the link's wall clock, handed to its transport and objects"},
    {"src/link/LinkObjects.cpp", "UserDefaults::standard", "the process's settings file, handed to the link's objects"},
    {"src/link/LinkObjects.cpp", "MenuBarNotifications::shared", "the link tells the menu bar through the one hub"},

    // src/llm/LlmWiring.cpp
    {"src/llm/LlmWiring.cpp", "AdaptiveSetupController::shared",
     "the installation check follows the setup's verified inventory, when there is a setup"},
    {"src/llm/LlmWiring.cpp", "UserDefaults::standard", "the process's settings file, handed to the meeting brief"},

    // src/models/ModelsObjects.cpp
    {"src/models/ModelsObjects.cpp", "ModelDownloadCenter::shared", "the one download center the models module carries"},
    {"src/models/ModelsObjects.cpp", "HttpClient::shared", "the one HTTP client the models module carries"},

    // src/research/ResearchObjects.cpp
    {"src/research/ResearchObjects.cpp", "ResearchRepository::shared", "the one repository of research on disk"},

    // src/research/ResearchWiring.cpp
    {"src/research/ResearchWiring.cpp", "Clock::system", "the wall clock, handed to the research store"},
    {"src/research/ResearchWiring.cpp", "AdaptiveSetupController::shared",
     "the process's model setup, read at each resolution; none in a build without it"},

    // src/resources/ResourcesObjects.cpp
    {"src/resources/ResourcesObjects.cpp", "Clock::system", "the wall clock, handed to the resource coordinator"},
    {"src/resources/ResourcesObjects.cpp", "SystemResourceProbe::system", "the machine's own probe, one per machine"},

    // src/services/adaptive/AdaptiveSetupWiring.cpp
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "RegionalModelCatalog::shared", "the one catalog of regional models"},
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "NemotronStreamEngine::shared", "the one streaming engine the setup prepares"},
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "TranscriptionService::shared",
     "the setup prepares and then informs the one transcription service"},
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "AppSettings::shared", "the settings the setup reads and writes"},
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "QwenSpeechPackLookup::shared", "the one lookup of installed speech packs"},
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "SupertonicTTS::shared", "the one local voice the setup prepares"},
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "QwenSpeechSidecarManager::shared",
     "the one speech server process, reached only when the setup needs it"},
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "QwenSpeechRuntimeInstaller::shared",
     "the one installer of the speech runtime, reached only when the setup needs it"},
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "ModelDownloadCenter::shared", "the one download center the setup downloads through"},
    {"src/services/adaptive/AdaptiveSetupWiring.cpp", "DiarizationService::shared", "the setup follows the one diarization service's models"},

    // src/services/capture/SystemAudioCaptureWiring.cpp
    {"src/services/capture/SystemAudioCaptureWiring.cpp", "SystemAudioCaptureController::shared",
     "the one capture of the computer's audio"},
    {"src/services/capture/SystemAudioCaptureWiring.cpp", "TranscriptionService::shared", "the capture transcribes through the one service"},

    // src/services/dictation/DictationWiring.cpp
    {"src/services/dictation/DictationWiring.cpp", "UserDefaults::standard", "the process's settings file, handed to dictation and the trigger"},
    {"src/services/dictation/DictationWiring.cpp", "SystemSounds::desktop", "the desktop's sounds, made for dictation and the trigger"},
    {"src/services/dictation/DictationWiring.cpp", "DictationTray::shared", "the one tray icon of dictation"},
    {"src/services/dictation/DictationWiring.cpp", "AppleTranslator::shared", "dictation's translation through the system's translator"},
    {"src/services/dictation/DictationWiring.cpp", "Clock::system", "the wall clock, handed to dictation"},

    // src/services/listen/ListeningWiring.cpp
    {"src/services/listen/ListeningWiring.cpp", "UserDefaults::standard", "the process's settings file, handed to Listen mode and live captions"},
    {"src/services/listen/ListeningWiring.cpp", "PositionLocator::shared", "Listen mode moves the one reading position of a tracked text"},

    // src/services/media/MediaWiring.cpp
    {"src/services/media/MediaWiring.cpp", "Clock::system", "the wall clock, handed to the downloader and the link downloads"},

    // src/services/output/OutputObjects.cpp
    {"src/services/output/OutputObjects.cpp", "HistoryStore::shared", "the output area writes into the one history"},

    // src/services/wiring/ServicesObjects.cpp
    {"src/services/wiring/ServicesObjects.cpp", "AppSettings::shared", "the settings the transcription service reads"},
    {"src/services/wiring/ServicesObjects.cpp", "Clock::system", "the wall clock, handed to the transcription service"},
    {"src/services/wiring/ServicesObjects.cpp", "TranscriptWriter::shared", "the one writer of transcripts to the history folder"},
    {"src/services/wiring/ServicesObjects.cpp", "MenuBarNotifications::shared", "the channel batch opens its results through the one hub"},
    {"src/services/wiring/ServicesObjects.cpp", "UserDefaults::standard", "the process's settings file, handed to the channel batch"},

    // src/services/wiring/ServicesWiring.cpp
    {"src/services/wiring/ServicesWiring.cpp", "UsageTelemetry::FailureBox::shared",
     "the failure slot the main window's link flows read back"},
    {"src/services/wiring/ServicesWiring.cpp", "TranscriptWriter::shared", "the history mirrors the one transcript writer's folder"},
    {"src/services/wiring/ServicesWiring.cpp", "UserDefaults::standard", "the process's settings file, handed to the followed sources"},

    // src/speech/SpeechObjects.cpp
    {"src/speech/SpeechObjects.cpp", "Clock::system", "the wall clock, handed to the speech downloads and engines"},
    {"src/speech/SpeechObjects.cpp", "UserDefaults::standard", "the process's settings file, handed to the speech engines"},
    {"src/speech/SpeechObjects.cpp", "SpeechTelemetry::shared", "the one record of the speech engines' use"},

    // src/speech/SpeechWiring.cpp
    {"src/speech/SpeechWiring.cpp", "EspeakEngine::shared", "the one eSpeak engine that reads aloud without a model"},
    {"src/speech/SpeechWiring.cpp", "UserDefaults::standard", "the process's settings file, handed to read-aloud"},
    {"src/speech/SpeechWiring.cpp", "Clock::system", "the wall clock, handed to read-aloud"},
    {"src/speech/SpeechWiring.cpp", "QuillmarshSpeechSynthesizer::shared",
     "the read-aloud router lives to the end of the process; the context only borrows it"},

    // src/speech/dubbing/DubbingWiring.cpp
    {"src/speech/dubbing/DubbingWiring.cpp", "LocalResourceCoordinator::shared", "dubbing takes its turn on the one resource coordinator"},
    {"src/speech/dubbing/DubbingWiring.cpp", "UserDefaults::standard", "the process's settings file, handed to dubbing"},

    // src/translation/TranslationWiring.cpp
    {"src/translation/TranslationWiring.cpp", "HistoryStore::shared", "a translation finds its source item, with its segments, in the one history"},
    {"src/translation/TranslationWiring.cpp", "HttpClient::shared", "the translation engines fetch through the one HTTP client"},
    {"src/translation/TranslationWiring.cpp", "Clock::system", "the wall clock, handed to the translation engines"},
    {"src/translation/TranslationWiring.cpp", "SystemResourceProbe::system", "the machine's own probe, one per machine"},
};

} // namespace

// The span borrows the table and copies nothing. The table has static storage and holds only
// pointers to string literals, so the span and the texts it leads to stay valid for the whole
// process, and a caller may keep them. The table itself is local to this source file, which makes
// this function the one way to it from outside. The root check remembers which rows it matched by
// their index in this span, so the order of the rows affects only the order in which stale ones
// are reported, not whether the check passes.
std::span<const RootAccessor> allowedRootAccessors()
{
    // Both ends come from the array itself, so the length follows the table: adding or removing a
    // row changes the span with no count to keep in step.
    return {std::begin(rows), std::end(rows)};
}

} // namespace qm::test
