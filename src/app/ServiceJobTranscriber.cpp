// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ServiceJobTranscriber.h"

#include "services/transcription/TranscriptionService.h"

#include <optional>

namespace qm {

bool ServiceJobTranscriber::transcribeMedia(const QString& mediaPath, std::stop_token token)
{
    // The service's result is returned unchanged. The stop token is moved on to the service, so a
    // stop requested through its source can be seen there, and this object keeps no state about
    // the job.
    return m_service.transcribeMedia(mediaPath, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true,
                                     std::move(token));
}

bool ServiceJobTranscriber::transcribeLink(const QString& link, std::stop_token token)
{
    return m_service.transcribeLink(link, true, std::move(token));
}

void ServiceJobTranscriber::exportSRT(const QString& mediaPath)
{
    m_service.exportSRT(mediaPath);
}

} // namespace qm
