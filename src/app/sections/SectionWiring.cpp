// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SectionWiring.h"

#include "app/sections/ActivitySection.h"

#include <QtGlobal>

namespace qm {

void registerSections(MainWindowModel& window, const AppContext& context)
{
    // One line per section that has its own view; the others keep their placeholder.
    registerActivitySection(window, context);
    Q_UNUSED(window);
    Q_UNUSED(context);
}

} // namespace qm
