// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"
#include "library/HistoryItem.h"

namespace qm {

// The readable transcript file the library keeps for an item in its mirror
// folder, as the detail's "Show in Folder" reaches it.
class TranscriptFileReveal : public FeatureRole {
public:
    // Whether the item's readable file exists. Reads the disk: any thread,
    // never the main one.
    virtual bool hasReadableFile(const HistoryItem& item) = 0;
    // Shows the item's readable file in the file manager (its folder when the
    // file is gone by then). Main thread.
    virtual void reveal(const HistoryItem& item) = 0;
};

} // namespace qm
