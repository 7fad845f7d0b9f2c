// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/DubbingTranscription.h"
#include "core/roles/NullRole.h"

namespace qm {

// Without the transcription service: a failed job with no segments.
class NullDubbingTranscription final : public NullRole<DubbingTranscription> {
public:
    NullDubbingTranscription() : NullRole(QStringLiteral("Transcription for dubbing")) {}
    Result transcribeWithSpeakers(const QString&, const QString&, std::stop_token) override
    {
        Result result;
        result.lastJobFailed = true;
        return noted(result);
    }
};

} // namespace qm
