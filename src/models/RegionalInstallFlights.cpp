// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalInstallFlights.h"
#include "models/ModelsObjects.h"

#include "base/CancellationError.h"
#include "base/LatestValueChannel.h"
#include "base/OneShot.h"
#include "models/RegionalMirrorRequests.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalPackInstallation.h"
#include "platform/http/HttpClient.h"

#include <thread>
#include <utility>

namespace qm {

// Shared between a caller's cancellation handler (any thread) and the flights.
// Only `active` changes: to `cancelled` by the caller, to `resolved` when the
// result is handed over, so exactly one of the two wins a race.
struct RegionalInstallFlights::CancellationState {
    enum class State { active, cancelled, resolved };
    std::mutex lock;
    State state = State::active;

    bool isCancelled()
    {
        std::lock_guard guard(lock);
        return state == State::cancelled;
    }
};

struct RegionalInstallFlights::Waiter {
    ProgressHandler progress;
    std::shared_ptr<CancellationState> cancellation;
    OneShot<QString> result;
};

struct RegionalInstallFlights::PendingFlight {
    InstallRequest request;
    std::map<QUuid, std::shared_ptr<Waiter>> waiters;
};

struct RegionalInstallFlights::Flight {
    QUuid id;
    InstallRequest request;
    QString manifestKey;
    QString installDirectory;
    bool started = false;
    std::stop_source stop;
    std::map<QUuid, std::shared_ptr<Waiter>> waiters;
    bool acceptsWaiters = true;
    std::optional<PendingFlight> pending;
    qint64 lastPublishedBytes = 0;
};

struct RegionalInstallFlights::Outcome {
    std::optional<QString> directory;
    std::exception_ptr error;
};

namespace {

std::exception_ptr cancellation()
{
    return std::make_exception_ptr(CancellationError());
}

// Calls `end` as a task goes away, with whether the task ran: a pool that
// drains, or the quit, drops a task that has not started, and its flight and
// waiters must still end.
class TaskEnd {
public:
    explicit TaskEnd(std::function<void(bool ran)> end) : m_end(std::move(end)) {}
    ~TaskEnd() { m_end(m_ran); }
    TaskEnd(const TaskEnd&) = delete;
    TaskEnd& operator=(const TaskEnd&) = delete;

    void ran() { m_ran = true; }

private:
    std::function<void(bool ran)> m_end;
    bool m_ran = false;
};

} // namespace

RegionalInstallFlights::RegionalInstallFlights(RegionalModelDownloader& downloader, InstallWork work)
    : m_downloader(downloader)
    , m_work(std::move(work))
{
    m_downloader.setInstallFlightProbe([this](const QString& directory) { return hasFlightFor(directory); });
}

RegionalInstallFlights::RegionalInstallFlights(RegionalModelDownloader& downloader,
                                               const RegionalPackInstallation& installation)
    : RegionalInstallFlights(downloader, [&installation](const InstallRequest& request, const ProgressHandler& progress,
                                                         std::stop_token token) {
        return installation.performInstall(request.pack, request.manifestStatus, request.regionPreference,
                                           request.localeRegionCode, progress, std::move(token));
    })
{
}

RegionalInstallFlights::~RegionalInstallFlights()
{
    m_downloader.setInstallFlightProbe({});
    std::unique_lock lock(m_mutex);
    m_shuttingDown = true;
    for (auto& [key, flight] : m_flights)
        flight.stop.request_stop();
    m_tasksChanged.wait(lock, [this] { return m_runningTasks == 0; });
}

RegionalInstallFlights& RegionalInstallFlights::shared()
{
    return ModelsObjects::process().module().installer;
}

QString RegionalInstallFlights::flightKey(const Pack& pack, RegionalModelDistribution::ManifestStatus status)
{
    return RegionalModelDownloader::manifestKey(pack) + QStringLiteral("#status=")
        + RegionalModelDistribution::rawValue(status);
}

bool RegionalInstallFlights::hasFlightFor(const QString& installDirectory) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [key, flight] : m_flights) {
        if (flight.installDirectory == installDirectory)
            return true;
    }
    return false;
}

