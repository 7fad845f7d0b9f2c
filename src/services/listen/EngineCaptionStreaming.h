// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/listen/CaptionStreaming.h"

#include <memory>

namespace qm {

class NemotronStreamEngine;
class SerialWorkQueue;

// Live captions' streaming over the process's streaming engine, reached only
// when captions first start: its blocking calls run on a worker of this
// object's own, their answers come back on the main thread.
class EngineCaptionStreaming final : public CaptionStreaming {
public:
    explicit EngineCaptionStreaming(std::function<NemotronStreamEngine&()> engine);
    ~EngineCaptionStreaming() override;

    void loadModels(std::function<void(const QString&)> progress, std::function<void(bool hasModels)> done) override;
    void beginSession(const std::optional<QString>& languageHint,
                      std::function<void(const NemotronSessionToken&, const QString&)> onPartial,
                      std::function<void(std::optional<NemotronSessionToken>)> done) override;
    void feed(std::vector<float> samples, const NemotronSessionToken& token) override;
    void finishSession(const NemotronSessionToken& token, std::function<void()> done) override;

private:
    std::function<NemotronStreamEngine&()> m_engine;
    std::shared_ptr<SerialWorkQueue> m_worker;
};

} // namespace qm
