// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/DubbingMediaPreparation.h"
#include "core/roles/NullRole.h"

#include <stdexcept>

namespace qm {

// Without the media preparer every file fails to open, in the words of the
// pipeline's own failure.
class NullDubbingMediaPreparation final : public NullRole<DubbingMediaPreparation> {
public:
    NullDubbingMediaPreparation() : NullRole(QStringLiteral("Media preparation for dubbing")) {}
    Prepared prepare(const QString&, const StatusCallback&, std::stop_token) override
    {
        noteUse();
        throw std::runtime_error("The media preparer is not part of this build.");
    }
    void cleanup(const Prepared&) override {}
};

} // namespace qm
