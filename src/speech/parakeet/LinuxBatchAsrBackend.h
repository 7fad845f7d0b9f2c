// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrBackend.h"

namespace qm {

// This platform's batch recogniser: the ONNX graphs of a Parakeet TDT pack on
// the inference runtime. Each model load opens one graph file; the manager
// runs the front end, the encoder and the decoder-joint graph.
class LinuxBatchAsrBackend final : public BatchAsrBackend {
public:
    // Each graph's runs are shared by `intraOpThreads` threads (0: the
    // runtime's default).
    explicit LinuxBatchAsrBackend(int intraOpThreads = 0) : m_intraOpThreads(intraOpThreads) {}

    // Loads the graph file `modelFolder` names; the configuration does not
    // apply (the runtime uses the CPU). Throws ParakeetError 4 for a missing,
    // truncated or foreign file.
    std::shared_ptr<const BatchAsrModel> loadModel(const QString& modelFolder,
                                                   const BatchAsrModelConfiguration& configuration) override;
    std::shared_ptr<BatchAsrManager> makeManager() override;

private:
    int m_intraOpThreads;
};

} // namespace qm
