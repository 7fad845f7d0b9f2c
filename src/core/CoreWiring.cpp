// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CoreWiring.h"

#include "core/AppContext.h"
#include "core/settings/AppSettings.h"

namespace qm {

void wireCore(AppContext& context)
{
    AppSettings::setSharedRoles(context.settingsRoles());
}

} // namespace qm
