// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/roles/TranslationJobControl.h"

#include "core/Localization.h"

namespace qm {

// Supplies the fixed headline for a failure category and the rule for whether the last job may be
// repeated. The headline comes from a switch with one case per category and passes through the
// localization lookup, while a value outside the enum gives an empty string.
QString TranslationJobControl::title(FailureCategory category)
{
    switch (category) {
    case FailureCategory::access:
        return localizedFromDefaults(QStringLiteral("Access needs attention"));
    case FailureCategory::input:
        return localizedFromDefaults(QStringLiteral("The source needs attention"));
    case FailureCategory::localCapability:
        return localizedFromDefaults(QStringLiteral("Local capability needs attention"));
    case FailureCategory::storage:
        return localizedFromDefaults(QStringLiteral("The result could not be saved"));
    case FailureCategory::resources:
        return localizedFromDefaults(QStringLiteral("This computer needs more free resources"));
    case FailureCategory::connectivity:
        return localizedFromDefaults(QStringLiteral("A required download was interrupted"));
    case FailureCategory::processing:
        return localizedFromDefaults(QStringLiteral("Local processing was interrupted"));
    case FailureCategory::blockedOutput:
        return localizedFromDefaults(QStringLiteral("Something is in the way of the result"));
    }
    return {};
}

bool TranslationJobControl::State::canRetry() const
{
    // Without kept parameters there is nothing to repeat, as before the first job.
    if (!last)
        return false;
    // An absent category compares unequal to both values, so kept parameters with no recorded
    // category also allow a retry.
    return lastFailureCategory != FailureCategory::input && lastFailureCategory != FailureCategory::access;
}

} // namespace qm
