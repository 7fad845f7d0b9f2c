// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace qm {

// Keeps the computer from idle sleep while a long user-started task runs. An
// activity lasts as long as the object `begin` returns: dropping it ends the
// activity. Main thread only.
class ProcessActivity {
public:
    // One held activity; its destructor ends it.
    class Activity {
    public:
        virtual ~Activity() = default;
    };

    virtual ~ProcessActivity() = default;
    // Begins an activity with the reason the desktop shows for it. Returns at
    // once; where the desktop offers no such service it still returns an
    // activity, which holds nothing.
    virtual std::unique_ptr<Activity> begin(const QString& reason) = 0;

    // The session's service (logind), created on first use.
    static ProcessActivity& system();
};

} // namespace qm
