// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/research/AssistantResearchService.h"
#include "base/CancellationError.h"
#include "research/ResearchFailure.h"

#include <QString>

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

} // namespace qm::test
