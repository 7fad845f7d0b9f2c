// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stop_token>

namespace qm {

class FeedbackPayload;

// Delivers one payload to the feedback endpoint and answers the receipt id it
// granted. Blocks, so it is called from a worker; never retries. Throws
// FeedbackTransportError, or CancellationError when `token` stops it.
class FeedbackTransport {
public:
    virtual ~FeedbackTransport() = default;
    virtual QString send(const FeedbackPayload& payload, std::stop_token token) = 0;
};

} // namespace qm
