// SPDX-License-Identifier: GPL-3.0-or-later
// The speaking side of the local voice: the speak task, its chunks and their
// playback.
#include "speech/voice/SupertonicTTS.h"
#include "speech/SpeechObjects.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/settings/SettingsKeys.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/QtAudioOutput.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "speech/voice/AudioOutputUnavailableError.h"
#include "speech/voice/LongTextSynthesis.h"
#include "speech/voice/SupertonicSpeakText.h"
#include "speech/voice/internal/SupertonicFailureText.h"
#include "speech/voice/internal/SupertonicSpeakTask.h"

#include <algorithm>
#include <utility>

namespace qm {
namespace {

// Speech runs as one task at a time on a serial queue: speak() cancels the previous task, raises
// m_speechGeneration and posts the new one, which prepares the voice, synthesizes chunk by chunk
// and passes the samples to the audio output on the main thread. m_lock guards the generation, the
// current task, the engine and the count of pending buffers. Playback work carries the generation
// it was started with; a mismatch means a newer speak or a stop has taken over, so the result is
// dropped. m_playback wakes the task when a buffer ends or playback is stopped.
SupertonicTTS::Dependencies withDefaults(SupertonicTTS::Dependencies dependencies)
{
    if (!dependencies.upstream)
        dependencies.upstream = std::make_unique<SupertonicUpstreamPack>();
    if (!dependencies.output)
        dependencies.output = std::make_shared<QtAudioOutput>();
    if (!dependencies.clock)
        dependencies.clock = &Clock::system();
    if (!dependencies.synthesis)
        dependencies.synthesis = synthesizeLongText;
    return dependencies;
}

} // namespace

// The defaults are filled in first because m_clock and the resolver are bound to what
// m_dependencies points to; an unset pointer would be dereferenced here.
SupertonicTTS::SupertonicTTS(Dependencies dependencies)
    : m_dependencies(withDefaults(std::move(dependencies))),
      m_clock(*m_dependencies.clock),
      m_resolver(*m_dependencies.upstream, m_dependencies.regional),
      m_housekeeping(std::make_unique<SerialWorkQueue>(m_clock)),
      m_speaking(std::make_unique<SerialWorkQueue>())
{
}

// Waits are ended before the queues are destroyed: the stop requests end the cancellable ones, and
// the new generation ends waitForPlaybackEnd(), which ignores tokens. Resetting m_alive turns
// main-thread calls that are still queued into no-ops, so they do not touch a destroyed object.
SupertonicTTS::~SupertonicTTS()
{
    m_shutdown.request_stop();
    {
        std::lock_guard lock(m_lock);
        if (m_speakTask)
            m_speakTask->stop.request_stop();
        ++m_speechGeneration;
        cancelPendingUnloadLocked();
        m_pendingBuffers = 0;
    }
    m_playback.notify_all();
    m_alive.reset();
    m_speaking.reset();
    m_housekeeping.reset();
    if (m_dependencies.output->isRunning())
        m_dependencies.output->stop();
}

SupertonicTTS& SupertonicTTS::shared()
{
    return SpeechObjects::process().supertonic();
}

QStringList SupertonicTTS::chunkText(const QString& text)
{
    return chunkSpeakText(text);
}

void SupertonicTTS::speak(const QString& text, const QString& language, const QString& voiceID, double speed,
                          int steps)
{
    const QString trimmed = text.trimmed();
    // Blank text returns before anything is cancelled, so speaking "  " leaves a running speech
    // alone.
    if (trimmed.isEmpty())
        return;
    auto task = std::make_shared<SpeakTask>();
    // The final 0 is a placeholder: the generation is drawn under the lock below, in the same step
    // that installs the task.
    SpeakRequest request{trimmed, speakLanguageCode(language), voiceID, speed, clampedSynthesisSteps(steps), 0};
    {
        std::lock_guard lock(m_lock);
        cancelPendingUnloadLocked();
        if (m_speakTask)
            m_speakTask->stop.request_stop();
        // A new generation first, so nothing the old task still hands over
        // counts for this one.
        request.generation = ++m_speechGeneration;
        m_speakTask = task;
    }
    // This comes after the new generation, so late buffers of the old task are rejected, and
    // before the post, so the count is zeroed before the new task can add to it.
    stopPlayback();
    // The queue runs one task at a time, so this one starts only once the
    // previous one has ended.
    m_speaking->post([this, task, request] { runSpeakTask(task, request); });
}

void SupertonicTTS::runSpeakTask(const std::shared_ptr<SpeakTask>& task, const SpeakRequest& request)
{
    const std::stop_token token = task->stop.get_token();
    try {
        // A task cancelled while it was still queued ends here, before any voice is loaded.
        throwIfCancelled(token);
        LocalResourceCoordinator& coordinator = registry().coordinator();
        coordinator.registerWorker(descriptor(), false);
        // Pinned while it speaks, so the coordinator cannot evict the voice.
        coordinator.setPinned(true, workerID);
        try {
            synthesizeAndPlay(request, request.generation, token);
        } catch (...) {
            // unpin() swallows its own errors, so the original one is what travels on.
            unpin();
            throw;
        }
        unpin();
        finishSpeech(request.generation);
    } catch (const CancellationError&) {
        // When speak() or stop() did the cancelling, the generation has already moved on and this
        // call changes nothing.
        finishSpeech(request.generation);
    } catch (...) {
        failSpeech(request.generation, std::current_exception());
    }
    // Resumed after success, cancellation and failure alike, and after the state is settled:
    // stop(), prepare() and unloadForCoordinator() wait for it before they touch the model.
    task->ended.resume(true);
}

void SupertonicTTS::unpin()
{
    try {
        registry().coordinator().setPinned(false, workerID);
    } catch (...) {
        // Unpinning a worker the coordinator no longer knows changes nothing.
    }
}

void SupertonicTTS::synthesizeAndPlay(const SpeakRequest& request, std::uint64_t generation, std::stop_token token)
{
    // A speak never installs a missing pack.
    prepareVoice(request.voiceID, false, SettingsKeys::supertonicTermsAcceptedVersion.read(), token);
    throwIfCancelled(token);
    std::shared_ptr<TextToSpeech> engine;
    {
        std::lock_guard lock(m_lock);
        // Without a loaded engine and style the speak ends quietly; finishSpeech() then settles
        // the state.
        if (!m_engine || !m_style)
            return;
        engine = m_engine;
    }
    const QStringList chunks = chunkText(request.text);
    if (!startSpeaking(generation))
        return;
    prepareAudioOutput(engine->sampleRate(), token);
    for (const QString& chunk : chunks) {
        // A true result does not prove the speak is still wanted: when a stop is requested while
        // there is room, the wait also returns true. synthesizeChunk() checks the token again.
        if (!waitForRoomAhead(token))
            return;
        synthesizeChunk(chunk, request, generation, token);
    }
    waitForPlaybackEnd(generation);
    if (!token.stop_requested())
        setStateFor(generation, SupertonicState::ready, {SupertonicState::speaking});
}

bool SupertonicTTS::startSpeaking(std::uint64_t generation)
{
    {
        std::lock_guard lock(m_lock);
        m_pendingBuffers = 0;
    }
    // A stop that came in between owns the state now.
    return setStateFor(generation, SupertonicState::speaking);
}

void SupertonicTTS::synthesizeChunk(const QString& chunk, const SpeakRequest& request, std::uint64_t generation,
                                    std::stop_token token)
{
    // The use lease first, then the lane; both are given back before the
    // samples are played.
    const std::shared_ptr<UseLease> lease =
        registry().coordinator().acquireUse(workerID, LocalResourceCoordinator::Workload::voice, token);
    m_inferenceLane.acquire();
    std::vector<float> samples;
    std::exception_ptr failure;
    // Acquiring the lane may have taken a while, so the token is checked again before the costly
    // step.
    if (!token.stop_requested()) {
        std::shared_ptr<TextToSpeech> engine;
        std::optional<VoiceStyle> style;
        {
            // The copies let the synthesis run without m_lock, and the shared pointer keeps the
            // engine alive until it returns.
            std::lock_guard lock(m_lock);
            engine = m_engine;
            style = m_style;
        }
        // A synthesis that has started runs to its end even when the speak is
        // cancelled meanwhile; its samples are then dropped.
        try {
            if (engine && style)
                samples = m_dependencies.synthesis(*engine, chunk, request.language, *style, request.steps,
                                                   static_cast<float>(request.speed), engine->sampleRate());
        } catch (...) {
            // Kept for later, because an exception leaving here would skip the release of the
            // lane, and the barrier() calls before an unload depend on that lane.
            failure = std::current_exception();
        }
    }
    m_inferenceLane.release();
    lease->release().wait();
    // Cancellation is checked before the failure, so a cancelled speak whose synthesis also failed
    // does not end in the error state.
    throwIfCancelled(token);
    if (failure)
        std::rethrow_exception(failure);
    enqueueSamples(std::move(samples), generation);
}

void SupertonicTTS::prepareAudioOutput(std::int64_t sampleRate, std::stop_token token)
{
    OneShot<bool> started;
    postToMainThread([this, alive = std::weak_ptr<int>(m_alive), started, sampleRate]() mutable {
        // The object is gone, so started is never resumed; the stop requested by the destructor is
        // what ends the wait below.
        if (alive.expired())
            return;
        AudioOutput& output = *m_dependencies.output;
        // An output that is already running is used as it is; start() is called just for a stopped
        // one.
        started.resume(output.isRunning() || output.start(static_cast<int>(sampleRate)));
    });
    // Nothing could be played: the speak fails instead of ending as if it had
    // been heard.
    if (!started.wait(token))
        throw AudioOutputUnavailableError();
}

bool SupertonicTTS::waitForRoomAhead(std::stop_token token)
{
    std::unique_lock lock(m_lock);
    // If buffersAhead were 2, a count of 1 would let the next chunk through and a count of 2 would
    // hold it until bufferFinished() lowers the count.
    return m_playback.wait(lock, token, [this] { return m_pendingBuffers < buffersAhead; });
}

void SupertonicTTS::enqueueSamples(std::vector<float> samples, std::uint64_t generation)
{
    if (samples.empty())
        return;
    {
        std::lock_guard lock(m_lock);
        if (generation != m_speechGeneration)
            return;
        // Counted here, before the hop, so the next back-pressure check sees it.
        ++m_pendingBuffers;
    }
    postToMainThread([this, alive = std::weak_ptr<int>(m_alive), samples = std::move(samples), generation]() mutable {
        if (alive.expired())
            return;
        {
            std::lock_guard lock(m_lock);
            // Checked a second time because a stop or a new speak may have come during the hop;
            // stopPlayback() has then taken care of the count.
            if (generation != m_speechGeneration)
                return;
        }
        // Called without m_lock, since the completion callback takes that lock in
        // bufferFinished().
        m_dependencies.output->enqueue(std::move(samples), [this, alive, generation] {
            if (!alive.expired())
                bufferFinished(generation);
        });
    });
}

void SupertonicTTS::bufferFinished(std::uint64_t generation)
{
    {
        std::lock_guard lock(m_lock);
        if (generation != m_speechGeneration)
            return;
        // The floor keeps a callback that arrives after the count was reset from making it
        // negative: with 0 pending, max(-1, 0) stays 0.
        m_pendingBuffers = std::max(m_pendingBuffers - 1, 0);
    }
    m_playback.notify_all();
}

void SupertonicTTS::waitForPlaybackEnd(std::uint64_t generation)
{
    // Not cut short by cancellation: whoever cancels also stops the playback,
    // which changes the generation.
    std::unique_lock lock(m_lock);
    // With no samples queued the count is 0 and this returns at once. Otherwise the last
    // bufferFinished() or a new generation ends the wait.
    m_playback.wait(lock, [this, generation] { return m_pendingBuffers == 0 || generation != m_speechGeneration; });
}

void SupertonicTTS::stopPlayback()
{
    if (m_dependencies.output->isRunning())
        m_dependencies.output->stop();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        m_pendingBuffers = 0;
        // Read under the same lock as the reset, so a speak that starts after this point is not
        // affected by the state changes below.
        generation = m_speechGeneration;
    }
    // Raising the generation wakes nobody by itself; this lets waitForPlaybackEnd() see the
    // change.
    m_playback.notify_all();
    setStateFor(generation, SupertonicState::ready, {SupertonicState::speaking});
    setStateFor(generation, SupertonicState::idle, {SupertonicState::error});
}

void SupertonicTTS::finishSpeech(std::uint64_t generation)
{
    bool loaded = false;
    {
        std::lock_guard lock(m_lock);
        // A newer speak or a stop owns the state.
        if (generation != m_speechGeneration)
            return;
        // The idle unload gives up while a task is set, so the task must be cleared before the
        // unload is scheduled.
        m_speakTask.reset();
        loaded = m_engine != nullptr;
    }
    if (!loaded)
        setStateFor(generation, SupertonicState::idle);
    scheduleIdleUnload();
}

void SupertonicTTS::failSpeech(std::uint64_t generation, const std::exception_ptr& failure)
{
    setStateFor(generation, SupertonicState::error, {}, supertonicCausedFailure(failure));
    // A failed speak is wound up like a finished one, so a loaded model still gets its idle
    // unload.
    finishSpeech(generation);
}

} // namespace qm
