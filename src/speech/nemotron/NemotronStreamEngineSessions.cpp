// SPDX-License-Identifier: GPL-3.0-or-later
// Live sessions of the streaming engine: begin, feed, finish, the pump that
// hands queued audio to the manager, and retirement of superseded sessions.
#include "speech/nemotron/NemotronStreamEngine.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/QuillmarshLog.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "speech/nemotron/NewestSampleQueue.h"
#include "speech/nemotron/StreamingAsrBackend.h"
#include "speech/nemotron/internal/MainThreadCall.h"
#include "speech/nemotron/internal/NemotronFailureText.h"

#include <future>

namespace qm {

using nemotron::callOnMainThread;

namespace {

// A function-local static is initialised once even when several pool threads arrive together, and
// the reference stays valid for later jobs.
const LocalWorkerID& streamingWorker()
{
    static const LocalWorkerID id(QString::fromLatin1(NemotronStreamEngine::workerID));
    return id;
}

void logFailure(const QString& prefix, const std::exception_ptr& failure)
{
    QuillmarshLog::transcribe.error(prefix + nemotron::failureDescription(failure));
}

// Hands one queued array to the manager under its own use lease; false when
// the pump must stop.
bool processOne(LocalResourceCoordinator& coordinator, StreamingAsrManager& manager, const std::vector<float>& samples,
                std::stop_token token)
{
    std::shared_ptr<UseLease> lease;
    try {
        lease = coordinator.acquireUse(streamingWorker(), LocalComputeCoordinator::Workload::interactiveSpeech, token);
    } catch (const CancellationError&) {
        // Cancellation ends the pump, whereas any other lease failure below costs this one array
        // and lets the pump go on with the next.
        return false;
    } catch (...) {
        logFailure(u"Nemotron process failed: "_qs, std::current_exception());
        return true;
    }
    std::exception_ptr failure;
    try {
        manager.process(samples, token);
    } catch (...) {
        // The failure is kept rather than handled here, so the lease is released, and its release
        // waited for, on every path before the outcome is sorted.
        failure = std::current_exception();
    }
    lease->release().wait();
    if (!failure)
        return true;
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return false;
    } catch (...) {
        logFailure(u"Nemotron process failed: "_qs, failure);
        return true;
    }
}

// Ends a pump's future as its job goes away, whether it ran or its pool
// dropped it unrun, so a finishing session never waits for a pump that will
// not run.
struct PumpEnd {
    std::promise<void> ended;
    ~PumpEnd() { ended.set_value(); }
};

} // namespace

// Overlapping begins are settled by a counter: each takes the next number, and one that finds a
// higher number gives up. If one begin holds 4 and another then takes 5, the first stops at its
// next check and returns none.
std::optional<NemotronStreamEngine::SessionToken>
NemotronStreamEngine::beginSession(const std::optional<QString>& language, UpdateHandler onUpdate,
                                   std::stop_token token)
{
    Q_ASSERT_X(!isMainThread(), "NemotronStreamEngine::beginSession", "blocks: call it on a worker thread");
    const std::uint64_t generation = callOnMainThread([this] { return ++m_beginGeneration; });
    const auto isCurrent = [&] {
        return !token.stop_requested() && callOnMainThread([&] { return m_beginGeneration == generation; });
    };
    // A live session never starts a download: it uses models that are already installed or returns
    // none.
    const Models models = loadSharedModels(false, {});
    if (!models || !isCurrent())
        return std::nullopt;

    const SessionToken session = SessionToken::make();
    std::shared_ptr<StreamingAsrManager> manager = backend().createManager();
    std::shared_ptr<UseLease> lease;
    try {
        lease = coordinator().acquireUse(streamingWorker(), Workload::interactiveSpeech, token);
    } catch (...) {
        return std::nullopt;
    }
    try {
        // The pin is set while the lease is held. If pinning fails there is just the lease to give
        // back, as the manager has loaded nothing yet.
        coordinator().setPinned(true, streamingWorker());
    } catch (...) {
        lease->release().wait();
        return std::nullopt;
    }
    try {
        manager->loadModels(models);
    } catch (...) {
        // Saved first because the cleanup makes further calls and waits. Afterwards cancellation
        // ends quietly and any other failure is logged.
        const std::exception_ptr failure = std::current_exception();
        abandonBegin(*manager, lease);
        try {
            std::rethrow_exception(failure);
        } catch (const CancellationError&) {
        } catch (...) {
            logFailure(u"Nemotron streaming session failed: "_qs, failure);
        }
        return std::nullopt;
    }
    // Each step re-checks that no later begin or cancellation overtook this one.
    const std::function<void()> steps[] = {
        [&] { manager->reset(); },
        [&] { manager->setLanguage(language); },
        [&] { manager->setPartialCallback(partialDelivery(session, std::move(onUpdate))); },
        [&] { lease->release().wait(); },
    };
    // The check comes before each step, and releasing the lease is the last one, so abandonBegin
    // always finds the lease still held. The steps must run at most once, since the third moves
    // onUpdate away.
    for (const auto& step : steps) {
        if (!isCurrent()) {
            abandonBegin(*manager, lease);
            return std::nullopt;
        }
        step();
    }

    auto queue = std::make_shared<NewestSampleQueue>();
    LiveSession live{manager, queue, {}, {}};
    // The pump gets the session's own stop token, not the caller's, so cancelling the begin later
    // does not cut off a running session. It can start before activation because feed puts nothing
    // in the queue until the token is active.
    live.pumpTask = startPump(manager, queue, live.pumpStop.get_token());
    callOnMainThread([&] {
        // Activating hands back the session it displaces, if there was one. Its queue must be
        // finished before retire, whose job waits for that pump to end.
        if (auto superseded = m_sessions.activate(std::move(live), session)) {
            superseded->feedContinuation->finish();
            retire(std::move(*superseded));
        }
    });
    return session;
}

