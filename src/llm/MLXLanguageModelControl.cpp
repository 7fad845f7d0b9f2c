// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/MLXLanguageModelControl.h"

#include "llm/BuiltinModel.h"
#include "llm/MLXEngine.h"

namespace qm {

MLXLanguageModelControl::MLXLanguageModelControl(MLXEngine& engine)
    : m_engine(engine)
{
}

void MLXLanguageModelControl::unload()
{
    m_engine.unload();
}

bool MLXLanguageModelControl::isBuiltinModel(const QString& id)
{
    return BuiltinModels::fromRawValue(id).has_value();
}

void MLXLanguageModelControl::prepareForTermination()
{
    m_engine.prepareForTermination();
}

void MLXLanguageModelControl::shutdown(std::function<void()> done)
{
    m_engine.shutdown().then([done = std::move(done)] {
        if (done)
            done();
    });
}

} // namespace qm
