// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dubbing/ServiceDubbingMediaPreparation.h"

#include "base/CancellationError.h"
#include "core/roles/CausedFailureError.h"
#include "services/media/CausedFailureOf.h"

namespace qm {

DubbingMediaPreparation::Prepared ServiceDubbingMediaPreparation::prepare(const QString& mediaPath,
                                                                          const StatusCallback& status,
                                                                          std::stop_token stop)
{
    try {
        const PreparedMediaInput input = m_preparer.prepare(mediaPath, std::move(stop), status);
        return Prepared{input.url, input.originalURL, input.temporaryURL};
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        // Dubbing cannot see the preparer's error types: the failure goes on
        // as its message and the cause it carries (a file it may not read, an
        // empty file).
        throw CausedFailureError(causedFailureOf(std::current_exception()));
    }
}

void ServiceDubbingMediaPreparation::cleanup(const Prepared& prepared)
{
    PreparedMediaInput{prepared.url, prepared.originalURL, prepared.temporaryURL}.cleanup();
}

} // namespace qm
