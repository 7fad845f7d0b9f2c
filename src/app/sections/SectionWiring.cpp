// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SectionWiring.h"

#include "app/sections/TranscribeSection.h"
#include "app/sections/SubtitlesSection.h"
#include "app/sections/ActivitySection.h"
#include "app/sections/LibrarySection.h"


namespace qm {

void registerSections(MainWindowModel& window, const AppContext& context)
{
    // One line per section that has its own view; the others keep their placeholder.
    registerTranscribeSection(window, context);
    registerSubtitlesSection(window, context);
    registerActivitySection(window, context);
    registerLibrarySection(window, context);
}

} // namespace qm
