// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <avahi-common/watch.h>

namespace qm {

// Avahi's event-loop adapter over Qt's main loop: file-descriptor watches
// become socket notifiers and timeouts become single-shot timers, so the
// Avahi client runs on the main thread with everything else of the link.
class AvahiQtPoll {
public:
    AvahiQtPoll();
    const AvahiPoll* poll() const { return &m_poll; }

private:
    AvahiPoll m_poll{};
};

} // namespace qm