QString RegionalInstallFlights::ensureInstalled(const Pack& pack, RegionalModelDistribution::ManifestStatus manifestStatus,
                                                RegionalModelDistribution::RegionPreference regionPreference,
                                                const std::optional<QString>& localeRegionCode,
                                                ProgressHandler progress, std::stop_token token)
{
    const QString key = flightKey(pack, manifestStatus);
    const QUuid waiterID = QUuid::createUuid();
    auto state = std::make_shared<CancellationState>();
    auto waiter = std::make_shared<Waiter>(Waiter{std::move(progress), state, {}});
    OneShot<QString> result = waiter->result;

    // Runs on the thread that stops the token (or here, when it is stopped
    // already): it only flips the state and leaves the bookkeeping to a task.
    const std::stop_callback onCancel(token, [this, state, key, waiterID] {
        {
            std::lock_guard guard(state->lock);
            if (state->state == CancellationState::State::active)
                state->state = CancellationState::State::cancelled;
        }
        scheduleCancelWaiter(key, waiterID);
    });
    registerWaiter(key, waiterID, std::move(waiter),
                   InstallRequest{pack, manifestStatus, regionPreference, localeRegionCode});
    return result.wait();
}

void RegionalInstallFlights::registerWaiter(const QString& key, const QUuid& waiterID, std::shared_ptr<Waiter> waiter,
                                            const InstallRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (waiter->cancellation->isCancelled() || m_shuttingDown) {
        waiter->result.fail(cancellation());
        return;
    }
    const QString installDirectory = m_downloader.installDirectory(request.pack);
    const QString manifestKey = RegionalModelDownloader::manifestKey(request.pack);
    for (const auto& [otherKey, flight] : m_flights) {
        if (flight.manifestKey != manifestKey && flight.installDirectory == installDirectory) {
            waiter->result.fail(std::make_exception_ptr(RegionalModelDownloader::DownloadError::conflictingManifestDestination()));
            return;
        }
    }

    const auto existing = m_flights.find(key);
    if (existing == m_flights.end()) {
        Flight flight;
        flight.id = QUuid::createUuid();
        flight.request = request;
        flight.manifestKey = manifestKey;
        flight.installDirectory = installDirectory;
        flight.waiters.emplace(waiterID, std::move(waiter));
        m_flights.emplace(key, std::move(flight));
        startFlightIfNeeded(key);
        return;
    }
    Flight& flight = existing->second;
    if (flight.acceptsWaiters) {
        // The caller shares the running flight; its own request values are not used.
        flight.waiters.emplace(waiterID, std::move(waiter));
        return;
    }
    // The flight is winding down after its last caller left: wait for a fresh one.
    if (!flight.pending)
        flight.pending = PendingFlight{request, {}};
    flight.pending->waiters.emplace(waiterID, std::move(waiter));
}

// Called with the lock held.
void RegionalInstallFlights::startFlightIfNeeded(const QString& key)
{
    const auto found = m_flights.find(key);
    if (found == m_flights.end() || found->second.started)
        return;
    Flight& flight = found->second;
    flight.started = true;
    ++m_runningTasks;
    const QUuid id = flight.id;
    auto end = std::make_shared<TaskEnd>([this, key, id](bool ran) {
        if (!ran)
            finishFlight(key, id, Outcome{std::nullopt, cancellation()});
        endTask();
    });
    m_flightWork.start([this, key, id, request = flight.request, stop = flight.stop, end](std::stop_token pool) {
        // The quit stops the installation like its last caller leaving would.
        const std::stop_callback forward(pool, [stop]() mutable { stop.request_stop(); });
        end->ran();
        runFlight(key, id, request, stop.get_token());
    });
}