// Undoes a begin that had its lease and pin: the manager lets go while the lease is held, and the
// pin is dropped unless another session lives.
void NemotronStreamEngine::abandonBegin(StreamingAsrManager& manager, const std::shared_ptr<UseLease>& lease)
{
    manager.cleanup();
    callOnMainThread([this] { unpinIfIdle(); });
    lease->release().wait();
}

StreamingAsrManager::PartialCallback NemotronStreamEngine::partialDelivery(const SessionToken& token,
                                                                           UpdateHandler onUpdate)
{
    std::weak_ptr<int> alive = m_alive;
    return [this, alive, token, onUpdate = std::move(onUpdate)](const QString& text) {
        postToMainThread([this, alive, token, onUpdate, text] {
            // The liveness test must come first, since the other tests read members of an engine
            // that may be gone. Text from a session that is no longer active is dropped here, even
            // if it was posted while that session was active.
            if (alive.lock() && m_sessions.isActive(token) && onUpdate)
                onUpdate(token, text);
        });
    };
}

std::shared_future<void> NemotronStreamEngine::startPump(std::shared_ptr<StreamingAsrManager> manager,
                                                         std::shared_ptr<NewestSampleQueue> queue,
                                                         std::stop_token token)
{
    // The job's copy is the last owner once this function returns, so the future becomes ready
    // when the job is destroyed, not merely when its loop ends.
    auto done = std::make_shared<PumpEnd>();
    std::shared_future<void> finished = done->ended.get_future().share();
    LocalResourceCoordinator* leases = &coordinator();
    m_pumps.start([leases, manager = std::move(manager), queue = std::move(queue), token, done,
                   lease = m_jobs](std::stop_token pool) {
        // A stopping pool finishes the queue, so a pump waiting for audio that will not come can
        // leave take.
        const std::stop_callback finishQueue(pool, [queue] { queue->finish(); });
        while (auto samples = queue->take(token)) {
            // Stop requests are looked at again after take, because one may have arrived during
            // the wait; the array just taken is then left unprocessed.
            if (token.stop_requested() || pool.stop_requested() || !processOne(*leases, *manager, *samples, token))
                break;
        }
    });
    return finished;
}

void NemotronStreamEngine::feed(std::vector<float> samples, const SessionToken& token)
{
    if (samples.empty() || !m_sessions.isActive(token))
        return;
    // The active check above is what allows the result of find to be used directly; both run on
    // the main thread, so no other thread's request gets in between.
    m_sessions.find(token)->feedContinuation->put(std::move(samples));
}

// Removing the session first makes this caller its sole owner, so a second finish with the same
// token returns empty text. Then the queue is closed, the pump drained, and the manager asked for
// the rest.
QString NemotronStreamEngine::finishSession(const SessionToken& token)
{
    Q_ASSERT_X(!isMainThread(), "NemotronStreamEngine::finishSession", "blocks: call it on a worker thread");
    auto session = callOnMainThread([&] { return m_sessions.remove(token); });
    if (!session)
        return {};
    session->feedContinuation->finish();
    // The pump may still be inside the manager. Waiting for its end makes sure all queued audio is
    // in before finish and that two threads do not use the manager at once.
    session->pumpTask.wait();
    StreamingAsrManager& manager = *session->manager;
    std::shared_ptr<UseLease> lease;
    try {
        lease = coordinator().acquireUse(streamingWorker(), Workload::interactiveSpeech);
    } catch (...) {
        manager.cleanup();
        callOnMainThread([this] { unpinIfIdle(); });
        return {};
    }
    QString text;
    try {
        // A failed decode leaves the text empty but does not skip the cleanup, release and
        // unpinning below.
        text = manager.finish({});
    } catch (...) {
        logFailure(u"Nemotron streaming finish failed: "_qs, std::current_exception());
    }
    manager.cleanup();
    lease->release().wait();
    callOnMainThread([this] { unpinIfIdle(); });
    return text.trimmed();
}

void NemotronStreamEngine::retire(LiveSession session)
{
    // Its queue is finished: the pump drains what waits, then the manager
    // decodes the rest and lets go. The pin stays for the newer session.
    // The cleanup is posted, never waited for: the main thread may be
    // draining the pool.
    LocalResourceCoordinator* leases = &coordinator();
    // The job captures the coordinator and the session but not the engine itself. Passing the
    // pool's token to acquireUse lets a stopping pool end the wait for a lease.
    m_retirements.start([leases, session = std::move(session), jobs = m_jobs](std::stop_token pool) {
        // The posted call owns a copy of the manager's pointer, which keeps it alive after the job
        // and its session are gone.
        const auto cleanUp = [manager = session.manager] { postToMainThread([manager] { manager->cleanup(); }); };
        session.pumpTask.wait();
        std::shared_ptr<UseLease> lease;
        try {
            lease = leases->acquireUse(streamingWorker(), Workload::interactiveSpeech, pool);
        } catch (...) {
            cleanUp();
            return;
        }
        try {
            // The final text is discarded, as a newer session has taken over, and a failure here
            // has no caller left to tell.
            session.manager->finish({});
        } catch (...) {
        }
        lease->release().wait();
        cleanUp();
    });
}

void NemotronStreamEngine::unpinIfIdle()
{
    // Runs on the main thread, so the count cannot change before the pin is dropped. Any remaining
    // session keeps the pin.
    if (m_sessions.count() != 0)
        return;
    try {
        coordinator().setPinned(false, streamingWorker());
    } catch (...) {
    }
}

} // namespace qm
