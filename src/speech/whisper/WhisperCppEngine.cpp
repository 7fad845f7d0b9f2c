// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppEngine.h"

#include "base/CancellationError.h"
#include "platform/FreeProcessors.h"
#include "platform/MeasuredThreadCount.h"
#include "platform/PhysicalCores.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioStretch.h"
#include "speech/whisper/WhisperCppStretchRun.h"

#include <whisper.h>

namespace qm {

// Runs transcriptions one at a time over a single whisper.cpp context that it owns. Both
// transcribe overloads hold the mutex for the whole call, take a thread count from runThreads and
// hand the audio to a WhisperCppStretchRun, whose one result they return. The file overload feeds
// it stretch by stretch while the audio is still being read; the sample overload decodes
// everything in one call. With a fixed thread count the free-processor and measuring helpers stay
// null, and the code tests for that before using them.
WhisperCppEngine::WhisperCppEngine(whisper_context* context, int threads, whisper_vad_context* voiceActivity,
                                   int stretchSeconds)
    : m_context(context),
      m_threads(threads > 0 ? threads : physicalCoreCount()),
      m_pools(context, m_threads),
      m_freeProcessors(threads > 0 ? nullptr : std::make_unique<FreeProcessors>(m_threads)),
      m_measuredThreads(threads > 0 ? nullptr : std::make_unique<MeasuredThreadCount>(m_threads)),
      m_threadsInUse(m_threads),
      m_voiceActivity(voiceActivity),
      m_stretchFrames(std::int64_t(stretchSeconds) * 100)
{
}

WhisperCppEngine::~WhisperCppEngine()
{
    whisper_vad_free(m_voiceActivity);
    whisper_free(m_context);
}

// Waits for a transcription in progress, since that holds the mutex until it returns.
int WhisperCppEngine::threadsInUse() const
{
    const std::scoped_lock lock(m_mutex);
    return m_threadsInUse;
}

int WhisperCppEngine::runThreads()
{
    // The free count is capped at m_threads before the measuring helper sees it; with 8 free and
    // m_threads 4, it starts from 4.
    if (m_freeProcessors)
        m_threadsInUse = m_measuredThreads->start(std::min(m_threads, m_freeProcessors->atStart()),
                                                  std::chrono::steady_clock::now());
    return m_threadsInUse;
}

void WhisperCppEngine::runFinished()
{
    // The pool's threads sleep until the next transcription, rather than
    // poll beside whatever runs meanwhile.
    m_pools.pause();
    if (m_freeProcessors)
        m_freeProcessors->finished();
}

std::vector<WhisperResult> WhisperCppEngine::transcribe(const QString& audioPath, const DecodingOptions& options,
                                                        const WindowCallback& window, std::stop_token token)
{
    throwIfCancelled(token);
    const std::scoped_lock lock(m_mutex);
    // Declared after the lock and before the run, so on leaving, the run is destroyed first, then
    // runFinished pauses the pools, and only then is the mutex released.
    const RunWindow runWindow{*this};
    WhisperCppStretchRun run(m_context, runThreads(), m_voiceActivity, options, window, token, m_stretchFrames,
                             m_measuredThreads.get(), &m_pools);
    // The file's decoding stops with the caller's stop request, and when the
    // window callback has ended the run.
    std::stop_source reading;
    const std::stop_callback follow(token, [&] { reading.request_stop(); });
    // The `false` marks a stretch that more audio may follow. Samples from keepFrom onwards stay
    // held and are decoded again with the next stretch, so speech crossing the boundary is not
    // cut.
    AudioStretch stretch(std::size_t(WhisperCppStretchRun::heldSamples(m_stretchFrames)), [&](AudioStretch& held) {
        if (!run.decode(held.samples(), held.firstSample(), false)) {
            reading.request_stop();
            return;
        }
        held.dropBefore(run.keepFrom());
    });
    try {
        streamAudioSamples(audioPath, stretch, reading.get_token());
    } catch (const CancellationError&) {
        // A cancellation after the window callback declined comes from the request made above and
        // is swallowed, so the windows decoded so far still become the result. Any other
        // cancellation goes on to the caller.
        if (!run.declined())
            throw;
    }
    // If the caller's stop arrives as well as a declined window, the catch above hides it; this
    // check still reports it.
    throwIfCancelled(token);
    // Decodes what is still held once reading ends, marked as the last stretch.
    run.decode(stretch.samples(), stretch.firstSample(), true);
    // Reached only on success; after an exception the count chosen by runThreads stays.
    m_threadsInUse = run.threadsOfLastRun();
    return {run.result()};
}

std::vector<WhisperResult> WhisperCppEngine::transcribe(const std::vector<float>& samples, const DecodingOptions& options,
                                                        const WindowCallback& window, std::stop_token token)
{
    throwIfCancelled(token);
    const std::scoped_lock lock(m_mutex);
    const RunWindow runWindow{*this};
    WhisperCppStretchRun run(m_context, runThreads(), m_voiceActivity, options, window, token, m_stretchFrames,
                             m_measuredThreads.get(), &m_pools);
    run.decode(samples, 0, true);
    m_threadsInUse = run.threadsOfLastRun();
    return {run.result()};
}

std::vector<int> WhisperCppEngine::encode(const QString& text) const
{
    // Every token covers at least one byte, so the text's length bounds the
    // count and one call suffices (a size query would log an error).
    const std::string utf8 = text.toStdString();
    std::vector<whisper_token> tokens(utf8.size());
    const int written = whisper_tokenize(m_context, utf8.c_str(), tokens.data(), static_cast<int>(tokens.size()));
    // whisper.cpp answers a negative number when the tokens don't fit; that is taken as 0 and
    // gives an empty list.
    tokens.resize(static_cast<std::size_t>(std::max(written, 0)));
    return {tokens.begin(), tokens.end()};
}

} // namespace qm