// The flight's pool thread: the installation reports into a newest-only channel
// and a forwarding thread publishes what it finds, so a slow progress handler
// never holds up the transfer. Every report is published before the result.
void RegionalInstallFlights::runFlight(QString key, QUuid flightID, InstallRequest request, std::stop_token token)
{
    LatestValueChannel<DownloadProgress> reports;
    std::thread forwarder([&] {
        while (const auto report = reports.receive())
            publishProgress(key, flightID, *report);
    });
    Outcome outcome;
    try {
        outcome.directory = m_work(request, [&reports](const DownloadProgress& report) { reports.send(report); }, token);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    reports.close();
    forwarder.join();
    finishFlight(key, flightID, outcome);
}

void RegionalInstallFlights::publishProgress(const QString& key, const QUuid& flightID, const DownloadProgress& report)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_flights.find(key);
    if (found == m_flights.end() || found->second.id != flightID)
        return;
    Flight& flight = found->second;
    flight.lastPublishedBytes = std::max(flight.lastPublishedBytes, report.completedBytes);
    DownloadProgress delivered = report;
    delivered.completedBytes = flight.lastPublishedBytes;
    // Delivered under the lock, so no report reaches a caller after its result.
    for (const auto& [id, waiter] : flight.waiters) {
        if (waiter->progress && !waiter->cancellation->isCancelled())
            waiter->progress(delivered);
    }
}

void RegionalInstallFlights::scheduleCancelWaiter(const QString& key, const QUuid& waiterID)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_runningTasks;
    }
    // The waiter is failed even when the pool drops the task unrun.
    auto end = std::make_shared<TaskEnd>([this, key, waiterID](bool ran) {
        if (!ran)
            cancelWaiter(key, waiterID);
        endTask();
    });
    m_cancellations.start([this, key, waiterID, end](std::stop_token) {
        end->ran();
        cancelWaiter(key, waiterID);
    });
}

void RegionalInstallFlights::cancelWaiter(const QString& key, const QUuid& waiterID)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_flights.find(key);
    if (found == m_flights.end())
        return;
    Flight& flight = found->second;
    if (const auto waiter = flight.waiters.find(waiterID); waiter != flight.waiters.end()) {
        waiter->second->result.fail(cancellation());
        flight.waiters.erase(waiter);
        if (flight.waiters.empty()) {
            // No caller is left: stop the work; newcomers park until it has ended.
            flight.acceptsWaiters = false;
            flight.stop.request_stop();
        }
        return;
    }
    if (flight.pending) {
        auto& parked = flight.pending->waiters;
        if (const auto waiter = parked.find(waiterID); waiter != parked.end()) {
            waiter->second->result.fail(cancellation());
            parked.erase(waiter);
            if (parked.empty())
                flight.pending.reset();
        }
    }
}

void RegionalInstallFlights::finishFlight(const QString& key, const QUuid& flightID, const Outcome& outcome)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_flights.find(key);
    if (found == m_flights.end() || found->second.id != flightID)
        return;
    Flight finished = std::move(found->second);

    std::map<QUuid, std::shared_ptr<Waiter>> goingOn;
    if (finished.pending) {
        for (auto& [id, waiter] : finished.pending->waiters) {
            if (waiter->cancellation->isCancelled() || m_shuttingDown)
                waiter->result.fail(cancellation());
            else
                goingOn.emplace(id, waiter);
        }
    }
    if (!goingOn.empty()) {
        Flight next;
        next.id = QUuid::createUuid();
        next.request = finished.pending->request;
        next.manifestKey = RegionalModelDownloader::manifestKey(next.request.pack);
        next.installDirectory = m_downloader.installDirectory(next.request.pack);
        next.waiters = std::move(goingOn);
        found->second = std::move(next);
        startFlightIfNeeded(key);
    } else {
        m_flights.erase(found);
    }

    for (auto& [id, waiter] : finished.waiters) {
        bool deliver = false;
        {
            std::lock_guard guard(waiter->cancellation->lock);
            if (waiter->cancellation->state == CancellationState::State::active) {
                waiter->cancellation->state = CancellationState::State::resolved;
                deliver = true;
            }
        }
        if (!deliver)
            waiter->result.fail(cancellation());
        else if (outcome.error)
            waiter->result.fail(outcome.error);
        else
            waiter->result.resume(*outcome.directory);
    }
}

void RegionalInstallFlights::endTask()
{
    // Notified under the lock: once the count reaches 0 the destructor may
    // return and free the condition variable the moment the lock is released.
    std::lock_guard lock(m_mutex);
    --m_runningTasks;
    m_tasksChanged.notify_all();
}

} // namespace qm
