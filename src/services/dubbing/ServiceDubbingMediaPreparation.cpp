// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dubbing/ServiceDubbingMediaPreparation.h"

namespace qm {

DubbingMediaPreparation::Prepared ServiceDubbingMediaPreparation::prepare(const QString& mediaPath,
                                                                          const StatusCallback& status,
                                                                          std::stop_token stop)
{
    const PreparedMediaInput input = m_preparer.prepare(mediaPath, std::move(stop), status);
    return Prepared{input.url, input.originalURL, input.temporaryURL};
}

void ServiceDubbingMediaPreparation::cleanup(const Prepared& prepared)
{
    PreparedMediaInput{prepared.url, prepared.originalURL, prepared.temporaryURL}.cleanup();
}

} // namespace qm
