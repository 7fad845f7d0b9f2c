// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window reads and writes of the service around its own jobs.
#include "services/transcription/TranscriptionService.h"

namespace qm {

quint64 TranscriptionService::cancelRequestCount() const
{
    return m_cancelRequestCount.load();
}

void TranscriptionService::setLastJobFailed(bool failed)
{
    change([failed](TranscriptionState& s) { s.lastJobFailed = failed; });
}

} // namespace qm
