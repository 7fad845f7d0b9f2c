// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/EPUBChapterWork.h"

#include "base/CancellationError.h"

namespace qm::DocumentRepacker {

// Polls two independent stop signals, either of which makes throwIfCancelled throw; an owner flag
// never set or already destroyed locks to null and cancels nothing.
bool EPUBChapterWork::cancelled() const
{
    if (token.stop_requested())
        return true;
    const std::shared_ptr<const std::atomic_bool> owner = ownerCancelled.lock();
    return owner && owner->load();
}

void EPUBChapterWork::throwIfCancelled() const
{
    if (cancelled())
        throw CancellationError();
}

} // namespace qm::DocumentRepacker
