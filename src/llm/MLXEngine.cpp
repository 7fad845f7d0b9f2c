// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/MLXEngine.h"

#include "base/AsyncSemaphore.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "llm/Admission.h"
#include "llm/ChatGenerationParameters.h"
#include "llm/LlmRuntime.h"
#include "llm/LlmRuntimeError.h"
#include "llm/MLXError.h"
#include "llm/ReasoningText.h"
#include "llm/SpecializedTranslation.h"
#include "resources/LoadLease.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"

#include <QPointer>
#include <QPromise>
#include <QUuid>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

namespace {

MLXError localizedError(const char* key)
{
    return MLXError(localizedFromDefaults(key));
}

// The runtime's sentences reach the user through the interface-string lookup.
[[noreturn]] void rethrowAsEngineError(const LlmRuntimeError& error)
{
    throw MLXError(localizedFromDefaults(error.message()));
}

} // namespace

struct MLXEngine::Core : std::enable_shared_from_this<Core> {
    explicit Core(MLXEngineDependencies d)
        : deps(std::move(d))
    {
    }

    MLXEngineDependencies deps;
    AsyncSemaphore gate{1};
    mutable std::mutex mutex;
    QPointer<MLXEngine> owner;

    // Guarded by `mutex`.
    std::optional<BuiltinModel> loaded;
    bool loading = false;
    int inFlight = 0;
    bool sealed = false;
    bool isDownloading = false;
    QString loadNote;
    double loadFraction = 0;
    std::optional<QString> lastReasoning;
    QString lastRecordedState;
    std::jthread idle;
    std::optional<std::pair<QUuid, std::shared_future<void>>> unloadTransition;
    std::vector<std::thread> helpers;

    // One guarded field, read under the lock.
    template <typename T>
    T read(T Core::*field) const
    {
        std::lock_guard lock(mutex);
        return this->*field;
    }

    void publish()
    {
        postToMainThread([owner = owner] {
            if (owner)
                emit owner->loadStateChanged();
        });
    }

    void setLoadState(bool downloading, const QString& note, double fraction)
    {
        {
            std::lock_guard lock(mutex);
            isDownloading = downloading;
            loadNote = note;
            loadFraction = fraction;
        }
        publish();
    }

    // Returns once an unload under way has finished.
    void waitForPendingUnload()
    {
        std::optional<std::shared_future<void>> transition;
        {
            std::lock_guard lock(mutex);
            if (unloadTransition)
                transition = unloadTransition->second;
        }
        if (transition)
            transition->wait();
    }

    // Waits for a pending unload, then for the gate; runs `body` holding it.
    template <typename T>
    T withGate(std::stop_token token, const std::function<T(std::stop_token)>& body)
    {
        waitForPendingUnload();
        AsyncSemaphore::Permit permit(gate, token);
        {
            std::lock_guard lock(mutex);
            if (sealed)
                throw CancellationError();
        }
        throwIfCancelled(token);
        return body(token);
    }

    void recordState(const QString& state, const QString& code)
    {
        {
            std::lock_guard lock(mutex);
            if (state == lastRecordedState)
                return;
            lastRecordedState = state;
        }
        if (deps.recordEngineState)
            deps.recordEngineState(u"language"_qs, state, code);
    }

    // Frees the model when nothing uses it. Caller holds the gate or is the
    // idle or drain path that re-checks under the lock.
    bool releaseModel()
    {
        {
            std::lock_guard lock(mutex);
            if (inFlight != 0 || loading || !loaded)
                return false;
            loaded.reset();
        }
        deps.runtime->unload();
        if (deps.resources) {
            try {
                deps.resources->markUnloaded(LocalWorkerID(workerId));
            } catch (...) {
                // The engine's own state is already reset.
            }
        }
        return true;
    }

    QString modelFile(const LanguageModelPack& pack, bool quiet, BuiltinModel model, std::stop_token token)
    {
        if (deps.installedFile) {
            if (const std::optional<QString> file = deps.installedFile(pack))
                return *file;
        }
        if (quiet || !deps.download)
            throw MLXError(localizedFromDefaults(u"%1 is not downloaded yet. Prepare it in Settings › Models."_qs)
                               .arg(BuiltinModels::displayName(model)),
                           FailureCause::noModel);
        setLoadState(true, localizedFromDefaults(u"Downloading %1…"_qs).arg(pack.displayName), 0);
        try {
            QString file = deps.download(pack, [this, &pack](double fraction) {
                setLoadState(true, localizedFromDefaults(u"Downloading %1…"_qs).arg(pack.displayName), fraction);
            }, token);
            setLoadState(false, {}, 0);
            return file;
        } catch (...) {
            setLoadState(false, {}, 0);
            throw;
        }
    }

