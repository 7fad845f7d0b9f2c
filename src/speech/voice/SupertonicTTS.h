// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "base/SerialWorkQueue.h"
#include "core/CausedFailure.h"
#include "resources/LocalWorkerDescriptor.h"
#include "speech/LocalInferenceSerialLane.h"
#include "speech/voice/SupertonicState.h"
#include "speech/voice/SupertonicUpstreamPack.h"
#include "speech/voice/SupertonicVoiceAssetResolver.h"
#include "speech/voice/TextToSpeech.h"
#include "speech/voice/VoiceStyle.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class AudioOutput;
class LocalEngineResourceRegistry;
class SpeechTelemetry;

// The local neural voice: its pack, its loaded engine and voice style, the
// lane every load and inference on it passes through, and the speaking of
// texts with it.
//
// `speak` and `stop` run on the main thread and return at once. A speak runs
// as a task on the voice's own worker thread: it prepares the voice, cuts the
// text into chunks and synthesises them one after the other under a use lease
// and the lane, while the chunks before play through the audio output (used
// on the main thread only). At most four chunks wait for playback before the
// next synthesis starts. The model is dropped 90 s after the last use, right
// after a stop, and when the resource coordinator evicts the voice.
//
// prepareVoice and prepare block (they may hash, download and load): call
// them on a worker, never on the main thread.
class SupertonicTTS {
public:
    static constexpr const char* workerID = "voice.instant";
    // The name the voice's readiness is recorded under.
    static constexpr const char* engineName = "voice.supertonic";
    static constexpr std::chrono::seconds idleUnloadDelay{90};
    // What the loaded voice holds, and needs while it loads, in the process
    // that runs it (this one, or the dubbing helper).
    static constexpr LocalResourceFootprint footprint{520'000'000, 820'000'000, 0, 0};
    // Chunks handed to the output and not yet played before the next
    // synthesis waits.
    static constexpr int buffersAhead = 4;

    // Called on the thread that changed the state; `errorMessage` is set only
    // with `error`. Every assignment is published, also one that repeats the
    // value or is replaced at once.
    using StateObserver = std::function<void(SupertonicState state, const QString& errorMessage)>;
    // One chunk's synthesis (the whole-text routine of the engine).
    using Synthesis = std::function<std::vector<float>(TextToSpeech& engine, const QString& text,
                                                       const QString& language, const VoiceStyle& style, int steps,
                                                       float speed, std::int64_t sampleRate)>;

    // Every unset member means the process-wide default.
    struct Dependencies {
        LocalEngineResourceRegistry* registry = nullptr;
        SupertonicVoiceAssetResolver::Dependencies regional;
        std::unique_ptr<SupertonicUpstreamPack> upstream; // unset: the bundled pins over the data folder
        std::shared_ptr<AudioOutput> output;              // unset: the system's default audio output
        Clock* clock = nullptr;                           // times the idle unload
        SpeechTelemetry* telemetry = nullptr;
        Synthesis synthesis; // unset: synthesizeLongText
    };

    explicit SupertonicTTS(Dependencies dependencies);
    // Cancels the running speak and waits for the voice's threads. Main thread.
    ~SupertonicTTS();
    SupertonicTTS(const SupertonicTTS&) = delete;
    SupertonicTTS& operator=(const SupertonicTTS&) = delete;

    // The process-wide voice, created on first use on the main thread.
    static SupertonicTTS& shared();

    // The pieces a text is spoken in, in order.
    static QStringList chunkText(const QString& text);

    // Main thread; returns at once. Progress and failure arrive as states.
    // A text that is blank after trimming changes nothing; any other replaces
    // the running speak. Languages outside the voice's 32 codes speak as "na";
    // steps are kept within 2 … 32.
    void speak(const QString& text, const QString& language, const QString& voiceID, double speed, int steps);
    // Main thread: silences the sound and cancels the running synthesis; the
    // model is then unloaded (and the worker marked unloaded) unless a new
    // speak comes first.
    void stop();

    // Loads voice `voiceID` ahead of use (installing its pack when allowed)
    // once the running speak has ended, then starts the idle unload timer.
    // Throws what prepareVoice throws. Blocking.
    void prepare(const QString& voiceID, bool allowInstall, std::stop_token token = {});

    // Brings voice `voiceID` ("F1" … "M5") into memory: checks the accepted
    // terms version, finds or (with `allowInstall`) installs the pack, then
    // loads the engine or only switches the style. Throws
    // SupertonicTermsNotAccepted (touching nothing), the resolver's,
    // coordinator's and loaders' errors unchanged, or CancellationError.
    // A failure before the model is touched puts the state back to what it
    // was before the call; a failed load unloads and ends `idle`. Records the
    // voice's readiness either way.
    void prepareVoice(const QString& voiceID, bool allowInstall, const QString& acceptedTermsVersion,
                      std::stop_token token = {});
    // Drops the engine and style and forgets the verified files; `idle`.
    void unloadModel();
    // The worker's unload action: waits for the running speak and for every
    // model step, then unloads. Any thread but the voice's own; true.
    bool unloadForCoordinator();

