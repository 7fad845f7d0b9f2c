// SPDX-License-Identifier: GPL-3.0-or-later
// Where a GigaAM file run hands its speaker turns over for recognition turn
// by turn.
#include "services/transcription/MediaTranscription.h"

namespace qm {

std::optional<PublishedResult> MediaTranscription::transcribeTurns(const JobHandle&, const std::vector<DiarSpan>&,
                                                                   const std::vector<float>&, Choice,
                                                                   const std::optional<QString>&)
{
    // Turn-by-turn recognition is not part of this build: answering that no
    // turn gave text makes the run recognise the whole file, without speakers.
    return std::nullopt;
}

} // namespace qm
