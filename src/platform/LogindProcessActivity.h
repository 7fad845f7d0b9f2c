// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProcessActivity.h"

#include <QDBusConnection>

namespace qm {

// Idle and sleep held off through logind: Inhibit("idle:sleep", "Quillmarsh",
// reason, "block") on the system bus answers with a file descriptor, and the
// inhibition lasts until that descriptor is closed. The call is made without
// waiting; an activity that ends before the answer closes the descriptor as
// soon as it arrives. Without a bus, or when logind refuses, the activity is
// logged and holds nothing.
class LogindProcessActivity final : public ProcessActivity {
public:
    explicit LogindProcessActivity(QDBusConnection connection = QDBusConnection::systemBus());
    std::unique_ptr<Activity> begin(const QString& reason) override;

private:
    QDBusConnection m_connection;
};

} // namespace qm