    // The load step: refusals, then the pinned file into the runtime under a
    // load lease committed with the measured footprint.
    void loadContainer(BuiltinModel requested, const std::function<void(const QString&)>& status, bool quiet,
                       std::stop_token token)
    {
        if (BuiltinModels::isTranslator(requested))
            throw localizedError("Separate translation packs are no longer used. Translation uses your current local AI.");
        const BuiltinModel model = BuiltinModels::resolve(BuiltinModels::id(requested));
        const Admission admission = Admission::evaluate(model, deps.limits());
        if (!admission.isAllowed) {
            if (!quiet)
                recordState(u"failed:model.unsupported"_qs, u"model.unsupported"_qs);
            throw MLXError(admission.message);
        }
        {
            std::lock_guard lock(mutex);
            if (loaded == model)
                return;
        }
        releaseModel();
        const LanguageModelPack& pack = *BuiltinModels::pack(model);
        const QString file = modelFile(pack, quiet, model, token);
        if (status)
            status(localizedFromDefaults(u"Loading %1…"_qs).arg(BuiltinModels::displayName(model)));

        std::shared_ptr<LoadLease> lease;
        if (deps.resources) {
            LocalWorkerDescriptor descriptor;
            descriptor.id = LocalWorkerID(workerId);
            descriptor.capability = LocalCapability::localAI;
            descriptor.footprint.residentBytes = pack.byteCount;
            descriptor.footprint.loadPeakBytes = pack.byteCount;
            lease = deps.resources->beginLoad(descriptor, token);
        }
        {
            std::lock_guard lock(mutex);
            loading = true;
        }
        setLoadState(false, localizedFromDefaults(u"Loading %1…"_qs).arg(pack.displayName), 0);
        const auto finishLoading = [this] {
            {
                std::lock_guard lock(mutex);
                loading = false;
            }
            setLoadState(false, {}, 0);
        };
        try {
            deps.runtime->load(file, [&](float fraction) {
                setLoadState(false, localizedFromDefaults(u"Loading %1…"_qs).arg(pack.displayName), fraction);
                return !token.stop_requested();
            });
            if (lease) {
                LocalResourceFootprint measured;
                measured.residentBytes = deps.runtime->footprintBytes();
                measured.loadPeakBytes = measured.residentBytes;
                deps.resources->commitLoad(*lease, measured, token);
            }
        } catch (const LlmRuntimeError& error) {
            deps.runtime->unload();
            finishLoading();
            if (error.kind() == LlmRuntimeError::Kind::loadCancelled)
                throw CancellationError();
            rethrowAsEngineError(error);
        } catch (...) {
            deps.runtime->unload();
            finishLoading();
            throw;
        }
        {
            std::lock_guard lock(mutex);
            loaded = model;
        }
        finishLoading();
    }

    void cancelIdle()
    {
        std::jthread old;
        {
            std::lock_guard lock(mutex);
            old = std::move(idle);
        }
        // Stopping wakes its sleep or its wait for the gate; joining is short.
        old.request_stop();
    }

    void scheduleIdleUnload()
    {
        cancelIdle();
        qint64 minutes = deps.idleUnloadMinutes();
        if (minutes < 1)
            return;
        minutes = std::min(minutes, maximumIdleMinutes);
        std::lock_guard lock(mutex);
        if (sealed || !loaded || inFlight != 0)
            return;
        const auto seconds = std::chrono::seconds(minutes * 60);
        idle = std::jthread([weak = weak_from_this(), seconds](std::stop_token stop) {
            const auto self = weak.lock();
            if (!self)
                return;
            try {
                // The deadline saturates at the latest time the clock counts.
                Clock& clock = *self->deps.clock;
                const Clock::TimePoint now = clock.now();
                const auto room = std::chrono::duration_cast<std::chrono::seconds>(Clock::TimePoint::max() - now);
                clock.sleepUntil(seconds < room ? now + std::chrono::duration_cast<Clock::Duration>(seconds)
                                                : Clock::TimePoint::max(),
                                 stop);
                AsyncSemaphore::Permit permit(self->gate, stop);
                const std::optional<BuiltinModel> model = self->read(&Core::loaded);
                if (!model || !self->releaseModel())
                    return;
                QuillmarshLog::listen.info(u"MLX idle %1 s — unloaded %2 to free memory."_qs.arg(seconds.count())
                                               .arg(BuiltinModels::displayName(*model)));
            } catch (const CancellationError&) {
            }
        });
    }

