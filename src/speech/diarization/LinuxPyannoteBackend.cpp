// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/LinuxDiarizationBackends.h"

#include "speech/diarization/OnnxSpeakerModels.h"

namespace qm {

namespace {

class OnnxPyannoteEngine final : public PyannoteEngine {
public:
    explicit OnnxPyannoteEngine(const QString& folder) : m_models(folder) {}

    void initialize() override {}
    void loadModels() override { m_models.load(); }
    void unloadModels() override { m_models.unload(); }
    std::vector<PyannoteSegment> diarize(std::span<const float> samples,
                                         const PyannoteDiarizationOptions& options) override
    {
        return m_models.diarize(samples, LinuxPyannoteBackend::pipelineOptions(options));
    }
    std::vector<PyannoteSegment> diarizeFile(const QString& path, const PyannoteDiarizationOptions& options,
                                             std::stop_token token) override
    {
        return m_models.diarizeFile(path, LinuxPyannoteBackend::pipelineOptions(options), std::move(token));
    }

private:
    OnnxSpeakerModels m_models;
};

} // namespace

SpeakerPipelineOptions LinuxPyannoteBackend::pipelineOptions(const PyannoteDiarizationOptions& options)
{
    SpeakerPipelineOptions result;
    result.numberOfSpeakers = options.numberOfSpeakers;
    result.exclusive = options.exclusiveReconciliation;
    return result;
}

std::shared_ptr<PyannoteEngine> LinuxPyannoteBackend::createEngine(const PyannoteEngineConfiguration& configuration)
{
    return std::make_shared<OnnxPyannoteEngine>(configuration.modelFolder);
}

} // namespace qm
