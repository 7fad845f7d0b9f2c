// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackChannel.h"

namespace qm {

// What an automatic report says happened. Each name travels in one channel only.
enum class FeedbackEventName { operationFailed, crashRecovered, appStarted, modelReady, taskSucceeded };

// The only channel an event of `name` may travel in.
constexpr FeedbackChannel channelOf(FeedbackEventName name)
{
    return name == FeedbackEventName::operationFailed || name == FeedbackEventName::crashRecovered
               ? FeedbackChannel::diagnostics
               : FeedbackChannel::usage;
}

} // namespace qm
