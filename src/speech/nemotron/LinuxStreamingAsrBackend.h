// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/nemotron/StreamingAsrBackend.h"

namespace qm {

// The streaming recogniser on Linux. The engine's models are compiled for a
// neural engine this platform lacks, so every load fails with the
// recogniser's own explanation, and its managers refuse to work.
class LinuxStreamingAsrBackend final : public StreamingAsrBackend {
public:
    std::shared_ptr<const StreamingAsrModels> loadModels(const QString& variantDirectory) override;
    // "streaming-asr/nemotron-multilingual" in the user's data folder.
    QString cacheDirectory() const override;
    std::unique_ptr<StreamingAsrManager> createManager() override;
};

} // namespace qm
