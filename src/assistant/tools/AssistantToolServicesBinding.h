// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantToolServices.h"
#include "assistant/tools/AssistantToolSettings.h"

#include <functional>
#include <optional>

namespace qm {

class LatestToolSettings;

// The services record the assistant's root built, as the chat's turns take
// it: none until the application binds it at launch, then a copy for each
// turn. Taking it reads the tool settings on the main thread and leaves them
// in `settings`, where the web search and deep research read them on the
// run's thread. Main thread.
class AssistantToolServicesBinding {
public:
    // Reads the settings store; main thread. None: the tools read empty settings.
    using SettingsReader = std::function<AssistantToolSettings()>;

    explicit AssistantToolServicesBinding(LatestToolSettings& settings);

    // The record of a new wiring of the application, unbound until it launches.
    void set(AssistantToolServices services, SettingsReader readSettings);
    // The application has launched: its turns take the record from now on.
    void bind();
    // The record for a turn starting now, after the settings it reads are
    // refreshed; none before the launch.
    std::optional<AssistantToolServices> forTurn();
    // The record as the root built it, bound or not.
    const AssistantToolServices& services() const { return m_services; }

private:
    LatestToolSettings& m_settings;
    AssistantToolServices m_services;
    SettingsReader m_readSettings;
    bool m_bound = false;
};

} // namespace qm
