// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LocalSnapshotReceiver.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"

#include <QPointer>

namespace qm {

LocalSnapshotReceiver::LocalSnapshotReceiver(Snapshots snapshots, QObject* parent)
    : QObject(parent), m_snapshots(std::move(snapshots))
{
    m_receiver = std::jthread([this, guard = QPointer(this)](std::stop_token token) { receive(guard, token); });
}

LocalSnapshotReceiver::~LocalSnapshotReceiver()
{
    m_snapshots->close();
    m_receiver.request_stop();
    if (m_receiver.joinable())
        m_receiver.join();
}

std::optional<LocalResourceSnapshot> LocalSnapshotReceiver::take()
{
    std::lock_guard lock(m_mutex);
    m_announced = false;
    return std::exchange(m_newest, std::nullopt);
}

void LocalSnapshotReceiver::receive(const QPointer<LocalSnapshotReceiver>& guard, std::stop_token token)
{
    try {
        while (auto snapshot = m_snapshots->receive(token)) {
            std::lock_guard lock(m_mutex);
            m_newest = std::move(snapshot);
            // One announcement at a time: the reader takes whatever is newest then.
            if (std::exchange(m_announced, true))
                continue;
            postToMainThread([guard] {
                if (guard)
                    emit guard->arrived();
            });
        }
    } catch (const CancellationError&) {
        // The receiver is going away.
    }
}

} // namespace qm
