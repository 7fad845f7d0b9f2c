// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsPaneRegistry.h"

#include <utility>

namespace qm {

void SettingsPaneRegistry::registerPane(SettingsSection section, Entry entry)
{
    Slot& slot = m_slots[static_cast<std::size_t>(section)];
    delete slot.viewModel;
    slot.viewModel = nullptr;
    slot.entry = std::move(entry);
}

bool SettingsPaneRegistry::hasPane(SettingsSection section) const
{
    return !m_slots[static_cast<std::size_t>(section)].entry.component.isEmpty();
}

QObject* SettingsPaneRegistry::viewModel(SettingsSection section, QObject* parent)
{
    Slot& slot = m_slots[static_cast<std::size_t>(section)];
    if (!slot.viewModel && slot.entry.makeViewModel)
        slot.viewModel = slot.entry.makeViewModel(parent);
    return slot.viewModel;
}

QUrl SettingsPaneRegistry::component(SettingsSection section) const
{
    return m_slots[static_cast<std::size_t>(section)].entry.component;
}

} // namespace qm
