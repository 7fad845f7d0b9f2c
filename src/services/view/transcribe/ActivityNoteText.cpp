// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActivityNoteText.h"

#include "core/Localization.h"
#include "core/UserFacingErrorText.h"

namespace qm {

// Looks the note up first and tests the translated text, not the key, for technical detail,
// because the translated text is what the card would show.
QString activityNoteText(const QString& note, const QString& plainKey, bool showModelNames)
{
    if (note.isEmpty())
        return {};
    const QString shown = localized(note);
    if (!showModelNames && containsTechnicalDetail(shown))
        return localized(plainKey);
    return shown;
}

} // namespace qm
