// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RolePreparation.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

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
            {
                std::lock_guard lock(mutex);
                outcome = std::move(result);
                ended = true;
            }
            changed.notify_all();
        }
        // Holds the preparation's worker until the test ends the call or its job stops.
        Outcome awaitEnd()
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, stop, [this] { return ended.load(); });
            return outcome;
        }

        std::mutex mutex;
        std::condition_variable_any changed;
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
        return call->awaitEnd();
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
