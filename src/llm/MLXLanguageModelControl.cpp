// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/MLXLanguageModelControl.h"

#include "llm/BuiltinModel.h"
#include "llm/MLXEngine.h"

#include "base/MainThreadWait.h"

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

void MLXLanguageModelControl::prepareModel(const QString& id, std::function<void(const QString&)> status,
                                          std::stop_token stop)
{
    // The engine admits work on the main thread; the caller waits on its own.
    QFuture<void> prepared;
    runOnMainThreadAndWait(
        [&] { prepared = m_engine.prepareModel(BuiltinModels::resolve(id), std::move(status), std::move(stop)); });
    prepared.waitForFinished();
}

} // namespace qm
