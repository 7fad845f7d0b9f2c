// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SectionWiring.h"

#include "app/sections/DetailColumnParts.h"
#include "app/sections/RecordSection.h"

#include <QtGlobal>

namespace qm {

void registerSections(MainWindowModel& window, const AppContext& context)
{
    // One line per section that has its own view; the others keep their placeholder.
    Q_UNUSED(window);
    Q_UNUSED(context);
    registerDetailColumnParts(window, context);
    registerRecordSection(window, context);
}

} // namespace qm
