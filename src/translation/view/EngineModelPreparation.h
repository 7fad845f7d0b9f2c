// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/TranslationModelPreparation.h"

namespace qm {

class MLXEngine;

// The in-process engine's preparation, admitted by this computer's memory.
// `prepare` is main thread only, as the engine's calls are.
class EngineModelPreparation final : public TranslationModelPreparation {
public:
    explicit EngineModelPreparation(MLXEngine& engine) : m_engine(engine) {}

    Admission admission(BuiltinModel model) const override;
    void prepare(BuiltinModel model, std::function<void(const QString&)> status, std::stop_token token,
                 std::function<void(std::exception_ptr)> done) override;

private:
    MLXEngine& m_engine;
};

} // namespace qm
