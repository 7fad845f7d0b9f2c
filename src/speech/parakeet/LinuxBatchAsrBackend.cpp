// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/LinuxBatchAsrBackend.h"

#include "speech/parakeet/BatchAsrUnavailableError.h"

namespace qm {

namespace {

class UnavailableManager final : public BatchAsrManager {
public:
    void prepare(const ParakeetModelBundle&) override { throw BatchAsrUnavailableError(); }
    void cleanup() override {}
    std::unique_ptr<BatchAsrDecoderState> makeDecoderState(int) override { throw BatchAsrUnavailableError(); }
    BatchAsrResult recognize(std::span<const float>, BatchAsrDecoderState&, std::optional<BatchAsrLanguage>) override
    {
        throw BatchAsrUnavailableError();
    }
};

} // namespace

std::shared_ptr<const BatchAsrModel> LinuxBatchAsrBackend::loadModel(const QString&, const BatchAsrModelConfiguration&)
{
    throw BatchAsrUnavailableError();
}

std::shared_ptr<BatchAsrManager> LinuxBatchAsrBackend::makeManager()
{
    return std::make_shared<UnavailableManager>();
}

} // namespace qm
