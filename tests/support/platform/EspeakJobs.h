// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speechvoice/EspeakEngine.h"
#include "support/EventLoop.h"

#include <QString>

#include <optional>

namespace qm::test {

// Lets every job the shared espeak engine was given run out, then runs what
// they handed to the main thread. The engine runs its jobs one at a time, in
// order, so once a job given now has run, every earlier one has ended.
inline void finishEspeakJobs()
{
    EspeakEngine::shared().synthesizeToMemory(QStringLiteral("a"), std::nullopt);
    drainMainThread();
}

} // namespace qm::test
