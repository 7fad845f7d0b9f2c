// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AssistantToolServicesBinding.h"

#include "assistant/tools/LatestToolSettings.h"
#include "base/ThreadContract.h"

namespace qm {

// Holds the services record behind a launch gate: set stores a record and closes the gate, bind
// opens it, and forTurn refreshes the shared settings before it returns a copy. A second set
// therefore needs another bind. `settings` is kept by reference and must outlive this object.
AssistantToolServicesBinding::AssistantToolServicesBinding(LatestToolSettings& settings) : m_settings(settings) {}

void AssistantToolServicesBinding::set(AssistantToolServices services, SettingsReader readSettings)
{
    QM_EXPECT_MAIN_THREAD();
    m_services = std::move(services);
    m_readSettings = std::move(readSettings);
    m_bound = false;
}

void AssistantToolServicesBinding::bind()
{
    QM_EXPECT_MAIN_THREAD();
    m_bound = true;
}

std::optional<AssistantToolServices> AssistantToolServicesBinding::forTurn()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_bound)
        return std::nullopt;
    m_settings.write(m_readSettings ? m_readSettings() : AssistantToolSettings());
    return m_services;
}

} // namespace qm
