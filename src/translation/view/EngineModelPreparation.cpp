// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/EngineModelPreparation.h"

#include "base/ThreadContract.h"
#include "llm/MLXEngine.h"
#include "llm/ResourceLimits.h"

#include <QFutureWatcher>

namespace qm {

Admission EngineModelPreparation::admission(BuiltinModel model) const
{
    return Admission::evaluate(model, ResourceLimits::current());
}

void EngineModelPreparation::prepare(BuiltinModel model, std::function<void(const QString&)> status,
                                     std::stop_token token, std::function<void(std::exception_ptr)> done)
{
    QM_EXPECT_MAIN_THREAD();
    // The engine's work runs on its own workers; no thread of ours waits for
    // it: the watcher tells this thread when the future ends, cancelled ones
    // included, and goes with it.
    auto* watcher = new QFutureWatcher<void>();
    QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [watcher, done = std::move(done)] {
        std::exception_ptr error;
        try {
            watcher->future().waitForFinished();
        } catch (...) {
            error = std::current_exception();
        }
        watcher->deleteLater();
        done(error);
    });
    watcher->setFuture(m_engine.prepareModel(model, std::move(status), std::move(token)));
}

} // namespace qm
