// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/CardStatusText.h"

#include "core/Localization.h"
#include "core/UserFacingErrorText.h"

namespace qm {

// An empty status gives the looked-up fallback at once; any other is looked up first, and the
// translated text is what gets tested for technical detail.
QString cardStatusText(const QString& status, const QString& fallbackKey, bool showModelNames)
{
    if (status.isEmpty())
        return localized(fallbackKey);
    const QString text = localized(status);
    if (!showModelNames && containsTechnicalDetail(text))
        return localized(fallbackKey);
    return text;
}

} // namespace qm
