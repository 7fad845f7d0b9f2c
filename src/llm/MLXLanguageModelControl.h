// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LanguageModelControl.h"

namespace qm {

class MLXEngine;

// The engine as the settings store and the quit sequence reach it.
class MLXLanguageModelControl final : public LanguageModelControl {
public:
    explicit MLXLanguageModelControl(MLXEngine& engine);

    void unload() override;
    bool isBuiltinModel(const QString& id) override;
    void prepareForTermination() override;
    void shutdown(std::function<void()> done) override;
    void prepareModel(const QString& id, std::function<void(const QString&)> status, std::stop_token stop) override;

private:
    MLXEngine& m_engine;
};

} // namespace qm
