// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"
#include "core/types/TranscriptionEngineKind.h"
#include "services/media/PreparedMediaInput.h"
#include "services/transcription/FileTranscriptionEngines.h"
#include "services/transcription/FileTranscriptionService.h"
#include "services/transcription/MediaJobRequest.h"
#include "services/transcription/PublishedResult.h"
#include "services/transcription/TranscriptionJob.h"
#include "services/transcription/TranscriptionStatus.h"
#include "speech/whisper/WhisperResult.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class MediaFileSource;
class SpeechFallbackReason;

// One call of the file entry, from the readiness check to its one
// ending: media preparation, engine choice, the engine's run and, when the
// chosen engine cannot run, the fallback. Every engine run begins and ends
// its own job; every wait takes that job's stop token, which the caller's
// token also stops. Blocking; runs on the caller's worker thread.
class MediaTranscription {
public:
    MediaTranscription(FileTranscriptionService& service, FileTranscriptionEngines& engines,
                       MediaJobRequest request, std::stop_token token);

    bool run();

private:
    using JobHandle = std::shared_ptr<const TranscriptionJob>;
    // An engine run's answer: saved, ended without a transcript, or none when
    // the engine could not run at all.
    using RunAnswer = std::optional<bool>;
    using Choice = FileTranscriptionEngines::GigaAMChoice;

    // What the multilingual pre-check found.
    struct MultilingualCheck {
        std::optional<GigaAMMultilingualMode> mode;
        bool compactAvailable = false;
        bool maximumAvailable = false;
        // The instance to run, when the selected model is available.
        std::optional<GigaAMMultilingualMode> availableMode() const;
    };

    MultilingualCheck checkMultilingual();
    bool refusedBeforeMedia(const MultilingualCheck& check);
    bool prepareMedia();
    void holdPreparedFile();
    void failPreparation(const QString& description, std::optional<FailureCause> cause);
    bool runChosenEngine(const MultilingualCheck& check);
    bool afterMultilingualGigaAM(bool saved);

    // The Whisper-family run, or the system speech run in its place where
    // this platform cannot run it.
    bool runFallbackEngine();
    bool runWhisperEngine();
    bool runSystemSpeech(bool inPlaceOfWhisper);
    bool failSystemSpeech(const JobHandle& job, const QString& description, std::optional<FailureCause> cause,
                          bool inPlaceOfWhisper);
    // The refusal of words the system engine could not make out, with the way
    // to transcribe another language where this computer has one.
    FailureCause notUnderstoodCause() const;
    bool failWhisperRun(const JobHandle& job, const std::exception_ptr& failure);
    bool endWhisperRun(const JobHandle& job, const std::vector<WhisperResult>& results);
    RunAnswer runStreaming();
    bool runGigaAM(Choice choice, const std::optional<QString>& languageCode);
    bool recognizeWithGigaAM(const JobHandle& job, Choice choice, const std::optional<QString>& languageCode,
                             const QString& closingNote);
    RunAnswer runServer(const MLXAudioModelHandle& model);
    // Ends the server's run as failed, with no fallback.
    bool failServerRun(const JobHandle& job, const QString& description);

    // Run pieces shared by the engines.
    JobHandle openJob(const QString& note);
    std::optional<std::vector<float>> loadSamples(const JobHandle& job);
    // Ends the job on a file that could not be read as audio; false.
    bool failedAudioLoad(const JobHandle& job, const std::exception_ptr& failure);
    // Publishes and saves a run's transcript; whether it was saved.
    bool changedFileEnding(const JobHandle& job);
    bool saveEnding(const JobHandle& job, const PublishedResult& result, const QString& closingNote);
    static QString withReadableCopyWarning(const QString& closingNote);
    bool cancelledEnding(const JobHandle& job);
    bool noSpeechEnding(const JobHandle& job, const QString& note);
    void endJob(const JobHandle& job);
    // Speaker turns of the prepared audio when speaker detection is on; the
    // closing note gets the detection failure when there are none.
    std::vector<DiarSpan> detectSpeakers(const JobHandle& job, QString& closingNote);
    // The recognised pieces of a GigaAM run's speaker turns; none when no turn
    // gave any text.
    std::optional<PublishedResult> transcribeTurns(const JobHandle& job, const std::vector<DiarSpan>& turns,
                                                   const std::vector<float>& samples, Choice choice,
                                                   const std::optional<QString>& languageCode);

    // Notes.
    void showReasonNote(const SpeechFallbackReason& reason, const QString& engineTakingOver);
    void showEngineNote(const QString& engineName, const std::optional<QString>& error);
    FileTranscriptionEngines::Progress noteRelay() const;
    void setProgressNote(const QString& note);
    template <typename Mutate>
    void update(Mutate&& mutate)
    {
        m_service.status().change(std::forward<Mutate>(mutate));
    }

    bool whisperFamilyCanRun() const;
    LanguageChoice language() const;
    TranscriptionEngineKind engineKind() const;

    FileTranscriptionService& m_service;
    FileTranscriptionEngines& m_engines;
    const MediaJobRequest m_request;
    const std::stop_token m_callerToken;
    const QString m_title;
    PreparedMediaInput m_prepared;
    // Forwards the caller's stop to the running job.
    std::optional<std::stop_callback<std::function<void()>>> m_forwardStop;
    // Set by a run that ended cancelled: a cancellation is final, never
    // followed by a fallback.
    bool m_cancelled = false;
    // Set by a run whose transcript could not be saved: final as well.
    bool m_saveFailed = false;
    // Set by a run that found the file changed while it was read: final,
    // since another engine would read what is left of it as the whole.
    bool m_fileChanged = false;
    // The prepared file every engine reads, held open from the preparation
    // on: a file another program cut or grew meanwhile (while speakers were
    // detected, say, before an engine read it whole) is never saved.
    std::shared_ptr<const MediaFileSource> m_readFile;
    // The job begun and not yet ended, so an unexpected failure still ends it.
    JobHandle m_openJob;
};

} // namespace qm
