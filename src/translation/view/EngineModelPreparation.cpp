// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/EngineModelPreparation.h"

#include "base/MainThread.h"
#include "llm/MLXEngine.h"
#include "llm/ResourceLimits.h"

#include <thread>

namespace qm {

Admission EngineModelPreparation::admission(BuiltinModel model) const
{
    return Admission::evaluate(model, ResourceLimits::current());
}

void EngineModelPreparation::prepare(BuiltinModel model, std::function<void(const QString&)> status,
                                     std::stop_token token, std::function<void(std::exception_ptr)> done)
{
    QFuture<void> prepared = m_engine.prepareModel(model, std::move(status), std::move(token));
    // The engine's work runs on its own workers; this one only waits for it.
    std::thread([prepared, done = std::move(done)]() mutable {
        std::exception_ptr error;
        try {
            prepared.waitForFinished();
        } catch (...) {
            error = std::current_exception();
        }
        postToMainThread([done, error] { done(error); });
    }).detach();
}

} // namespace qm
