// SPDX-License-Identifier: GPL-3.0-or-later
// The engine runs of the file entry: the system speech engine, the
// Whisper-family engine, the streaming engine, GigaAM and the speech server.
// Each begins and ends its own job and, after its engine returns, checks the
// job's cancel flag before it publishes anything.
#include "core/FailureCause.h"
#include "services/transcription/MediaTranscription.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "services/transcription/BuiltSegment.h"
#include "services/transcription/FileRunErrorText.h"
#include "services/transcription/FileTranscriptionService.h"
#include "services/transcription/TranscriptResultText.h"
#include "services/transcription/TranscriptionNotes.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/transcription/WhisperLeasedRun.h"
#include "services/transcription/WhisperModelHost.h"
#include "services/transcription/WordStampSegments.h"
#include "speech/LocalInferenceSerialLane.h"
#include "speech/Notifier.h"
#include "speech/diarization/AudioSampleLoaderError.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/voice/SpeechLanguages.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperTokenizer.h"

namespace qm {

namespace {

QString text(const QString& key)
{
    return localizedFromDefaults(key);
}

// The note's engine-name suffix, shown only when the user asked for names.
QString withEngineName(const QString& note, const QString& engineName)
{
    return SettingsKeys::showModelNames.read() ? note + u" · "_qs + engineName : note;
}

QString longNoSpeechNote(const QString& title)
{
    return formatPlaceholders(
        text(u"No speech detected in “%@” — the audio is silent or has no speech. Nothing to save."_qs), {title});
}

} // namespace

// --- the system speech engine -------------------------------------------------------

bool MediaTranscription::runSystemSpeech(bool inPlaceOfWhisper)
{
    const JobHandle job = openJob(withEngineName(text(u"Transcribing…"_qs), AppleSpeechEngine::displayName()));
    FileTranscriptionEngines::SystemTranscription result;
    try {
        result = m_engines.systemTranscribe(m_prepared.url, languageCode(language()), noteRelay(), job->token());
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (job->isCancelled() || isCancellation(failure))
            return cancelledEnding(job);
        // A file that changed while it was read is not read again by Whisper.
        m_fileChanged = isChangedWhileRead(failure);
        return failSystemSpeech(job, failureText(failure), failureCauseOf(failure), inPlaceOfWhisper || m_fileChanged);
    }
    if (job->isCancelled())
        return cancelledEnding(job);
    if (result.text.isEmpty())
        return noSpeechEnding(job, text(u"No speech detected — nothing to save."_qs));
    // Words the engine cannot have understood are guesses: saved, they would
    // be a confident English item of invented words, searched, exported and
    // translated like any other. A recording in another language is the
    // usual case, so the refusal says how to transcribe one.
    if (!result.understood) {
        const FailureCause cause = notUnderstoodCause();
        return failSystemSpeech(job, failureCauseText(cause), cause, inPlaceOfWhisper);
    }
    PublishedResult published{result.text, std::move(result.segments), result.localeIdentifier.left(2), {},
                              AppleSpeechEngine::modelIdentifier()};
    // Where the engine cannot tell (a noisy recording), the words are kept
    // rather than refused, and the ending says they may be wrong.
    const QString done = result.doubtful
        ? text(u"Done. System speech is unsure of these words: the recording may be too noisy for the English engine, or in another language."_qs)
        : text(u"Done"_qs);
    return saveEnding(job, published, withEngineName(done, AppleSpeechEngine::displayName()));
}

// With no Whisper-family engine to fall back to, the failure is the job's
// ending: a language the system engine has no model for, or a recording it
// could not make out, fails.
bool MediaTranscription::failSystemSpeech(const JobHandle& job, const QString& description,
                                          std::optional<FailureCause> cause, bool inPlaceOfWhisper)
{
    if (inPlaceOfWhisper || !whisperFamilyCanRun()) {
        QuillmarshLog::transcribe.error(u"AppleSpeech failed: "_qs + description);
        update([&](TranscriptionState& s) { s.setFailure(description, cause); });
        endJob(job);
        return false;
    }
    showEngineNote(AppleSpeechEngine::displayName(), description);
    QuillmarshLog::transcribe.error(u"AppleSpeech failed, falling back: "_qs + description);
    endJob(job);
    return runWhisperEngine();
}

FailureCause MediaTranscription::notUnderstoodCause() const
{
    return m_service.whisperModels().engineAvailable() ? FailureCause::recordingNotUnderstood
                                                       : FailureCause::recordingNotUnderstoodNoEngine;
}

// --- the Whisper-family engine ------------------------------------------------------

bool MediaTranscription::runWhisperEngine()
{
    const std::shared_ptr<WhisperEngine> engine = m_service.whisperModels().whisper();
    if (!engine) {
        const QString note = engineNotReadyMessage(m_service.status().state());
        update([&](TranscriptionState& s) {
            s.progressNote = note;
            s.lastJobFailed = true;
        });
        return false;
    }
    const JobHandle job = openJob(text(u"Transcribing…"_qs));
    std::vector<WhisperResult> results;
    try {
        results = WhisperLeasedRun::transcribe(
            m_service.whisperModels(), *engine, LocalComputeCoordinator::Workload::fileSpeech, job->token(),
            [&](const DecodingOptions::Encoder& encode) {
                const DecodingOptions options =
                    DecodingOptions::fromSettings(DecodingOptions::Task::transcribe, std::nullopt, encode);
                return engine->transcribe(m_prepared.url, options, [job] { return job->shouldContinue(); },
                                          job->token());
            });
    } catch (...) {
        return failWhisperRun(job, std::current_exception());
    }
    return endWhisperRun(job, results);
}

bool MediaTranscription::failWhisperRun(const JobHandle& job, const std::exception_ptr& failure)
{
    if (job->isCancelled() || isCancellation(failure))
        return cancelledEnding(job);
    const QString description = failureText(failure);
    update([&](TranscriptionState& s) {
        s.setFailure(formatPlaceholders(text(u"Failed: %@"_qs), {description}), failureCauseOf(failure));
    });
    endJob(job);
    return false;
}

bool MediaTranscription::endWhisperRun(const JobHandle& job, const std::vector<WhisperResult>& results)
{
    if (job->isCancelled())
        return cancelledEnding(job);
    PublishedResult result = finalText(results);
    if (result.text.trimmed().isEmpty()) {
        QuillmarshLog::transcribe.info(u"Empty transcript for "_qs + m_title + u" — not saved."_qs);
        return noSpeechEnding(job, text(u"No speech detected — nothing to save."_qs));
    }
    QString closingNote = text(u"Done"_qs);
    if (SettingsKeys::enableDiarization.read()) {
        const std::vector<DiarSpan> turns = detectSpeakers(job, closingNote);
        result.speakerLabels = speakerLabelsForSegments(result.segments, turns);
    }
    return saveEnding(job, result, closingNote);
}

// --- the streaming engine -------------------------------------------------------------

MediaTranscription::RunAnswer MediaTranscription::runStreaming()
{
    const JobHandle job = openJob(text(u"Transcribing…"_qs));
    std::optional<QString> engineLanguage;
    const LanguageChoice choice = language();
    if (choice == LanguageChoice::ru)
        engineLanguage = u"ru-RU"_qs;
    else
        engineLanguage = languageCode(choice);
    std::optional<FileTranscriptionEngines::StreamingTranscription> result;
    try {
        result = m_engines.streamingTranscribe(m_prepared.url, engineLanguage, false, noteRelay(), job->token());
    } catch (const AudioSampleLoaderError&) {
        return failedAudioLoad(job, std::current_exception());
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (job->isCancelled() || isCancellation(failure))
            return cancelledEnding(job);
        QuillmarshLog::transcribe.error(u"Nemotron file recognition failed: "_qs + failureText(failure));
        endJob(job);
        return std::nullopt;
    }
    if (job->isCancelled())
        return cancelledEnding(job);
    if (!result) {
        endJob(job);
        return std::nullopt;
    }
    if (result->text.isEmpty())
        return noSpeechEnding(job, longNoSpeechNote(m_title));
    PublishedResult published{result->text, {builtSegment(0, 0, float(result->seconds), result->text)},
                              resultLanguageCode(result->language, choice), {},
                              rawValue(TranscriptionEngineKind::nemotron35)};
    return saveEnding(job, published, withEngineName(text(u"Done"_qs), u"Nemotron"_qs));
}

// --- GigaAM ---------------------------------------------------------------------------

bool MediaTranscription::runGigaAM(Choice choice, const std::optional<QString>& languageCode)
{
    const JobHandle job = openJob(text(u"Transcribing…"_qs));
    QString closingNote = text(u"Done"_qs);
    const std::vector<DiarSpan> turns = detectSpeakers(job, closingNote);
    if (job->isCancelled())
        return cancelledEnding(job);
    if (!turns.empty()) {
        std::optional<PublishedResult> spoken;
        {
            // The turns cut pieces anywhere in the recording, so this path
            // holds the whole file; the samples are let go before any run
            // over the file.
            const auto samples = loadSamples(job);
            if (!samples)
                return false;
            spoken = transcribeTurns(job, turns, *samples, choice, languageCode);
        }
        if (spoken)
            return saveEnding(job, *spoken, text(u"Done"_qs));
        if (job->isCancelled())
            return cancelledEnding(job);
    }
    return recognizeWithGigaAM(job, choice, languageCode, closingNote);
}

bool MediaTranscription::recognizeWithGigaAM(const JobHandle& job, Choice choice,
                                             const std::optional<QString>& languageCode, const QString& closingNote)
{
    LocalInferenceSerialLane& lane = m_engines.gigaAMLane(choice);
    std::optional<CTCTranscript> result;
    {
        // The lane is taken in turn even by a cancelled job, and given back at once.
        LocalInferenceSerialLane::Hold hold(lane);
        if (job->isCancelled())
            return cancelledEnding(job);
        try {
            result = m_engines.gigaAMTranscribeFile(choice, m_prepared.url, false, noteRelay(), job->token());
        } catch (const AudioSampleLoaderError&) {
            return failedAudioLoad(job, std::current_exception());
        } catch (...) {
            // The engine reports its own failures as no result; anything it
            // throws counts the same, unless the job was stopped.
            if (isCancellation(std::current_exception()))
                return cancelledEnding(job);
        }
    }
    if (job->isCancelled())
        return cancelledEnding(job);
    if (!result) {
        update([](TranscriptionState& s) { s.lastJobFailed = true; });
        endJob(job);
        return false;
    }
    if (result->text.isEmpty()) {
        QuillmarshLog::transcribe.info(u"GigaAM: no speech in "_qs + m_title + u" — nothing saved."_qs);
        Notifier::post(u"Quillmarsh"_qs, formatPlaceholders(text(u"No speech detected in “%@”."_qs), {m_title}));
        return noSpeechEnding(job, longNoSpeechNote(m_title));
    }
    PublishedResult published{result->text, segmentsFromWordStamps(result->words), languageCode, {},
                              rawValue(TranscriptionEngineKind::gigaamV3)};
    return saveEnding(job, published, closingNote);
}

// --- the speech server ----------------------------------------------------------------

bool MediaTranscription::failServerRun(const JobHandle& job, const QString& description)
{
    QuillmarshLog::transcribe.error(u"Qwen3-ASR failed: "_qs + description);
    update([&](TranscriptionState& s) {
        s.progressNote = formatPlaceholders(text(u"Failed: %@"_qs), {description});
        s.lastJobFailed = true;
    });
    endJob(job);
    return false;
}

MediaTranscription::RunAnswer MediaTranscription::runServer(const MLXAudioModelHandle& model)
{
    const QString modeLabel = SettingsKeys::qwenASRModeRaw.read() == u"quality"_qs ? text(u"Maximum quality · 1.7B"_qs)
                                                                                   : text(u"Live · 0.6B"_qs);
    const JobHandle job = openJob(withEngineName(text(u"Transcribing…"_qs), u"Qwen3-ASR "_qs + modeLabel));
    const LanguageChoice choice = language();
    QString recognised;
    try {
        recognised = m_engines.serverTranscribe(m_prepared.url, englishLanguageName(choice).value_or(QString()), model,
                                                job->token());
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A cancelled upload is the job's end, never a reason to fall back.
        if (job->isCancelled() || isCancellation(failure))
            return cancelledEnding(job);
        const QString description = failureText(failure);
        // Nor is a file that changed while it was uploaded.
        if (isChangedWhileRead(failure)) {
            m_fileChanged = true;
            return failServerRun(job, description);
        }
        showEngineNote(u"Qwen3-ASR"_qs, description);
        QuillmarshLog::transcribe.error(u"Qwen3-ASR failed, falling back: "_qs + description);
        endJob(job);
        return std::nullopt;
    }
    if (job->isCancelled())
        return cancelledEnding(job);
    const QString trimmed = recognised.trimmed();
    if (trimmed.isEmpty())
        return noSpeechEnding(job, text(u"No speech detected — nothing to save."_qs));
    PublishedResult published{trimmed, {builtSegment(0, 0, 0, trimmed)}, languageCode(choice), {}, model.modelID};
    return saveEnding(job, published, withEngineName(text(u"Done"_qs), u"Qwen3-ASR"_qs));
}

} // namespace qm
