// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/export/ExportFailureText.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"

namespace qm {

QString exportFailureTitle()
{
    return localized(QStringLiteral("Export failed"));
}

QString exportFailureText(const QString& fileName, const QString& errorDescription)
{
    const QString detailed =
        formatPlaceholders(localized(QStringLiteral("Could not write %@: %@")), {fileName, errorDescription});
    const QString fallback = formatPlaceholders(
        localized(QStringLiteral("Could not write %@. Check permissions and free disk space, then try again.")),
        {fileName});
    return userFacingErrorMessage(detailed, fallback);
}

} // namespace qm
