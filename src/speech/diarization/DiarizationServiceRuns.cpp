// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/DiarizationService.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "speech/diarization/internal/DiarizationFailureText.h"

namespace qm {

namespace {

// Runs speaker detection on one file with the chosen backend and turns the result into DiarSpan
// values. diarize switches the backend first, then the run makes sure its models are loaded
// without downloading them, takes a use lease on the worker and calls the engine. Since a switch
// can happen during any of these waits, the active backend is checked again just before the engine
// starts. Engine failures end up in lastError with an empty result, while a cancelled engine run
// returns empty and records nothing.
const QString pipelineValue = QString::fromLatin1(SettingsKeys::diarMethodPipeline);
const QString offlineValue = QString::fromLatin1(SettingsKeys::diarMethodOffline);

// Gives a use lease back and waits until it is released, however the scope ends.
struct LeaseReturn {
    std::shared_ptr<UseLease> lease;
    // The pointer is used unchecked, so it must not be null. Waiting here means that the lease is
    // really back before the caller goes on.
    ~LeaseReturn() { lease->release().wait(); }
};

} // namespace

std::vector<DiarSpan> DiarizationService::diarize(const QString& path, const QString& method, std::stop_token token)
{
    // Any method other than the pipeline value runs the offline diarizer.
    const bool pipeline = method == pipelineValue;
    std::vector<DiarSpan> spans;
    try {
        const std::int64_t generation = switchBackend(pipeline ? pipelineValue : offlineValue);
        if (pipeline) {
            spans = runPyannoteDiarization(path, generation, token);
        } else {
            for (const OfflineDiarizerSegment& segment : runOfflineDiarizer(path, token))
                spans.push_back(DiarSpan{segment.speakerId, double(segment.start), double(segment.end)});
        }
    } catch (...) {
        return {}; // the switch itself does not fail; nothing escapes a run
    }
    // An empty list can also come from a failed run, whose lastError has to stay visible, so only
    // a result with spans clears it.
    if (!spans.empty()) {
        std::lock_guard lock(m_lock);
        clearLastErrorLocked();
        publishLocked();
    }
    return spans;
}

std::vector<OfflineDiarizerSegment> DiarizationService::runOfflineDiarizer(const QString& path, std::stop_token token)
{
    switchBackend(offlineValue);
    // With downloads disallowed this returns false at once while a downloading preparation is
    // running, so a run does not wait for it.
    const bool prepared = prepareOfflineDiarizer(false, token);
    const QString key = OfflineDiarizerConfiguration::fromSettings(UserDefaults::standard()).second;
    std::shared_ptr<OfflineDiarizerManager> manager;
    {
        std::lock_guard lock(m_lock);
        if (!prepared || m_activeBackendMethod != offlineValue || !isOfflineLoadedLocked(key)) {
            // An error that the preparation left is more exact than the general text, so it is
            // kept.
            if (!m_state.lastError) {
                setLastErrorLocked(localizedFromDefaults(notReadyText));
                publishLocked();
            }
            return {};
        }
        // The copied pointer keeps the manager alive during the run, which goes on without m_lock,
        // even if the service drops its own reference.
        manager = m_manager;
    }
    std::vector<OfflineDiarizerSegment> segments;
    try {
        withSpeakerUseLease(
            QString::fromLatin1(offlineWorkerID),
            [&] {
                {
                    std::lock_guard lock(m_lock);
                    // Waiting for the lease can take a while, and the backend may have been
                    // switched in the meantime.
                    if (m_activeBackendMethod != offlineValue)
                        throw CancellationError();
                }
                segments = manager->diarize(path, token);
            },
            token);
    } catch (...) {
        const auto failure = std::current_exception();
        if (diarization::isCancellation(failure))
            return {};
        const CausedFailure caused = diarization::causedFailureOf(failure);
        QuillmarshLog::transcribe.error(u"Diarization failed: "_qs + caused.message);
        std::lock_guard lock(m_lock);
        setLastErrorLocked(caused);
        publishLocked();
        return {};
    }
    std::lock_guard lock(m_lock);
    clearLastErrorLocked();
    publishLocked();
    return segments;
}

std::vector<DiarSpan> DiarizationService::runPyannoteDiarization(const QString& path, std::int64_t generation,
                                                                 std::stop_token token)
{
    std::vector<PyannoteSegment> segments;
    try {
        checkPyannoteCurrent(generation, token);
        const auto engine = ensurePyannoteEngine(generation, false, token);
        // If acquiring throws, no LeaseReturn exists and nothing is released. The lease is taken
        // before the lane and outlives it, so the worker stays in use until the engine has
        // returned.
        LeaseReturn lease{registry().coordinator().acquireUse(LocalWorkerID(QString::fromLatin1(compactWorkerID)),
                                                              LocalComputeCoordinator::Workload::speakers, token)};
        // The engine reads the file a window at a time under the lease, so
        // the file's audio is never held whole.
        withProcessLane([&] { segments = invokePyannoteEngine(generation, engine, path, token); }, token);
    } catch (...) {
        return failPyannoteRun(std::current_exception());
    }
    std::vector<DiarSpan> spans;
    for (const PyannoteSegment& segment : segments) {
        // A segment of several speakers or of none names nobody: it makes no
        // span, so the transcript segments under it keep their label.
        if (segment.speakers.size() != 1)
            continue;
        // Example: a segment with the single speaker 2 becomes "Speaker 2", while one with
        // speakers 0 and 1 was skipped above.
        spans.push_back(DiarSpan{u"Speaker "_qs + QString::number(segment.speakers.front()), double(segment.start),
                                 double(segment.end)});
    }
    std::lock_guard lock(m_lock);
    clearLastErrorLocked();
    publishLocked();
    return spans;
}

std::vector<PyannoteSegment> DiarizationService::invokePyannoteEngine(std::int64_t generation,
                                                                      const std::shared_ptr<PyannoteEngine>& engine,
                                                                      const QString& path, std::stop_token token)
{
    {
        std::lock_guard lock(m_lock);
        // The engine was fetched before the waits for the lease and the lane. Comparing the
        // pointer as well catches one that was unloaded or replaced since then.
        if (m_activeBackendMethod != pipelineValue || m_backendGeneration != generation || m_pyannoteEngine != engine)
            throw CancellationError();
    }
    PyannoteDiarizationOptions options;
    const qint64 count = SettingsKeys::diarSpeakerCount.read(UserDefaults::standard());
    // Below 1 the option stays unset. Larger values are capped before narrowing: 3,000,000,000
    // becomes 2,147,483,647 instead of wrapping to a negative number.
    if (count >= 1)
        options.numberOfSpeakers = int(std::min<qint64>(count, std::numeric_limits<int>::max()));
    options.exclusiveReconciliation = true;
    return engine->diarizeFile(path, options, std::move(token));
}

// Turns an exception into state and an empty result. The engine name is put before the message
// only after logging, because the log line already starts with it.
std::vector<DiarSpan> DiarizationService::failPyannoteRun(const std::exception_ptr& failure)
{
    if (diarization::isCancellation(failure))
        return {};
    CausedFailure caused = diarization::causedFailureOf(failure);
    const QString engineName = QString::fromLatin1(pyannoteEngineName);
    QuillmarshLog::transcribe.error(engineName + u" diarization failed: "_qs + caused.message);
    caused.message.prepend(engineName + u": "_qs);
    std::lock_guard lock(m_lock);
    setLastErrorLocked(caused);
    // The note of a preparation that is still running stays its own.
    if (m_activePreparations == 0)
        m_state.note = *m_state.lastError;
    publishLocked();
    return {};
}

} // namespace qm
