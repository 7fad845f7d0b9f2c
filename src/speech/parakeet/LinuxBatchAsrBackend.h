// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrBackend.h"

namespace qm {

// This platform's batch recogniser: the ONNX graphs of a Parakeet TDT pack on
// the inference runtime. Each model load opens one graph file; the manager
// runs the front end, the encoder and the decoder-joint graph.
class LinuxBatchAsrBackend final : public BatchAsrBackend {
public:
    // Loads the graph file `modelFolder` names; the configuration does not
    // apply (the runtime uses the CPU). Throws ParakeetError 4 for a missing,
    // truncated or foreign file.
    std::shared_ptr<const BatchAsrModel> loadModel(const QString& modelFolder,
                                                   const BatchAsrModelConfiguration& configuration) override;
    std::shared_ptr<BatchAsrManager> makeManager() override;
};

} // namespace qm
