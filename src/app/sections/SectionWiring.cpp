// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SectionWiring.h"

#include "app/sections/LibrarySection.h"

#include <QtGlobal>

namespace qm {

void registerSections(MainWindowModel& window, const AppContext& context)
{
    // One line per section that has its own view; the others keep their placeholder.
    registerLibrarySection(window, context);
}

} // namespace qm
