// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/LinuxStreamingAsrBackend.h"

#include "speech/nemotron/StreamingAsrError.h"
#include "speech/nemotron/StreamingAsrManager.h"

#include <QDir>
#include <QStandardPaths>

namespace qm {

namespace {

// A manager that can never hold models: each step that needs them fails
// with the same explanation as the load.
class UnavailableManager final : public StreamingAsrManager {
public:
    void loadModels(const std::shared_ptr<const StreamingAsrModels>&) override
    {
        throw StreamingAsrError::requiresAppleSilicon();
    }
    // The manager holds no state, so resetting, configuring and cleaning it up succeed without
    // effect, and a caller can do these steps without handling an error.
    void reset() override {}
    void setLanguage(const std::optional<QString>&) override {}
    void setPartialCallback(PartialCallback) override {}
    void process(std::span<const float>, std::stop_token) override { throw StreamingAsrError::requiresAppleSilicon(); }
    QString finish(std::stop_token) override { throw StreamingAsrError::requiresAppleSilicon(); }
    std::optional<QString> detectedLanguage() const override { return std::nullopt; }
    void cleanup() override {}
};

} // namespace

std::shared_ptr<StreamingAsrBackend> StreamingAsrBackend::platformDefault()
{
    // Every caller shares this one backend, built on the first call.
    static const auto backend = std::make_shared<LinuxStreamingAsrBackend>();
    return backend;
}

std::shared_ptr<const StreamingAsrModels> LinuxStreamingAsrBackend::loadModels(const QString&)
{
    // Thrown without looking at the directory, so model files already on disk do not change the
    // outcome.
    throw StreamingAsrError::requiresAppleSilicon();
}

QString LinuxStreamingAsrBackend::cacheDirectory() const
{
    // Qt's generic data location is shared between applications and carries no application name.
    // Only a path is computed here; the folder need not exist.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(u"streaming-asr/nemotron-multilingual"_qs);
}

std::unique_ptr<StreamingAsrManager> LinuxStreamingAsrBackend::createManager()
{
    // Creating a manager succeeds; the refusal comes when it is asked to load, process or finish.
    return std::make_unique<UnavailableManager>();
}

} // namespace qm
