// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/SampleTranscription.h"

#include "base/CancellationError.h"
#include "base/WindowEnergies.h"
#include "core/TemporaryItemPrefix.h"
#include "core/types/LiveSpeechSession.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranscriptionEngineKind.h"
#include "models/AdaptiveSetupInventory.h"
#include "services/transcription/BuiltSegment.h"
#include "services/transcription/FileRunErrorText.h"
#include "services/transcription/GigaAMRecognizer.h"
#include "services/transcription/HistoryAdmission.h"
#include "services/transcription/LiveSampleWAV.h"
#include "services/transcription/SampleSpeechEngines.h"
#include "services/transcription/TranscriptResultText.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionNotes.h"
#include "services/transcription/TranscriptionResults.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/transcription/WhisperLeasedRun.h"
#include "services/transcription/WhisperModelHost.h"
#include "speech/LocalInferenceSerialLane.h"
#include "speech/system/AppleSpeechEngine.h"
#include "core/roles/SpeechFallbackReason.h"
#include "speech/voice/SpeechLanguages.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/WhisperEngine.h"

namespace qm {

namespace {

// Turns one buffer of recorded samples into text by trying speech engines in turn. The run settles
// the language, drops silent buffers and opens a job, then picks a first engine from the settings.
// An engine step that gives back no value passes the samples on to the next engine, while one that
// gives back a string, even an empty one, ends the call. Text that is found is published before
// the closing note is written. The stop token is read again after an engine returns, so a late
// answer is dropped instead of published.
constexpr double sampleRate = 16000;
// The share of speech-like windows below which a buffer counts as silence.
constexpr double speechActivityGate = 0.04;

// The system engine's own error carries its message as a QString, so it is looked for first. The
// pointer form of the cast gives null for other errors, whose what() is then read as UTF-8.
QString describe(const std::exception& error)
{
    if (const auto* engine = dynamic_cast<const AppleSpeechEngine::EngineError*>(&error))
        return engine->message();
    return QString::fromUtf8(error.what());
}

} // namespace

// The job is null for a quiet call, which never began one, and then there is nothing to end.
SampleTranscription::JobEnd::~JobEnd()
{
    if (job)
        jobs.end(job);
}

SampleTranscription::SampleTranscription(Parts parts, Request request, std::stop_token stop)
    : m_parts(parts), m_request(std::move(request)), m_stop(std::move(stop))
{
}

QString SampleTranscription::run()
{
    // A stop that came before the call started leaves here by exception, before a note is posted
    // or a job is begun.
    throwIfCancelled(m_stop);
    const std::optional<LanguageChoice> setting = languageChoiceFromRaw(SettingsKeys::languageRaw.read());
    // The request's language wins over the setting, and automatic choice stands in when the stored
    // value can't be read. A request for Russian with the setting on automatic therefore runs as
    // Russian.
    m_language = m_request.language.value_or(setting.value_or(LanguageChoice::auto_));

    TranscriptionStatus& status = m_parts.status;
    // The comparison is strict: 3 speech-like windows in 100 give 0.03 and count as silence, while
    // a share of exactly 0.04 goes on to the engines. It comes before the job is begun, so a
    // silent buffer never shows up as one.
    if (windowEnergies(m_request.samples, sampleRate) < speechActivityGate) {
        if (!m_request.quiet)
            status.setProgressNote(localized(u"Silence — nothing to transcribe"_qs));
        return {};
    }
    // Declared empty and ahead of dispatch, so that its destructor runs after the engines are
    // done, whether the call returns or throws. A quiet call leaves the pointer null.
    JobEnd end{m_parts.jobs, nullptr};
    if (!m_request.quiet) {
        end.job = m_parts.jobs.begin(TranscriptionJob::Kind::samples);
        status.setProgressNote(formatPlaceholders(localized(u"Transcribing %@…"_qs), {m_request.sourceName}));
        status.change([&](TranscriptionState& s) { s.lastSourceName = m_request.sourceName; });
    }
    return dispatch();
}

// Runs the chosen engine first and returns its text if it settled the call. Each route that gives
// back no value drops through to the fallback chain at the end, so the chain is also the plain
// path for routes without a step of their own here.
QString SampleTranscription::dispatch()
{
    std::optional<MLXAudioModelHandle> handle;
    std::optional<QString> reason;
    // Both arguments are filled by the decision: the handle only when the server model is ready,
    // the reason only when the engine the user selected can't be used and another takes its place.
    const Route route = decideRoute(handle, reason);
    if (route == Route::nemotron) {
        if (const auto text = runStreaming())
            return *text;
    } else if (route == Route::gigaAM) {
        if (const auto text = runGigaAM())
            return *text;
    } else {
        // Finding a server model can take time, so a stop asked for meanwhile ends the call here,
        // before a fallback note is shown.
        checkpoint();
        if (reason) {
            const QString form = SettingsKeys::developerMode.read() ? u"%@ Using the system speech engine…"_qs
                                                                     : u"%@ Using the fallback engine…"_qs;
            m_parts.status.setProgressNote(formatPlaceholders(localized(form), {*reason}));
        }
        if (route == Route::qwenASR && handle) {
            const bool quality = SettingsKeys::qwenASRModeRaw.read() == u"quality"_qs;
            if (const auto text = runOnServer(*handle, quality))
                return *text;
        }
    }
    // Reached with the samples untouched, because the engine steps only read them from the
    // request.
    return runFallbackChain();
}

// Maps the engine setting to a route and checks that the engine is ready where that can be told
// beforehand. It posts nothing itself: a missing pack or model is handed back as a reason with the
// universal route, and dispatch shows it.
SampleTranscription::Route SampleTranscription::decideRoute(std::optional<MLXAudioModelHandle>& handle,
                                                            std::optional<QString>& reason)
{
    // A stored value that names no known engine is treated as the Whisper choice.
    const TranscriptionEngineKind kind = transcriptionEngineKindFromRaw(SettingsKeys::transcriptionEngineRaw.read())
                                             .value_or(TranscriptionEngineKind::whisper);
    switch (kind) {
    case TranscriptionEngineKind::whisper:
        // With the Whisper choice, eligible live speech goes to the streaming engine first.
        // Whisper itself is reached later, through the fallback chain.
        return streamingAvailable() ? Route::nemotron : Route::universal;
    case TranscriptionEngineKind::gigaamV3:
        if (m_parts.engines.gigaAM().resolveInstallation())
            return Route::gigaAM;
        reason = SpeechFallbackReason::engineFailed(
                     localizedFromDefaults(
                         u"The selected speech recognition pack is not installed. Install it in Settings."_qs))
                     .message();
        return Route::universal;
    case TranscriptionEngineKind::nemotron35:
        return Route::nemotron;
    case TranscriptionEngineKind::appleSpeech:
        return Route::appleSpeech;
    case TranscriptionEngineKind::qwen3asr:
        if (!SettingsKeys::qwenSpeechPackEnabled.read()) {
            reason = SpeechFallbackReason::qwenPackOff().message();
            return Route::universal;
        }
        handle = m_parts.engines.readyServerModel(m_stop);
        if (!handle) {
            reason = SpeechFallbackReason::qwenASRNotReady().message();
            return Route::universal;
        }
        return Route::qwenASR;
    }
    // Covers an enum value outside the listed cases, so that the function returns a route for any
    // input.
    return Route::universal;
}

// Tells whether live audio may skip the Whisper choice for the streaming engine. The call must be
// interactive, the routing setting on, and the language automatic or Russian; an interactive call
// in another language is refused before the setup is asked anything.
bool SampleTranscription::streamingAvailable()
{
    const bool eligible = m_request.interactive && SettingsKeys::autoRouteRussianToGigaAM.read() &&
                          (m_language == LanguageChoice::auto_ || m_language == LanguageChoice::ru);
    if (!eligible)
        return false;
    // The order inside the condition below matters: the flag is exchanged only when no hardware is
    // known, so a setup that has been scanned doesn't use up the one request. The exchange is
    // atomic, so of several calls arriving together just one starts the scan.
    AdaptiveSetupInventory& setup = m_parts.setup;
    // The first live call of the service's life asks for a scan when none has
    // run, so a verified streaming model is known from then on.
    if (!setup.hardware() && !m_parts.scanRequested.exchange(true))
        setup.rescan(m_stop);
    // Either sign is enough: models already loaded count even when the last scan did not verify
    // them.
    return setup.isNemotronVerifiedAtLastScan() || m_parts.engines.streamingModelsLoaded();
}

// --- the route-specific runs ----------------------------------------------------

std::optional<QString> SampleTranscription::runStreaming()
{
    postEngineNote(u"Nemotron"_qs);
    // Russian is passed with its region, as ru-RU, while other choices use the plain code for the
    // language.
    const std::optional<QString> code =
        m_language == LanguageChoice::ru ? std::optional(u"ru-RU"_qs) : languageCode(m_language);
    TranscriptionStatus& status = m_parts.status;
    std::optional<SampleSpeechEngines::StreamingText> result;
    try {
        result = m_parts.engines.transcribeStreaming(m_request.samples, code, workload(),
                                                     [&status](const QString& note) { status.setProgressNote(note); },
                                                     m_stop);
    } catch (const CancellationError&) {
        endCancelled();
    }
    afterEngine();
    // No result means the engine could not serve the call, so the chain takes over. A result whose
    // text is blank is an answer, and ends the call as no speech a few lines on.
    if (!result) {
        status.setProgressNote(fallbackEngineNote(u"Nemotron"_qs, std::nullopt));
        return std::nullopt;
    }
    const QString text = result->text.trimmed();
    if (text.isEmpty())
        return endNoSpeech();
    PublishedResult published;
    published.text = text;
    // One segment covers the whole recording, its length taken from the sample count: 48000
    // samples at 16000 a second give 3.0 seconds.
    published.segments = {builtSegment(0, 0, float(double(m_request.samples.size()) / sampleRate), text)};
    published.language = resultLanguageCode(result->language, m_language);
    published.model = rawValue(TranscriptionEngineKind::nemotron35);
    return endSaved(published, u"Nemotron"_qs);
}

std::optional<QString> SampleTranscription::runGigaAM()
{
    postEngineNote(u"GigaAM"_qs);
    TranscriptionStatus& status = m_parts.status;
    GigaAMRecognizer& engine = m_parts.engines.gigaAM();
    std::optional<QString> text;
    {
        // The lane is held for the whole engine run. The stop is read only after the hold is
        // taken, since it may have been asked for during the wait; the text then stays unset and
        // the check after this block ends the call with the lane already released.
        LocalInferenceSerialLane::Hold hold(engine.lane());
        if (!m_stop.stop_requested())
            text = engine.transcribe(m_request.samples, false, workload(),
                                     [&status](const QString& note) { status.setProgressNote(note); }, m_stop);
    }
    afterEngine();
    // Unlike the streaming step, blank text here counts as a failed attempt, so the next engine
    // gets to hear the samples.
    if (!text || text->trimmed().isEmpty()) {
        status.setProgressNote(fallbackEngineNote(u"GigaAM"_qs, std::nullopt));
        return std::nullopt;
    }
    PublishedResult published;
    published.text = text->trimmed();
    // The result is marked as Russian whatever language was asked for.
    published.language = u"ru"_qs;
    published.model = rawValue(TranscriptionEngineKind::gigaamV3);
    return endSaved(published, u"GigaAM"_qs);
}

std::optional<QString> SampleTranscription::runOnServer(const MLXAudioModelHandle& handle, bool quality)
{
    TranscriptionStatus& status = m_parts.status;
    QString text;
    try {
        // The WAV goes when this block is left, on every path.
        LiveSampleWAV wav(TemporaryItemPrefix::serverSampleRecording.toString(), m_request.samples);
        const QString mode = quality ? localizedFromDefaults(u"Maximum quality · 1.7B"_qs)
                                     : localizedFromDefaults(u"Live · 0.6B"_qs);
        postEngineNote(u"Qwen3-ASR "_qs + mode);
        const std::optional<QString> languageName = englishLanguageName(m_language);
        // The handle was made ready while the route was decided and is passed on unchanged, so the
        // model named in the published result is the one that was asked for.
        text = m_parts.engines.transcribeOnServer(wav.path(), languageName, handle, m_stop).trimmed();
        afterEngine();
    } catch (const CancellationError&) {
        // This handler stands before the general one so that a cancellation ends the call and is
        // never reported as a server failure with a fallback.
        endCancelled();
    } catch (const std::exception& error) {
        // The cause is read from the exception in flight, so this has to stay inside the handler.
        // The failure is noted, but the call goes on with the chain.
        status.setFailureNote(fallbackEngineNote(u"Qwen3-ASR"_qs, describe(error)),
                              failureCauseOf(std::current_exception()));
        QuillmarshLog::transcribe.error(u"Qwen3-ASR live failed, falling back: "_qs + describe(error));
        return std::nullopt;
    }
    // An empty answer from the server moves on to the chain without a failure note, as nothing was
    // thrown.
    if (text.isEmpty())
        return std::nullopt;
    PublishedResult published;
    published.text = text;
    published.language = languageCode(m_language);
    published.model = handle.modelID;
    return endSaved(published, u"Qwen3-ASR"_qs);
}

// --- the fallback chain -----------------------------------------------------------

QString SampleTranscription::runFallbackChain()
{
    checkpoint();
    const std::optional<QString> code = languageCode(m_language);
    // The fast engine needs both its setting and support for the language; otherwise the chain
    // starts with Whisper.
    if (SettingsKeys::fastSpeechEngine.read() && m_parts.engines.fastEngineSupports(code)) {
        const std::optional<QString> text = m_parts.engines.transcribeFast(m_request.samples, code, workload(), m_stop);
        afterEngine();
        // An empty answer is no answer: the next engine of the chain tries.
        if (text && !text->trimmed().isEmpty()) {
            PublishedResult published;
            published.text = *text;
            published.language = code;
            published.model = u"parakeet"_qs;
            return endSaved(published, u"Parakeet"_qs);
        }
    }
    // An empty string still ends the chain here, because it means that Whisper ran and failed.
    // Only the absence of a loaded model leads to the system engine.
    if (const std::optional<QString> text = runWhisper())
        return *text;
    return runSystemEngine();
}

// The Whisper-family engine, when a model is loaded; none when none is, so
// the system engine hears the samples. A live session's chunk is decoded
// after the session's earlier text, Whisper's own way of carrying on.
std::optional<QString> SampleTranscription::runWhisper()
{
    WhisperModelHost& host = m_parts.whisperModels;
    // The shared pointer keeps the engine alive until the decode is over, even if the host lets go
    // of it meanwhile.
    const std::shared_ptr<WhisperEngine> engine = host.whisper();
    if (!engine)
        return std::nullopt;
    std::vector<WhisperResult> results;
    try {
        results = WhisperLeasedRun::transcribe(
            host, *engine, workload(), m_stop, [&](const DecodingOptions::Encoder& encode) {
                // The language as the call gave it: none reads the setting.
                DecodingOptions options =
                    DecodingOptions::fromSettings(DecodingOptions::Task::transcribe, m_request.language, encode);
                // For a live session the earlier text is encoded with the same encoder the options
                // were built with.
                if (m_request.session)
                    options.addEarlierText(m_request.session->prompt(), encode);
                return engine->transcribe(m_request.samples, options, {}, m_stop);
            });
    } catch (const CancellationError&) {
        endCancelled();
    } catch (const std::exception& error) {
        m_parts.status.setFailureNote(formatPlaceholders(localized(u"Failed: %@"_qs), {describe(error)}),
                                      failureCauseOf(std::current_exception()));
        // Returns an empty string and not an empty optional, which stops the chain: a failed
        // decode is reported and the system engine isn't tried.
        return QString();
    }
    afterEngine();
    return endSaved(finalText(results), {});
}

// The last engine of the chain, so each outcome here ends the call: text is saved, blank text is
// no speech, and an error becomes a failure with an empty return.
QString SampleTranscription::runSystemEngine()
{
    TranscriptionStatus& status = m_parts.status;
    SampleSpeechEngines::SystemText result;
    try {
        LiveSampleWAV wav(TemporaryItemPrefix::sampleRecording.toString(), m_request.samples);
        result = m_parts.engines.transcribeWithSystemEngine(wav.path(), languageCode(m_language), workload(), m_stop,
                                                            m_request.session);
        afterEngine();
    } catch (const CancellationError&) {
        // Cancellation leaves by exception, while the two handlers below return an empty string.
        endCancelled();
    } catch (const AppleSpeechEngine::EngineError& error) {
        // A language the engine has no model for ends the call; no other engine is left.
        const std::optional<FailureCause> cause = failureCauseOf(std::current_exception());
        status.change([&](TranscriptionState& s) { s.setFailure(error.message(), cause); });
        return {};
    } catch (const std::exception& error) {
        status.setFailureNote(formatPlaceholders(localized(u"Failed: %@"_qs), {describe(error)}),
                              failureCauseOf(std::current_exception()));
        return {};
    }
    PublishedResult published;
    // The text is cleaned before it is tested, so output that cleaning reduces to nothing ends as
    // no speech and isn't published.
    published.text = cleanedTranscriptText(result.text);
    if (published.text.isEmpty())
        return endNoSpeech();
    published.segments = std::move(result.segments);
    // The engine's own locale: under "Auto" the item is marked with the
    // language the recogniser took the audio for, never with none.
    published.language = resultLanguageCode(result.localeIdentifier.isEmpty() ? std::nullopt
                                                                              : std::optional(result.localeIdentifier),
                                            m_language);
    published.model = AppleSpeechEngine::modelIdentifier();
    return endSaved(published, {});
}

// --- notes and endings -------------------------------------------------------------

void SampleTranscription::postEngineNote(const QString& label)
{
    QString note = formatPlaceholders(localized(u"Transcribing %@…"_qs), {m_request.sourceName});
    if (SettingsKeys::showModelNames.read())
        note += u" · "_qs + label;
    m_parts.status.setProgressNote(note);
}

// Used between engines. It throws without changing the progress note, unlike the check made after
// an engine has run.
void SampleTranscription::checkpoint() const
{
    throwIfCancelled(m_stop);
}

void SampleTranscription::afterEngine()
{
    // An engine that returned after the stop was asked for has a result no one wants.
    if (m_stop.stop_requested())
        endCancelled();
}

// Throws after posting the note, so callers need no return after it and can rely on their result
// being set beyond the handler.
void SampleTranscription::endCancelled()
{
    m_parts.status.setProgressNote(localized(u"Cancelled"_qs));
    throw CancellationError();
}

QString SampleTranscription::endNoSpeech()
{
    m_parts.status.setProgressNote(localized(u"No speech detected — nothing to save."_qs));
    m_parts.status.change([](TranscriptionState& s) { s.lastJobFoundNoSpeech = true; });
    return {};
}

// Publishes first, then stops early for a call that isn't to be kept, whose note goes back to
// listening. For a kept one the note is built from parts, for example "Done · Nemotron · saved to
// the Library" when model names are shown.
QString SampleTranscription::endSaved(const PublishedResult& result, const QString& label)
{
    TranscriptionStatus& status = m_parts.status;
    m_parts.results.publishResult(result);
    if (!m_request.saveToHistory) {
        status.setProgressNote(localized(u"Listening…"_qs));
        return result.text;
    }
    const HistorySource kind = historyadmission::sampleSourceKind(m_request.sourceName);
    const bool saved = m_parts.results.saveToHistory(result, kind, m_request.sourceName, false).saved;
    QString note = localized(u"Done"_qs);
    // An empty label, as Whisper and the system engine pass, puts the result's language in the
    // note instead. With neither a label nor a language that part is left out.
    if (label.isEmpty() && result.language)
        note += u" · "_qs + *result.language;
    else if (!label.isEmpty() && SettingsKeys::showModelNames.read())
        note += u" · "_qs + label;
    // The library is named only when the item is really in it.
    if (saved)
        note += u" · "_qs + localized(u"saved to the Library"_qs);
    status.setProgressNote(note);
    return result.text;
}

// Live calls are declared as interactive speech and others as file speech, so the engines know
// which kind of work they are given.
LocalComputeCoordinator::Workload SampleTranscription::workload() const
{
    return m_request.interactive ? LocalComputeCoordinator::Workload::interactiveSpeech
                                 : LocalComputeCoordinator::Workload::fileSpeech;
}

} // namespace qm
