// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "llm/BuiltinModel.h"
#include "llm/ChatRequest.h"
#include "llm/MLXEngineDependencies.h"
#include "llm/SpecializedTranslationRequest.h"
#include "models/NativeWorkLifecycle.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

// The one in-process language-model engine: at most one built-in model
// loaded, every piece of model work admitted as native work and run one at a
// time through a first-in-first-out gate, the model freed after it has been
// idle, and one drain at quit. Public calls come from the main thread (each
// checks it); the work runs on the engine's own threads and hands `onToken`
// back to the main thread.
class MLXEngine final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY loadStateChanged)
    Q_PROPERTY(QString loadNote READ loadNote NOTIFY loadStateChanged)

public:
    static constexpr auto workerId = "local-ai.container";
    // Idle minutes beyond this overflow a 64-bit nanosecond count.
    static constexpr qint64 maximumIdleMinutes = 307445734;

    explicit MLXEngine(MLXEngineDependencies dependencies, QObject* parent = nullptr);
    ~MLXEngine() override;

    // User-started: may download the pack; a refusal is recorded for health.
    QFuture<void> prepareModel(BuiltinModel model, std::function<void(const QString&)> status = {},
                               std::stop_token caller = {});
    // Quiet: never downloads, records nothing; arms the idle unload.
    QFuture<void> ensureLoaded(BuiltinModel model, std::function<void(const QString&)> status = {});
    QFuture<QString> generateChat(ChatRequest request, std::stop_token caller = {});
    // The optional translator models' route. Their packs are no longer loaded,
    // so after its own argument checks every call ends in the load's refusal.
    // Fails with MLXError, MLXOutputLimitError or CancellationError.
    QFuture<QString> translateWithSpecializedModel(SpecializedTranslationRequest request, std::stop_token caller = {});

    void unload();
    void scheduleIdleUnload();
    void prepareForTermination();
    QFuture<void> shutdown();

    bool isDownloading() const;
    QString loadNote() const;
    double currentLoadFraction() const;
    int inFlight() const;
    std::optional<BuiltinModel> loadedModel() const;
    std::optional<QString> lastReasoning() const;
    void clearLastReasoning();

signals:
    void loadStateChanged();

private:
    struct Core;
    std::shared_ptr<Core> m_core;
    NativeWorkLifecycle m_nativeWork;
    std::optional<QFuture<void>> m_terminationDrain;
    // The drain's last step, after the native work has ended. Last: going
    // away waits for it.
    WorkPool m_termination;
};

} // namespace qm
