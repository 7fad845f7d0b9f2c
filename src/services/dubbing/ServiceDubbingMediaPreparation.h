// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/DubbingMediaPreparation.h"
#include "services/media/MediaInputPreparer.h"

namespace qm {

// Dubbing's media preparation over the media preparer, under the compute
// permit of `coordinator`.
class ServiceDubbingMediaPreparation final : public DubbingMediaPreparation {
public:
    explicit ServiceDubbingMediaPreparation(LocalComputeCoordinator& coordinator) : m_preparer(coordinator) {}
    Prepared prepare(const QString& mediaPath, const StatusCallback& status, std::stop_token stop) override;
    void cleanup(const Prepared& prepared) override;

private:
    MediaInputPreparer m_preparer;
};

} // namespace qm
