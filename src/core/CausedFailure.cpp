// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CausedFailure.h"

#include "core/Localization.h"

namespace qm {

CausedFailure causedFailureOfWords(const QString& words)
{
    return {words, failureCauseIn(words)};
}

FailureCauseActions failureActionsOf(const CausedFailure& failure)
{
    return failureActionsOf(failure.cause);
}

QString failureTextOr(const CausedFailure& failure, const QString& fallbackKey)
{
    if (failure.cause)
        return failureCauseText(*failure.cause);
    return localized(fallbackKey);
}

} // namespace qm