    QString generate(const ChatRequest& request, std::stop_token token)
    {
        if (BuiltinModels::isTranslator(request.model))
            throw localizedError("The optional translator is available only for translation tasks.");
        if (!request.images.isEmpty())
            throw localizedError("The local AI model on this computer cannot read images.");
        loadContainer(request.model, request.status, true, token);
        return whileInUse(LocalResourceCoordinator::Workload::assistant, token,
                          [&] { return collect(request, token); });
    }

    QString translate(const SpecializedTranslationRequest& request, std::stop_token token)
    {
        // This route's own sentences stay in English: the translation engine
        // takes its standard route after any of them and never shows them.
        if (!BuiltinModels::isTranslator(request.model))
            throw MLXError(u"The selected model is not a specialized translator."_qs);
        if (request.sourceLanguage.trimmed().isEmpty() || request.targetLanguage.trimmed().isEmpty())
            throw MLXError(u"The translation pack requires explicit source and target languages."_qs);
        loadContainer(request.model, request.status, true, token);
        const auto onPartial = [callback = request.onPartial](const QString& soFar) {
            if (callback)
                postToMainThread([callback, soFar] { callback(soFar); });
        };
        return whileInUse(LocalResourceCoordinator::Workload::translation, token,
                          [&] { return SpecializedTranslation::run(*deps.runtime, request, onPartial, token); });
    }

    // Runs one generation on the loaded model under a use lease, counted in
    // flight; on every path the count drops, the idle unload is armed again
    // and the lease is released.
    QString whileInUse(LocalResourceCoordinator::Workload workload, std::stop_token token,
                       const std::function<QString()>& body)
    {
        std::shared_ptr<UseLease> use;
        if (deps.resources)
            use = deps.resources->acquireUse(LocalWorkerID(workerId), workload, token);
        cancelIdle();
        {
            std::lock_guard lock(mutex);
            ++inFlight;
        }
        const auto cleanUp = [&] {
            {
                std::lock_guard lock(mutex);
                --inFlight;
            }
            scheduleIdleUnload();
            use.reset();
        };
        try {
            QString result = body();
            cleanUp();
            return result;
        } catch (...) {
            cleanUp();
            throw;
        }
    }

    QString collect(const ChatRequest& request, std::stop_token token)
    {
        const bool thinking = request.grammar.isEmpty()
                              && (request.thinking == ThinkingMode::followSetting ? deps.thinkingSetting()
                                                                                   : request.thinking == ThinkingMode::on);
        QVariantMap context{{u"enable_thinking"_qs, thinking}};
        if (thinking && request.reasoningEffort)
            context.insert(u"reasoning_effort"_qs, *request.reasoningEffort);

        const LlmGenerationParameters parameters = chatGenerationParameters(request);

        std::atomic<bool> stop{false};
        std::stop_callback forward(token, [&stop] { stop = true; });
        QString answer;
        LlmStopReason stopReason = LlmStopReason::endOfTurn;
        try {
            const std::vector<LlmToken> input = deps.runtime->prepareInput(
                {{u"system"_qs, request.instructions}, {u"user"_qs, request.prompt}}, context);
            stopReason = deps.runtime->generate(input, parameters, [&](const QString& piece) {
                answer += piece;
                if (request.onToken)
                    postToMainThread([onToken = request.onToken, soFar = answer] { onToken(soFar); });
            }, stop);
        } catch (const LlmRuntimeError& error) {
            rethrowAsEngineError(error);
        }
        throwIfCancelled(token);
        if (request.onStop)
            request.onStop(stopReason);

        if (thinking) {
            if (std::optional<QString> reasoning = ReasoningText::extract(answer)) {
                if (request.onReasoning)
                    request.onReasoning(*reasoning);
                std::lock_guard lock(mutex);
                lastReasoning = std::move(reasoning);
            }
        }
        const QString cleaned = ReasoningText::remove(answer);
        if (cleaned.isEmpty())
            throw MLXError(u"Built-in model returned an empty answer."_qs);
        return cleaned;
    }

    void unload()
    {
        std::lock_guard lock(mutex);
        if (sealed)
            return;
        auto done = std::make_shared<std::promise<void>>();
        const QUuid id = QUuid::createUuid();
        unloadTransition = std::make_pair(id, done->get_future().share());
        helpers.emplace_back([weak = weak_from_this(), id, done] {
            if (const auto self = weak.lock()) {
                self->gate.wait();
                self->releaseModel();
                self->gate.signal();
                std::lock_guard lock(self->mutex);
                if (self->unloadTransition && self->unloadTransition->first == id)
                    self->unloadTransition.reset();
            }
            done->set_value();
        });
    }

    // The drain's last steps, after every admitted piece of work has ended.
    void finishDrain()
    {
        waitForPendingUnload();
        gate.wait();
        releaseModel();
        gate.signal();
    }
};

