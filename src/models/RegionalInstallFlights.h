// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "models/RegionalModelDistribution.h"
#include "models/RegionalModelDownloader.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

class RegionalPackInstallation;

// One installation per pack and manifest status, however many callers ask for
// it at once: each caller waits on the running install flight with its own
// progress handler and its own cancellation. A caller that gives up leaves the
// others undisturbed; only when no caller is left is the flight's work
// stopped, and a caller that arrives while such a flight winds down waits for
// a fresh flight. The bytes a caller sees never go down within a flight.
class RegionalInstallFlights {
public:
    using Pack = RegionalModelDistribution::Pack;
    using DownloadProgress = RegionalModelDownloader::DownloadProgress;
    using ProgressHandler = std::function<void(const DownloadProgress&)>;

    struct InstallRequest {
        Pack pack;
        RegionalModelDistribution::ManifestStatus manifestStatus = RegionalModelDistribution::ManifestStatus::released;
        RegionalModelDistribution::RegionPreference regionPreference =
            RegionalModelDistribution::RegionPreference::automatic;
        std::optional<QString> localeRegionCode;
    };

    // The work of one flight: returns the install directory or throws.
    using InstallWork = std::function<QString(const InstallRequest&, const ProgressHandler&, std::stop_token)>;

    // `downloader` gives install directories and learns which ones have a
    // flight running; it must outlive this object.
    RegionalInstallFlights(RegionalModelDownloader& downloader, InstallWork work);
    RegionalInstallFlights(RegionalModelDownloader& downloader, const RegionalPackInstallation& installation);
    // Stops every flight and waits for their work to end.
    ~RegionalInstallFlights();
    RegionalInstallFlights(const RegionalInstallFlights&) = delete;
    RegionalInstallFlights& operator=(const RegionalInstallFlights&) = delete;

    // The flights over the shared catalog's downloader and the real mirrors.
    static RegionalInstallFlights& shared();

    // Waits until the pack is installed and returns its install directory.
    // Progress arrives on a worker thread, never after this call has ended; the
    // handler must not call back into this object. Throws the flight's error
    // unchanged, or CancellationError as soon as `token` is stopped. Blocking.
    QString ensureInstalled(const Pack& pack, RegionalModelDistribution::ManifestStatus manifestStatus,
                            RegionalModelDistribution::RegionPreference regionPreference,
                            const std::optional<QString>& localeRegionCode, ProgressHandler progress,
                            std::stop_token token = {});

    // "<manifest key>#status=<raw status>".
    static QString flightKey(const Pack& pack, RegionalModelDistribution::ManifestStatus status);

    // Whether a flight is installing into `installDirectory` now.
    bool hasFlightFor(const QString& installDirectory) const;

private:
    struct CancellationState;
    struct Waiter;
    struct PendingFlight;
    struct Flight;
    struct Outcome;

    void registerWaiter(const QString& key, const QUuid& waiterID, std::shared_ptr<Waiter> waiter,
                        const InstallRequest& request);
    void startFlightIfNeeded(const QString& key);
    void runFlight(QString key, QUuid flightID, InstallRequest request, std::stop_token token);
    void publishProgress(const QString& key, const QUuid& flightID, const DownloadProgress& report);
    void cancelWaiter(const QString& key, const QUuid& waiterID);
    void finishFlight(const QString& key, const QUuid& flightID, const Outcome& outcome);
    void scheduleCancelWaiter(const QString& key, const QUuid& waiterID);
    void endTask();

    RegionalModelDownloader& m_downloader;
    InstallWork m_work;

    // Recursive: once the quit has begun the pool drops a flight's task at
    // its start, and the task's end then finishes the flight from inside the
    // start, under this lock.
    mutable std::recursive_mutex m_mutex;
    std::map<QString, Flight> m_flights;
    std::condition_variable_any m_tasksChanged;
    int m_runningTasks = 0;
    bool m_shuttingDown = false;

    // Last, so they drain after the destructor has waited for every task:
    // the flights, as many at once as packs are installed together, and the
    // cancellations of single waiters, one at a time.
    WorkPool m_flightWork{8};
    WorkPool m_cancellations{1};
};

} // namespace qm
