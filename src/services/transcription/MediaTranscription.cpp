// SPDX-License-Identifier: GPL-3.0-or-later
// The file entry: readiness, media preparation, engine choice and fallback,
// and the pieces every engine run shares (job, notes, endings).
#include "services/transcription/MediaTranscription.h"

#include "base/CancellationError.h"
#include "core/CausedFailure.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/roles/SpeechFallbackReason.h"
#include "core/settings/SettingsKeys.h"
#include "platform/media/MediaDecodeError.h"
#include "platform/media/MediaFileSource.h"
#include "services/transcription/AutoExport.h"
#include "services/transcription/FileRunErrorText.h"
#include "services/transcription/FileTranscriptionService.h"
#include "services/transcription/MediaPathReach.h"
#include "services/transcription/ProgressNoteRelay.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionNotes.h"
#include "services/transcription/TranscriptionResults.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/transcription/WhisperModelHost.h"
#include "speech/gigaam/GigaAMMultilingualMode.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/voice/SpeechLanguages.h"
#include "speech/whisper/WhisperEngineBackend.h"

namespace qm {

namespace {

const auto whisperEngineName = u"Whisper"_qs;

QString text(const QString& key)
{
    return localizedFromDefaults(key);
}

} // namespace

std::optional<GigaAMMultilingualMode> MediaTranscription::MultilingualCheck::availableMode() const
{
    if (mode == GigaAMMultilingualMode::maximum600M && maximumAvailable)
        return mode;
    if (mode == GigaAMMultilingualMode::compact220M && compactAvailable)
        return mode;
    return std::nullopt;
}

MediaTranscription::MediaTranscription(FileTranscriptionService& service, FileTranscriptionEngines& engines,
                                       MediaJobRequest request, std::stop_token token)
    : m_service(service)
    , m_engines(engines)
    , m_request(std::move(request))
    , m_callerToken(std::move(token))
    , m_title(m_request.resolvedTitle())
{
}

bool MediaTranscription::run()
{
    const MultilingualCheck check = checkMultilingual();
    if (refusedBeforeMedia(check))
        return false;
    if (!prepareMedia())
        return false;
    // From here every ending removes the converted copy, exactly once.
    bool result = false;
    try {
        result = runChosenEngine(check);
    } catch (const CancellationError&) {
        // Stopped while a check before the run waited.
        m_cancelled = true;
        setProgressNote(text(u"Cancelled"_qs));
        if (m_openJob)
            endJob(m_openJob);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        update([&](TranscriptionState& s) {
            s.setFailure(formatPlaceholders(text(u"Failed: %@"_qs), {failureText(failure)}), failureCauseOf(failure));
        });
        if (m_openJob)
            endJob(m_openJob);
    }
    m_forwardStop.reset();
    m_prepared.cleanup();
    return result;
}

LanguageChoice MediaTranscription::language() const
{
    return languageChoiceFromRaw(SettingsKeys::languageRaw.read()).value_or(LanguageChoice::auto_);
}

TranscriptionEngineKind MediaTranscription::engineKind() const
{
    return transcriptionEngineKindFromRaw(SettingsKeys::transcriptionEngineRaw.read())
        .value_or(TranscriptionEngineKind::whisper);
}

bool MediaTranscription::whisperFamilyCanRun() const
{
    WhisperModelHost& models = m_service.whisperModels();
    if (!models.engineAvailable())
        return false;
    // Until a Whisper model is on disk the system engine takes its place, as
    // where the engine cannot run at all: a user who has not downloaded one
    // keeps transcribing English.
    const TranscriptionState state = m_service.status().state();
    return models.whisper() || state.isLoadingModel || models.modelIsInstalled(state.currentModel);
}

MediaTranscription::MultilingualCheck MediaTranscription::checkMultilingual()
{
    MultilingualCheck check;
    check.mode = gigaAMMultilingualModeFromRaw(SettingsKeys::gigaAMMultilingualModeRaw.read());
    if (!check.mode || !isGigaAMLanguage(language()))
        return check;
    if (*check.mode == GigaAMMultilingualMode::maximum600M) {
        if (m_engines.physicalMemoryBytes() >= maximumModelMemoryBytes)
            check.maximumAvailable = m_engines.gigaAMInstalled(check.mode);
        return check;
    }
    check.compactAvailable = m_engines.gigaAMInstalled(check.mode);
    return check;
}

bool MediaTranscription::refusedBeforeMedia(const MultilingualCheck& check)
{
    // Where the Whisper-family engine cannot run, or has no model yet, the
    // system engine takes its place, so nothing is refused for a missing model.
    if (!whisperFamilyCanRun())
        return false;
    const bool refused = !m_service.whisperModels().whisper() && !m_service.status().state().isLoadingModel
                         && engineKind() == TranscriptionEngineKind::whisper && !check.availableMode();
    if (!refused)
        return false;
    const QString note = engineNotReadyMessage(m_service.status().state());
    // The engine's note may hold the words its model download failed with
    // (the network, the host's refusal): read here, where they become this
    // run's failure.
    const std::optional<FailureCause> cause = causedFailureOfWords(note).cause;
    update([&](TranscriptionState& s) { s.setFailure(note, cause); });
    return true;
}

bool MediaTranscription::prepareMedia()
{
    setProgressNote(text(u"Checking media…"_qs));
    // Said before the preparer, which could only call such a file gone.
    if (const auto reason = unreachableMediaPathReason(m_request.mediaPath)) {
        failPreparation(*reason, std::nullopt);
        return false;
    }
    try {
        m_prepared = m_engines.prepareMedia(m_request.mediaPath, m_callerToken, noteRelay());
        holdPreparedFile();
        return true;
    } catch (const CancellationError&) {
        setProgressNote(text(u"Cancelled"_qs));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        failPreparation(failureText(failure), failureCauseOf(failure));
    }
    return false;
}

void MediaTranscription::failPreparation(const QString& description, std::optional<FailureCause> cause)
{
    update([&](TranscriptionState& s) {
        s.setFailure(formatPlaceholders(text(u"Can't read this media: %@"_qs), {description}), cause);
    });
}

bool MediaTranscription::runChosenEngine(const MultilingualCheck& check)
{
    const TranscriptionEngineKind kind = engineKind();
    std::optional<MLXAudioModelHandle> serverModel;
    bool russianAvailable = false;
    if (kind == TranscriptionEngineKind::qwen3asr)
        serverModel = m_engines.readySpeechModel(m_callerToken);
    if (kind == TranscriptionEngineKind::gigaamV3)
        russianAvailable = m_engines.gigaAMInstalled(std::nullopt);
    throwIfCancelled(m_callerToken);

    switch (kind) {
    case TranscriptionEngineKind::whisper:
        if (const auto mode = check.availableMode(); mode && isGigaAMLanguage(language()))
            return afterMultilingualGigaAM(runGigaAM(mode, languageCode(language())));
        return runFallbackEngine();
    case TranscriptionEngineKind::gigaamV3:
        if (russianAvailable)
            return runGigaAM(std::nullopt, u"ru"_qs);
        showReasonNote(SpeechFallbackReason::engineFailed(
                           text(u"The selected speech recognition pack is not installed. Install it in Settings."_qs)),
                       whisperEngineName);
        return runFallbackEngine();
    case TranscriptionEngineKind::nemotron35:
        if (const RunAnswer answer = runStreaming())
            return *answer;
        showEngineNote(u"Nemotron"_qs, std::nullopt);
        return runFallbackEngine();
    case TranscriptionEngineKind::appleSpeech:
        // The system engine ships with the application here.
        return runSystemSpeech(false);
    case TranscriptionEngineKind::qwen3asr:
        if (!SettingsKeys::qwenSpeechPackEnabled.read()) {
            showReasonNote(SpeechFallbackReason::qwenPackOff(), whisperEngineName);
            return runFallbackEngine();
        }
        if (!serverModel) {
            showReasonNote(SpeechFallbackReason::qwenASRNotReady(), whisperEngineName);
            return runFallbackEngine();
        }
        if (const RunAnswer answer = runServer(*serverModel))
            return *answer;
        return runFallbackEngine();
    }
    return runFallbackEngine();
}

bool MediaTranscription::afterMultilingualGigaAM(bool saved)
{
    // A cancellation is final, and so are silence, a transcript that could
    // not be saved and a file that changed while it was read.
    if (saved || m_cancelled || m_saveFailed || m_fileChanged || m_service.status().state().lastJobFoundNoSpeech)
        return saved;
    showEngineNote(u"GigaAM Multilingual"_qs, std::nullopt);
    update([](TranscriptionState& s) { s.lastJobFailed = false; });
    return runFallbackEngine();
}

bool MediaTranscription::runFallbackEngine()
{
    if (whisperFamilyCanRun())
        return runWhisperEngine();
    const QString reason = m_service.whisperModels().engineAvailable()
                               ? text(u"No Whisper speech model is installed yet."_qs)
                               : text(u"This speech engine is not available on this platform."_qs);
    showReasonNote(SpeechFallbackReason::engineFailed(reason), AppleSpeechEngine::displayName());
    return runSystemSpeech(true);
}

// --- shared pieces of the runs --------------------------------------------------

MediaTranscription::JobHandle MediaTranscription::openJob(const QString& note)
{
    const JobHandle job = m_service.jobs().begin(TranscriptionJob::Kind::file);
    m_openJob = job;
    m_forwardStop.reset();
    m_forwardStop.emplace(m_callerToken, std::function<void()>([job] { job->requestCancel(); }));
    update([&](TranscriptionState& s) {
        s.lastSourceName = m_title;
        s.progressNote = note;
    });
    return job;
}

std::optional<std::vector<float>> MediaTranscription::loadSamples(const JobHandle& job)
{
    setProgressNote(text(u"Loading audio…"_qs));
    try {
        return m_engines.loadSamples(m_prepared.url);
    } catch (...) {
        failedAudioLoad(job, std::current_exception());
        return std::nullopt;
    }
}

bool MediaTranscription::failedAudioLoad(const JobHandle& job, const std::exception_ptr& failure)
{
    m_fileChanged = m_fileChanged || isChangedWhileRead(failure);
    const QString note = formatPlaceholders(text(u"Failed to load audio: %@"_qs), {failureText(failure)});
    const std::optional<FailureCause> cause = failureCauseOf(failure);
    update([&](TranscriptionState& s) { s.setFailure(note, cause); });
    endJob(job);
    return false;
}

void MediaTranscription::holdPreparedFile()
{
    try {
        m_readFile = std::make_shared<const MediaFileSource>(m_prepared.url);
    } catch (const MediaDecodeError&) {
        // Not openable: the engine that reads it says why.
        m_readFile.reset();
    }
}

bool MediaTranscription::changedFileEnding(const JobHandle& job)
{
    m_fileChanged = true;
    const QString note = formatPlaceholders(text(u"Failed: %@"_qs), {text(u"the file changed while it was read"_qs)});
    update([&](TranscriptionState& s) { s.setFailure(note, std::nullopt); });
    endJob(job);
    return false;
}

bool MediaTranscription::saveEnding(const JobHandle& job, const PublishedResult& result, const QString& closingNote)
{
    if (job->isCancelled())
        return cancelledEnding(job);
    if (m_readFile && m_readFile->changedSinceOpening())
        return changedFileEnding(job);
    m_service.results().publishResult(result, m_request.mediaPath);
    const TranscriptionResults::Saved saved = m_service.results().saveToHistory(
        result, m_request.sourceKind(), m_title, m_request.publishSavedID, m_request.folderID, m_request.folderName,
        m_request.videoMetadata, m_request.keptAudioPath());
    autoExport(result.text, result.segments, m_title, AutoExportOptions::fromSettings());
    // A failed save has already shown why; it is the job's answer, and no
    // other engine runs after it.
    m_saveFailed = !saved.saved;
    if (saved.saved)
        setProgressNote(saved.readableCopyFailed ? withReadableCopyWarning(closingNote) : closingNote);
    endJob(job);
    return saved.saved;
}

QString MediaTranscription::withReadableCopyWarning(const QString& closingNote)
{
    return closingNote + u" · ⚠️ "_qs + text(u"the readable copy in Documents could not be written"_qs);
}

bool MediaTranscription::cancelledEnding(const JobHandle& job)
{
    m_cancelled = true;
    setProgressNote(text(u"Cancelled"_qs));
    endJob(job);
    return false;
}

bool MediaTranscription::noSpeechEnding(const JobHandle& job, const QString& note)
{
    update([&](TranscriptionState& s) {
        s.progressNote = note;
        s.lastJobFoundNoSpeech = true;
    });
    endJob(job);
    return false;
}

void MediaTranscription::endJob(const JobHandle& job)
{
    m_forwardStop.reset();
    m_openJob.reset();
    m_service.jobs().end(job);
}

std::vector<DiarSpan> MediaTranscription::detectSpeakers(const JobHandle& job, QString& closingNote)
{
    if (!SettingsKeys::enableDiarization.read())
        return {};
    setProgressNote(text(u"Detecting speakers…"_qs));
    std::vector<DiarSpan> turns = m_engines.diarize(m_prepared.url, SettingsKeys::diarMethod.read(), job->token());
    if (turns.empty()) {
        if (const auto error = m_engines.diarizationError(); error && !error->isEmpty())
            closingNote = text(u"Done"_qs) + u" · ⚠️ "_qs
                          + formatPlaceholders(text(u"speaker detection failed: %@"_qs), {*error});
    }
    return turns;
}

// --- notes ------------------------------------------------------------------------

void MediaTranscription::showReasonNote(const SpeechFallbackReason& reason, const QString& engineTakingOver)
{
    if (SettingsKeys::developerMode.read()) {
        setProgressNote(formatPlaceholders(text(u"%@ Using %@…"_qs), {reason.message(), engineTakingOver}));
        return;
    }
    setProgressNote(formatPlaceholders(text(u"%@ Using the fallback engine…"_qs), {reason.message()}));
}

void MediaTranscription::showEngineNote(const QString& engineName, const std::optional<QString>& error)
{
    setProgressNote(fallbackEngineNote(engineName, error));
}

void MediaTranscription::setProgressNote(const QString& note)
{
    m_service.status().setProgressNote(note);
}

FileTranscriptionEngines::Progress MediaTranscription::noteRelay() const
{
    std::weak_ptr<TranscriptionStatus> status = m_service.status().weak();
    return [status](const QString& note) { postProgressNote(status, note); };
}

} // namespace qm
