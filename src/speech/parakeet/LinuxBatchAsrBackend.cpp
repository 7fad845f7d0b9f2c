// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/LinuxBatchAsrBackend.h"

#include "speech/parakeet/ParakeetOnnxManager.h"
#include "speech/parakeet/ParakeetOnnxModel.h"

namespace qm {

// Connects the engine to the ONNX recogniser: loadModel opens one graph with the thread count
// fixed at construction, and makeManager gives a new manager on each call, which holds no models
// until prepare receives them.
std::shared_ptr<const BatchAsrModel> LinuxBatchAsrBackend::loadModel(const QString& modelFolder,
                                                                     const BatchAsrModelConfiguration&)
{
    return ParakeetOnnxModel::load(modelFolder, m_intraOpThreads);
}

std::shared_ptr<BatchAsrManager> LinuxBatchAsrBackend::makeManager()
{
    return std::make_shared<ParakeetOnnxManager>();
}

} // namespace qm
