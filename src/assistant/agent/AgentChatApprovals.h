// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <mutex>
#include <set>
#include <utility>

namespace qm {

// The handovers to other applications that the user approved for the rest of
// one chat: opening one item with its default application, or revealing it in
// the file manager, each for its own target. Such an action asks at every
// autonomy level (an opened web page loads its remote images, a .flatpakref
// starts the software installer) until the user approved that action on that
// target in that chat. Kept for the application's run only; any thread.
class AgentChatApprovals {
public:
    bool contains(const QUuid& chat, const QString& action) const;
    void add(const QUuid& chat, const QString& action);

private:
    mutable std::mutex m_mutex;
    std::set<std::pair<QUuid, QString>> m_approved;
};

} // namespace qm
