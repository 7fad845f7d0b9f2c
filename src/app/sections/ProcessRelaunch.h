// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/ApplicationRelaunch.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qm {

// Restarts the application the way a desktop would: a detached waiter starts
// the executable again once this process has exited (a second instance
// started earlier would only hand its start over to this one), then this
// process asks itself to terminate 0.2 s later, through the same orderly
// sequence as a logout. When the waiter cannot be started nothing quits.
class ProcessRelaunch final : public ApplicationRelaunch {
public:
    // Starts `program` with `arguments`, detached; false when it could not start.
    using Launch = std::function<bool(const QString& program, const QStringList& arguments)>;
    // Asks this process to end.
    using Terminate = std::function<void()>;

    // Empty functions: QProcess::startDetached and a SIGTERM to this process.
    explicit ProcessRelaunch(Launch launch = {}, Terminate terminate = {});

    void relaunch() override;

    // The waiter's command line for `executable` and the process `pid`.
    static QStringList waiterArguments(const QString& executable, qint64 pid);

private:
    Launch m_launch;
    Terminate m_terminate;
};

} // namespace qm
