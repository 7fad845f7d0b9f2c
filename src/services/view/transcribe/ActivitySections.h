// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/ActivityInputs.h"

namespace qm {

// Which sections the activity center shows, top to bottom. Rows with several
// variants show only the first whose condition holds. Today's results follow
// their own list and are not part of this.
struct ActivitySections {
    enum class Translation { none, running, summary };
    enum class Transcription { none, linkDownload, running, failed };
    enum class Video { none, working, savedResult };

    // Something other than today's results is shown.
    bool hasActivity = false;
    bool emptyState = true;
    bool localWork = false;
    bool phoneTasks = false;
    bool listen = false;
    bool channelBatch = false;
    Translation translation = Translation::none;
    Transcription transcription = Transcription::none;
    Video video = Video::none;
    bool modelDownloads = false;

    static ActivitySections of(const ActivityInputs& inputs);

    bool operator==(const ActivitySections&) const = default;
};

} // namespace qm
