// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "base/OneShot.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "resources/LocalResourceEnvironment.h"
#include "resources/LocalWorkerDescriptor.h"
#include "resources/ResourceArithmetic.h"
#include "support/EventLoop.h"

#include <QString>

#include <atomic>
#include <ostream>
#include <stdexcept>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Readable failure messages for the values these tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {

inline void PrintTo(const LocalWorkerID& id, std::ostream* out)
{
    *out << id.rawValue.toStdString();
}

inline void PrintTo(const LocalResourceCoordinatorError& error, std::ostream* out)
{
    const auto& s = error.shortfall();
    *out << "error " << static_cast<int>(error.errorCase()) << " for " << error.workerID().rawValue.toStdString()
         << " (" << s.requiredUnifiedBytes << ", " << s.availableUnifiedBytes << ", " << s.requiredMetalBytes << ", "
         << s.availableMetalBytes << ")";
}

} // namespace qm

namespace qm::test {

inline constexpr std::uint64_t GiB = 1'073'741'824;

// 16 GiB, nominal, no available figure, no GPU: a unified budget of 12 GiB.
inline LocalResourceEnvironment sixteenGiBMachine(LocalResourcePressure pressure = LocalResourcePressure::nominal)
{
    LocalResourceEnvironment environment;
    environment.physicalMemoryBytes = 16 * GiB;
    environment.pressure = pressure;
    return environment;
}

// Records the order in which workers' unload actions run.
class UnloadLog {
public:
    LocalWorkerDescriptor::UnloadAction action(const QString& id, bool result = true)
    {
        return [this, id, result] {
            std::lock_guard lock(m_mutex);
            m_unloaded.push_back(id);
            return result;
        };
    }
    std::vector<QString> unloaded() const
    {
        std::lock_guard lock(m_mutex);
        return m_unloaded;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QString> m_unloaded;
};

inline LocalWorkerDescriptor worker(const QString& id, std::uint64_t residentBytes,
                                    LocalWorkerDescriptor::UnloadAction unload = {},
                                    LocalWorkerRetention retention = LocalWorkerRetention::evictable,
                                    LocalWorkerOwnership ownership = LocalWorkerOwnership::inProcess)
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(id);
    descriptor.capability = LocalCapability::speech;
    descriptor.ownership = ownership;
    descriptor.footprint.residentBytes = residentBytes;
    descriptor.retention = retention;
    descriptor.unload = std::move(unload);
    return descriptor;
}

inline const LocalWorkerSnapshot* findWorker(const LocalResourceSnapshot& snapshot, const QString& id)
{
    for (const auto& w : snapshot.workers) {
        if (w.id.rawValue == id)
            return &w;
    }
    return nullptr;
}

// A blocking call run on its own thread, with its own stop source, whose
// result (or error) the test collects.
template <typename T>
class Pending {
public:
    explicit Pending(std::function<T(std::stop_token)> call)
    {
        m_thread = std::jthread([this, call = std::move(call)] {
            try {
                m_result.resume(call(m_stop.get_token()));
            } catch (...) {
                m_result.fail(std::current_exception());
            }
        });
    }
    ~Pending()
    {
        m_stop.request_stop();
    }
    void cancel() { m_stop.request_stop(); }
    // The result, rethrowing the call's error; a call still blocked past the
    // hang limit fails the test instead of hanging it.
    T wait()
    {
        if (!QM_PUMP_UNTIL(isDone()))
            throw std::runtime_error("the call did not finish");
        return m_result.wait();
    }
    bool isDone() const { return m_result.isSettled(); }

private:
    std::stop_source m_stop;
    OneShot<T> m_result;
    std::jthread m_thread;
};

// The coordinator error a call throws, if any.
template <typename Call>
std::optional<LocalResourceCoordinatorError> coordinatorError(Call call)
{
    try {
        call();
    } catch (const LocalResourceCoordinatorError& error) {
        return error;
    }
    return std::nullopt;
}

using PermitPtr = std::shared_ptr<LocalComputeCoordinator::Permit>;
using Workload = LocalComputeCoordinator::Workload;

} // namespace qm::test
