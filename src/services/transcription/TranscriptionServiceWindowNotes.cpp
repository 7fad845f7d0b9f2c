// SPDX-License-Identifier: GPL-3.0-or-later
// The status flags a caller outside the service's own runs may set.
#include "services/transcription/TranscriptionService.h"

namespace qm {

void TranscriptionService::setLastJobFailed(bool failed)
{
    change([&](TranscriptionState& s) { s.lastJobFailed = failed; });
}

} // namespace qm
