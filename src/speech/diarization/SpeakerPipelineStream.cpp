// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SpeakerPipeline.h"

#include "base/CancellationError.h"
#include "speech/diarization/AudioStretch.h"
#include "speech/diarization/SpeakerPipelineRun.h"

#include <algorithm>
#include <exception>

namespace qm {

// Windows start every step from 0 until one reaches the end, as
// windowStarts() lays them out; a window is taken as soon as its samples are
// held, and the samples before the next window's start are dropped, so what
// is held is one window whatever the length of the recording. The window
// that reaches past the end is taken once the feed has handed everything over.
std::vector<PyannoteSegment> SpeakerPipeline::diarize(const Feed& feed, const SpeakerPipelineOptions& options,
                                                      std::stop_token token)
{
    Run run(m_frontEnd, options);
    if (run.windowSamples <= 0)
        return {};
    std::int64_t nextStart = 0;
    std::int64_t lastEnd = -1; // where the last window taken ends, -1 before any
    std::exception_ptr failure;
    AudioStretch held(std::size_t(run.windowSamples), [&](AudioStretch& stretch) {
        // A step longer than a window skips samples no window covers.
        if (stretch.firstSample() < nextStart) {
            stretch.dropBefore(nextStart);
            return;
        }
        try {
            throwIfCancelled(token);
            takeWindow(run, stretch.samples(), stretch.firstSample(), nextStart, run.windowSamples);
        } catch (...) {
            // Kept to be thrown as it is: the decoder would turn a failed
            // allocation into a read error of the file.
            failure = std::current_exception();
            throw CancellationError();
        }
        lastEnd = nextStart + run.windowSamples;
        nextStart += run.stepSamples;
        stretch.dropBefore(nextStart);
    });
    try {
        feed(held);
    } catch (...) {
        if (failure)
            std::rethrow_exception(failure);
        throw;
    }
    // Every window that fits was taken as its samples came; the one that
    // reaches past the end (padded) is the last, unless one ended exactly there.
    const std::int64_t count = held.firstSample() + std::int64_t(held.samples().size());
    if (count > 0 && lastEnd < count) {
        throwIfCancelled(token);
        takeWindow(run, held.samples(), held.firstSample(), nextStart, count - nextStart);
    }
    return finish(run, count);
}

} // namespace qm
