// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/export/ExportFailureText.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"

namespace qm {

// Supplies the title and text of the failure alert, leaving the choice between cause, detail and
// plain advice to userFacingErrorMessage.
QString exportFailureTitle()
{
    return localized(QStringLiteral("Export failed"));
}

QString exportFailureText(const QString& fileName, const CausedFailure& failure)
{
    // The pattern is looked up before it is filled, since the lookup needs the text with its %@
    // still in place.
    const QString detailed =
        formatPlaceholders(localized(QStringLiteral("Could not write %@: %@")), {fileName, failure.message});
    const QString fallback = formatPlaceholders(
        localized(QStringLiteral("Could not write %@. Check permissions and free disk space, then try again.")),
        {fileName});
    return userFacingErrorMessage(CausedFailure{detailed, failure.cause}, fallback);
}

} // namespace qm
