// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrManager.h"
#include "speech/parakeet/BatchAsrModel.h"
#include "speech/parakeet/BatchAsrModelConfiguration.h"

#include <QString>

#include <memory>

namespace qm {

// The platform's batch speech recogniser, behind which the fast speech engine
// keeps all of its own logic. Any thread; calls block.
class BatchAsrBackend {
public:
    virtual ~BatchAsrBackend() = default;

    // Loads one compiled model folder to run as `configuration` says. Throws
    // the platform's error.
    virtual std::shared_ptr<const BatchAsrModel> loadModel(const QString& modelFolder,
                                                           const BatchAsrModelConfiguration& configuration) = 0;
    // A manager with the recogniser's default configuration and no models.
    virtual std::shared_ptr<BatchAsrManager> makeManager() = 0;
};

} // namespace qm
