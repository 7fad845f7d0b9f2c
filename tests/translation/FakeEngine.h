// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "translation/engine/EngineServices.h"
#include "resources/SystemResourceProbe.h"

#include <QPromise>

#include <functional>
#include <mutex>
#include <vector>

namespace qm::test {

// A machine whose figures a test sets: 16 GiB, cool, on mains power.
class FixedResourceProbe final : public SystemResourceProbe {
public:
    SystemResourceReadings readings = [] {
        SystemResourceReadings r;
        r.physicalMemoryBytes = 16ull << 30;
        r.thermalState = SystemResourceReadings::ThermalState::nominal;
        r.lowPowerMode = false;
        return r;
    }();
    SystemResourceReadings read() const override { return readings; }
};

// A clock whose every sleep ends at once, moving time to the deadline, and
// records how long it was asked to wait.
class JumpingClock final : public Clock {
public:
    TimePoint now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void sleepUntil(TimePoint deadline, std::stop_token token) override
    {
        throwIfCancelled(token);
        std::lock_guard lock(m_mutex);
        m_pauses.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - m_now));
        if (deadline > m_now)
            m_now = deadline;
    }
    void advance(Duration by)
    {
        std::lock_guard lock(m_mutex);
        m_now += by;
    }
    std::vector<std::chrono::milliseconds> pauses() const
    {
        std::lock_guard lock(m_mutex);
        return m_pauses;
    }

private:
    mutable std::mutex m_mutex;
    TimePoint m_now{};
    std::vector<std::chrono::milliseconds> m_pauses;
};

// The in-process model in small: every generation is answered by `reply`
// (which may throw) and recorded with what it was asked. Its services pace
// with `clock` and read `probe` when given them, else its own jumping clock
// and fixed machine.
struct FakeEngine {
    std::mutex mutex;
    std::vector<ChatRequest> requests;
    bool allOnMainThread = true;
    std::function<QString(const ChatRequest&)> reply = [](const ChatRequest& request) {
        return u"[en] "_qs + request.prompt;
    };
    std::vector<BuiltinModel> loads;
    std::function<void(BuiltinModel)> load = [](BuiltinModel) {};
    JumpingClock ownClock;
    FixedResourceProbe ownMachine;

    TranslationEngine::EngineServices services(Clock* clock = nullptr, const SystemResourceProbe* probe = nullptr)
    {
        TranslationEngine::EngineServices services;
        services.generate = [this](ChatRequest request, std::stop_token) {
            QPromise<QString> promise;
            promise.start();
            std::function<QString(const ChatRequest&)> answer;
            {
                std::lock_guard lock(mutex);
                allOnMainThread = allOnMainThread && isMainThread();
                requests.push_back(request);
                answer = reply;
            }
            try {
                promise.addResult(answer(request));
            } catch (...) {
                promise.setException(std::current_exception());
            }
            promise.finish();
            return promise.future();
        };
        services.ensureLoaded = [this](BuiltinModel model, std::function<void(const QString&)> status) {
            QPromise<void> promise;
            promise.start();
            {
                std::lock_guard lock(mutex);
                loads.push_back(model);
            }
            if (status)
                status(u"loading"_qs);
            try {
                load(model);
            } catch (...) {
                promise.setException(std::current_exception());
            }
            promise.finish();
            return promise.future();
        };
        services.clock = clock ? clock : &ownClock;
        services.resources = probe ? probe : &ownMachine;
        return services;
    }

    std::vector<ChatRequest> recorded()
    {
        std::lock_guard lock(mutex);
        return requests;
    }

    // The requests that translated (not the bookkeeper's or the pre-scan's).
    std::vector<ChatRequest> translations()
    {
        std::vector<ChatRequest> out;
        for (const ChatRequest& request : recorded()) {
            if (request.instructions.contains(u"professional translator"_qs)
                || request.instructions.contains(u"subtitle translator"_qs))
                out.push_back(request);
        }
        return out;
    }
};

} // namespace qm::test
