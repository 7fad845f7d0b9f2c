// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ThreadPinning.h"
#include "speech/whisper/WhisperCppThreadPools.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperTokenizer.h"

#include <cstdint>
#include <memory>
#include <mutex>

struct whisper_context;
struct whisper_vad_context;

namespace qm {

class FreeProcessors;
class MeasuredThreadCount;

// A Whisper-family engine over one loaded whisper.cpp context. Runs on the
// CPU with the threads it was given, or, given none, with as many as there
// are processors free when each transcription starts (FreeProcessors), at
// most one per physical core: whisper.cpp's threads wait for each other at
// every step, so a thread whose processor another program holds stalls the
// rest. With two of four processors taken by busy programs, whisper-cli on
// Whisper Small transcribed 11 s of audio at 1.2x real time on one thread,
// 2.2-2.3x on two, 0.4-0.6x on three and 0.2x on four. The free count is
// the first guess; each whisper.cpp run (a stretch, or a span of speech) is
// then timed by its windows, and the runs move to the count they decode
// fastest at (MeasuredThreadCount), from one transcription to the next too. The thread count is
// the one lever whisper.cpp's interface offers: its thread pool, polling and
// priority are internal to it. One transcription at a time (a second caller
// waits), although the service already serialises them.
class WhisperCppEngine final : public WhisperEngine, private WhisperTokenizer {
public:
    // Takes ownership of `context` and `voiceActivity` (the loaded Silero VAD
    // model, or none).
    // `stretchSeconds`: how much of a file is decoded in one whisper.cpp run
    // (see WhisperCppStretchRun); five minutes keep a long file's audio within
    // a few tens of megabytes and a file up to that length in one run.
    // `threads` 0: the processors free at each transcription's start.
    WhisperCppEngine(whisper_context* context, int threads, whisper_vad_context* voiceActivity = nullptr,
                     int stretchSeconds = 5 * 60);
    ~WhisperCppEngine() override;
    WhisperCppEngine(const WhisperCppEngine&) = delete;
    WhisperCppEngine& operator=(const WhisperCppEngine&) = delete;

    const WhisperTokenizer* tokenizer() const override { return this; }
    // The threads the last transcription's last run decoded on.
    int threadsInUse() const;

    // Decodes the file to 16 kHz mono with the media libraries as it goes,
    // holding one stretch of it at a time, and decodes each stretch as it is
    // read. Otherwise as for samples.
    std::vector<WhisperResult> transcribe(const QString& audioPath, const DecodingOptions& options,
                                          const WindowCallback& window, std::stop_token token) override;
    // One result for the whole input, in one whisper.cpp run; long input
    // skips the silence the voice activity model finds, when the engine has
    // one. `window` is asked after every 30-second window; a false answer
    // ends decoding there and the windows decoded so far are the result. A
    // stop request aborts within the running window and throws CancellationError.
    std::vector<WhisperResult> transcribe(const std::vector<float>& samples, const DecodingOptions& options,
                                          const WindowCallback& window, std::stop_token token) override;

private:
    std::vector<int> encode(const QString& text) const override;
    // The threads of the transcription that starts now; with m_mutex held.
    int runThreads();
    // Begins the window of the next count; with m_mutex held.
    void runFinished();
    // Calls runFinished on every way out of a transcription, and gives the
    // calling thread back the processors a pinned pool took from it.
    struct RunWindow {
        WhisperCppEngine& engine;
        ThreadPinning callerProcessors;
        ~RunWindow() { engine.runFinished(); }
    };

    whisper_context* m_context;
    int m_threads;
    // Freed after the context, which the destructor frees.
    WhisperCppThreadPools m_pools;
    std::unique_ptr<FreeProcessors> m_freeProcessors;
    std::unique_ptr<MeasuredThreadCount> m_measuredThreads;
    int m_threadsInUse;
    whisper_vad_context* m_voiceActivity;
    std::int64_t m_stretchFrames;
    mutable std::mutex m_mutex;
};

} // namespace qm
