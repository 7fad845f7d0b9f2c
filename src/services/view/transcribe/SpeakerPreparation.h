// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The speaker detection's model preparation, as the job setup sheet reaches
// it: a changed speaker setting makes a preparation for the old settings
// stale, so the next diarization prepares for the new ones.
class SpeakerPreparation {
public:
    virtual ~SpeakerPreparation() = default;
    // Cancels a running preparation without waiting; nothing when none runs.
    virtual void cancelPrepare() = 0;
};

} // namespace qm
