// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/research/AssistantResearchService.h"
#include "base/CancellationError.h"
#include "research/ResearchFailure.h"

#include <QString>

#include <optional>

namespace qm::test {

// How a run ended, as a test compares it: the failure's user message,
// "cancelled" for a cancellation, or empty for a success.
inline QString failureOf(const ResearchOutcome<AssistantResearchService::Result>& outcome)
{
    if (!outcome.error)
        return {};
    try {
        std::rethrow_exception(outcome.error);
    } catch (const ResearchFailure& failure) {
        return failure.message();
    } catch (const CancellationError&) {
        return QStringLiteral("cancelled");
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    }
}

// The cause the run's failure carries; none for a success or a failure of no
// known cause.
inline std::optional<FailureCause> failureCauseOf(const ResearchOutcome<AssistantResearchService::Result>& outcome)
{
    if (!outcome.error)
        return std::nullopt;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const ResearchFailure& failure) {
        return failure.failureCause();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace qm::test