MLXEngine::MLXEngine(MLXEngineDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_core(std::make_shared<Core>(std::move(dependencies)))
    , m_nativeWork(m_core->deps.startTask)
{
    m_core->owner = this;
}

MLXEngine::~MLXEngine()
{
    m_core->cancelIdle();
    std::vector<std::thread> helpers;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->sealed = true;
        helpers = std::move(m_core->helpers);
    }
    for (std::thread& helper : helpers)
        helper.join();
}

QFuture<void> MLXEngine::prepareModel(BuiltinModel model, std::function<void(const QString&)> status,
                                      std::stop_token caller)
{
    QM_EXPECT_MAIN_THREAD();
    auto core = m_core;
    return m_nativeWork.run<void>(
        [core, model, status](std::stop_token token) {
            core->withGate<void>(token, [&](std::stop_token inner) {
                if (BuiltinModels::isTranslator(model))
                    throw localizedError("The optional translator can only be installed from its explicit download control.");
                core->loadContainer(model, status, false, inner);
            });
        },
        std::move(caller));
}

QFuture<void> MLXEngine::ensureLoaded(BuiltinModel model, std::function<void(const QString&)> status)
{
    QM_EXPECT_MAIN_THREAD();
    auto core = m_core;
    return m_nativeWork.run<void>([core, model, status](std::stop_token token) {
        core->withGate<void>(token, [&](std::stop_token inner) {
            if (BuiltinModels::isTranslator(model))
                throw localizedError("The optional translator can only be installed from its explicit download control.");
            core->loadContainer(model, status, true, inner);
        });
        core->scheduleIdleUnload();
    });
}

QFuture<QString> MLXEngine::generateChat(ChatRequest request, std::stop_token caller)
{
    QM_EXPECT_MAIN_THREAD();
    auto core = m_core;
    return m_nativeWork.run<QString>(
        [core, request = std::move(request)](std::stop_token token) {
            return core->withGate<QString>(token, [&](std::stop_token inner) { return core->generate(request, inner); });
        },
        std::move(caller));
}

QFuture<QString> MLXEngine::translateWithSpecializedModel(SpecializedTranslationRequest request,
                                                           std::stop_token caller)
{
    QM_EXPECT_MAIN_THREAD();
    auto core = m_core;
    return m_nativeWork.run<QString>(
        [core, request = std::move(request)](std::stop_token token) {
            return core->withGate<QString>(token, [&](std::stop_token inner) { return core->translate(request, inner); });
        },
        std::move(caller));
}

void MLXEngine::unload()
{
    QM_EXPECT_MAIN_THREAD();
    m_core->cancelIdle();
    m_core->unload();
}

void MLXEngine::scheduleIdleUnload()
{
    QM_EXPECT_MAIN_THREAD();
    m_core->scheduleIdleUnload();
}

void MLXEngine::prepareForTermination()
{
    QM_EXPECT_MAIN_THREAD();
    m_nativeWork.seal();
    {
        std::lock_guard lock(m_core->mutex);
        m_core->sealed = true;
    }
    m_core->cancelIdle();
}

QFuture<void> MLXEngine::shutdown()
{
    QM_EXPECT_MAIN_THREAD();
    prepareForTermination();
    if (!m_terminationDrain) {
        // Finished whichever way the last step ends, also when the pool drops
        // it unrun at quit: the quit sequence waits for this future.
        std::shared_ptr<QPromise<void>> finished(new QPromise<void>, [](QPromise<void>* promise) {
            promise->finish();
            delete promise;
        });
        finished->start();
        m_terminationDrain = finished->future();
        m_nativeWork.sealAndDrain().then(this, [this, core = m_core, finished] {
            // It waits for a pending unload and for the gate: never on the main thread.
            m_termination.start([core, finished](std::stop_token) { core->finishDrain(); });
        });
    }
    return *m_terminationDrain;
}

bool MLXEngine::isDownloading() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_core->read(&Core::isDownloading);
}

QString MLXEngine::loadNote() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_core->read(&Core::loadNote);
}

double MLXEngine::currentLoadFraction() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_core->read(&Core::loadFraction);
}

int MLXEngine::inFlight() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_core->read(&Core::inFlight);
}

std::optional<BuiltinModel> MLXEngine::loadedModel() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_core->read(&Core::loaded);
}

std::optional<QString> MLXEngine::lastReasoning() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_core->read(&Core::lastReasoning);
}

void MLXEngine::clearLastReasoning()
{
    QM_EXPECT_MAIN_THREAD();
    std::lock_guard lock(m_core->mutex);
    m_core->lastReasoning.reset();
}

} // namespace qm
