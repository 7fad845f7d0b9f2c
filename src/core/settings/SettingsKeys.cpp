// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"

#include "core/settings/SettingsList.h"

namespace qm {

// Each listed setting's key and default, fixed before any code runs.
#define QM_SETTING_KEY(Type, name, setter, key, defaultValue) \
    constinit const SettingKey<Type> SettingsKeys::name{key, defaultValue};
QM_SETTINGS_LIST(QM_SETTING_KEY, QM_SETTING_KEY)
#undef QM_SETTING_KEY

} // namespace qm
