// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantToolSettings.h"

#include <mutex>

namespace qm {

// The last tool settings a turn took on the main thread, for the web search
// and deep research to read on their run's thread: written on the main
// thread, read from any thread. Empty until a turn first writes them.
class LatestToolSettings {
public:
    void write(AssistantToolSettings settings);
    AssistantToolSettings read() const;

private:
    mutable std::mutex m_mutex;
    AssistantToolSettings m_settings;
};

} // namespace qm
