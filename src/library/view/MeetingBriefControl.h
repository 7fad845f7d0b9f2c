// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The meeting brief of a transcript, as the transcript detail reaches it: the
// detail presents the brief in a sheet and, however the sheet closes, stops a
// brief still being written. Main thread.
class MeetingBriefControl : public FeatureRole {
public:
    // Stops a brief being written; nothing when none is.
    virtual void cancel() = 0;
};

} // namespace qm