    SupertonicState state() const;
    // The message of the `error` state; empty in every other state. The
    // failure with its cause, when it is known.
    QString errorMessage() const;
    CausedFailure lastFailure() const;
    void setStateObserver(StateObserver observer);
    std::optional<QString> loadedVoiceID() const;
    bool isLoaded() const;

    LocalInferenceSerialLane& inferenceLane() { return m_inferenceLane; }
    LocalWorkerDescriptor descriptor();

    // One speak's task (its cancellation and its end); private to the voice.
    struct SpeakTask;

private:
    struct SpeakRequest;
    using UnloadWork = std::function<void(const SerialWorkQueue::ScheduledWork& handle)>;

    // preparation
    void runPreparation(const QString& voiceID, bool allowInstall, const QString& acceptedTermsVersion,
                        std::stop_token token);
    void setState(SupertonicState state, const CausedFailure& failure = {});
    void restoreState(SupertonicState state, const CausedFailure& failure);
    // Sets the state only while `generation` is current and, when `from` is
    // given, the state is one of it; true when it did.
    bool setStateFor(std::uint64_t generation, SupertonicState state, std::initializer_list<SupertonicState> from = {},
                     const CausedFailure& failure = {});
    void becomeReady();
    // Returns true when the voice was already loaded (nothing else to do).
    bool switchVoiceIfLoaded(const QString& voiceID, const ResolvedVoiceAssets& assets);
    void loadFresh(const QString& voiceID, const ResolvedVoiceAssets& assets, SupertonicState before,
                   const CausedFailure& beforeFailure, std::stop_token token);
    void recordPrepared(Clock::TimePoint start, const QString& source);
    LocalEngineResourceRegistry& registry() const;
    SpeechTelemetry& telemetry() const;

    // speaking (the task's thread unless noted)
    void runSpeakTask(const std::shared_ptr<SpeakTask>& task, const SpeakRequest& request);
    void synthesizeAndPlay(const SpeakRequest& request, std::uint64_t generation, std::stop_token token);
    void synthesizeChunk(const QString& chunk, const SpeakRequest& request, std::uint64_t generation,
                         std::stop_token token);
    bool startSpeaking(std::uint64_t generation);
    void prepareAudioOutput(std::int64_t sampleRate, std::stop_token token);
    bool waitForRoomAhead(std::stop_token token);
    void enqueueSamples(std::vector<float> samples, std::uint64_t generation);
    void bufferFinished(std::uint64_t generation); // main thread
    void waitForPlaybackEnd(std::uint64_t generation);
    void finishSpeech(std::uint64_t generation);
    void failSpeech(std::uint64_t generation, const std::exception_ptr& failure);
    void stopPlayback(); // main thread
    void unpin();

    // unloading (the housekeeping thread)
    void scheduleIdleUnload();
    std::shared_ptr<SerialWorkQueue::ScheduledWork> scheduleUnload(Clock::TimePoint when, UnloadWork work);
    void cancelPendingUnloadLocked();
    void unloadIfStill(std::uint64_t generation, bool requireNoSpeak, const SerialWorkQueue::ScheduledWork& handle);
    void markUnloaded();

    Dependencies m_dependencies;
    Clock& m_clock;
    SupertonicVoiceAssetResolver m_resolver;
    LocalInferenceSerialLane m_inferenceLane;
    // Ends the waits of the voice's threads when the voice goes away.
    std::stop_source m_shutdown;
    // Main-thread work posted by the voice's threads runs only while this lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    mutable std::mutex m_lock;
    std::condition_variable_any m_playback; // pending buffers or the generation changed
    SupertonicState m_state = SupertonicState::idle;
    CausedFailure m_failure;
    StateObserver m_observer;
    std::shared_ptr<TextToSpeech> m_engine;
    std::optional<VoiceStyle> m_style;
    std::optional<QString> m_loadedVoiceID;
    std::uint64_t m_speechGeneration = 0;
    std::shared_ptr<SpeakTask> m_speakTask;
    std::shared_ptr<SerialWorkQueue::ScheduledWork> m_pendingUnload;
    int m_pendingBuffers = 0;

    // Declared last, so they stop before anything their work touches goes.
    std::unique_ptr<SerialWorkQueue> m_housekeeping; // the idle unload and the unload after a stop
    std::unique_ptr<SerialWorkQueue> m_speaking;     // one speak task at a time, in order
};

} // namespace qm
