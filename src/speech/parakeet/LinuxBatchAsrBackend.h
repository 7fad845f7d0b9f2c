// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrBackend.h"

namespace qm {

// This platform's batch recogniser: there is none. Every model load and every
// manager call fails with BatchAsrUnavailableError, so each load of the fast
// speech engine ends on its failure path and callers use their standard engine.
class LinuxBatchAsrBackend final : public BatchAsrBackend {
public:
    std::shared_ptr<const BatchAsrModel> loadModel(const QString& modelFolder,
                                                   const BatchAsrModelConfiguration& configuration) override;
    std::shared_ptr<BatchAsrManager> makeManager() override;
};

} // namespace qm
