// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dubbing/ServiceDubbingTranscription.h"

#include "base/CancellationError.h"
#include "services/transcription/TranscriptionService.h"

namespace qm {

// Runs one file job on the shared transcription service and turns the state it leaves there into a
// `Result`. The cleared fields, the run and the reading back belong in this order: without the
// clearing, segments or a failed flag of an earlier job could pass for this one's when the run
// publishes none.
DubbingTranscription::Result ServiceDubbingTranscription::transcribeWithSpeakers(const QString& audioPath,
                                                                                  const QString& title,
                                                                                  std::stop_token stop)
{
    m_service.status().change([](TranscriptionState& state) {
        state.latestSegments.clear();
        state.speakerLabels.clear();
        state.lastJobFailed = false;
    });
    Result result;
    result.succeeded
        = m_service.transcribeMedia(audioPath, title, std::nullopt, std::nullopt, std::nullopt, false, stop);
    // `stop` was passed on as a copy, so it can still be asked here. A cancelled run leaves by
    // exception before its state is read.
    throwIfCancelled(stop);
    const TranscriptionState state = m_service.status().state();
    result.lastJobFailed = state.lastJobFailed;
    result.progressNote = state.progressNote;
    // The cause the run kept with its failure, while the note is still that one.
    result.progressNoteCause = state.progressNoteCause();
    for (const TranscriptionSegment& segment : state.latestSegments)
        result.segments.push_back(DubbingSegment{segment.start, segment.end, segment.text});
    result.speakerLabels = state.speakerLabels;
    return result;
}

} // namespace qm
