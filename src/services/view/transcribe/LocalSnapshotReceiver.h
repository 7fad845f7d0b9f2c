// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/LatestValueChannel.h"
#include "resources/LocalResourceSnapshot.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qm {

// Brings a newest-only stream of resource snapshots to the main thread: a
// worker thread waits on the stream and keeps the newest snapshot; the main
// thread takes it from there, so a burst of snapshots costs one update and a
// slow reader skips the ones in between. Going away ends the stream, which
// removes its registration at the coordinator. Lives on the main thread.
class LocalSnapshotReceiver final : public QObject {
    Q_OBJECT

public:
    using Snapshots = std::shared_ptr<LatestValueChannel<LocalResourceSnapshot>>;

    explicit LocalSnapshotReceiver(Snapshots snapshots, QObject* parent = nullptr);
    // Closes the stream and waits for the worker thread.
    ~LocalSnapshotReceiver() override;

    // The newest snapshot not yet taken, if any.
    std::optional<LocalResourceSnapshot> take();

signals:
    // A snapshot is waiting; emitted on the main thread.
    void arrived();

private:
    void receive(const QPointer<LocalSnapshotReceiver>& guard, std::stop_token token);

    Snapshots m_snapshots;
    std::mutex m_mutex;
    std::optional<LocalResourceSnapshot> m_newest; // guarded by m_mutex
    bool m_announced = false;                      // guarded by m_mutex
    // Declared last: the thread stops before the members it uses go away.
    std::jthread m_receiver;
};

} // namespace qm
