// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RolePreparation.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace qm::test {

// Role preparation whose engine readings a test sets and whose every
// preparation waits, on its worker, until the test ends it or its job is
// stopped. Each call keeps its progress callback, so a test can report
// progress after the job has ended.
class FakeRolePreparation final : public RolePreparation {
public:
    struct Call {
        RolePreparationRequest request;
        std::function<void(const QString&)> note;
        std::stop_token stop;
        std::atomic<bool> ended = false;
        Outcome outcome;

        void end(Outcome result = {})
        {
            outcome = std::move(result);
            ended = true;
        }
    };

    RoleEngineReadings engineReadings;
    std::optional<QString> liveSpeechReason;

    RoleEngineReadings readings() const override { return engineReadings; }
    std::optional<QString> liveSpeechUnavailableReason() const override { return liveSpeechReason; }

    Outcome prepare(const RolePreparationRequest& request, const std::function<void(const QString&)>& note,
                    std::stop_token stop) override
    {
        auto call = std::make_shared<Call>();
        call->request = request;
        call->note = note;
        call->stop = stop;
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(call);
        }
        while (!call->ended && !stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return call->outcome;
    }

    // The calls so far, oldest first.
    std::size_t callCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls.size();
    }
    std::shared_ptr<Call> call(std::size_t index) const
    {
        std::lock_guard lock(m_mutex);
        return index < m_calls.size() ? m_calls[index] : nullptr;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<Call>> m_calls;
};

} // namespace qm::test
