// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace qm {

// Why one delivery failed. No failure carries a text: the views choose the words.
enum class FeedbackTransportFailure { offline, unavailable, rateLimited, rejected, invalidReceipt };

// What FeedbackTransport::send throws for a failure other than cancellation.
class FeedbackTransportError : public std::runtime_error {
public:
    explicit FeedbackTransportError(FeedbackTransportFailure failure)
        : std::runtime_error("feedback delivery failed"), m_failure(failure)
    {
    }
    FeedbackTransportFailure failure() const { return m_failure; }

private:
    FeedbackTransportFailure m_failure;
};

} // namespace qm
