// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SectionWiring.h"

#include "app/sections/ActivitySection.h"
#include "app/sections/DetailColumnParts.h"
#include "app/sections/HealthSheets.h"
#include "app/sections/HomeSection.h"
#include "app/sections/LibrarySection.h"
#include "app/sections/SettingsWindowSection.h"
#include "app/sections/RecordSection.h"
#include "app/sections/SubtitlesSection.h"
#include "app/sections/TranscribeSection.h"
#include "app/sections/TranslateSection.h"

namespace qm {

void registerSections(MainWindowModel& window)
{
    // One line per section that has its own view; the others keep their placeholder.
    registerHomeSection(window);
    registerTranscribeSection(window);
    registerRecordSection(window);
    registerSubtitlesSection(window);
    registerTranslateSection(window);
    registerActivitySection(window);
    registerLibrarySection(window);
    registerSettingsSection(window);
    // The home status strip and the read-aloud bar of the detail column.
    registerDetailColumnParts(window);
    // The beta notice.
    registerHealthSheets(window);
}

} // namespace qm
