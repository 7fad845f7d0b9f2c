// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackErrorCode.h"

#include <exception>
#include <optional>

namespace qm {

// The product-health code of a failure: none for a cancellation (a stop the
// user asked for is no failure); a timed-out request is `timeout`, any other
// transport failure `network`; a refused or full disk `permissionDenied` or
// `storageFull`; text in no known encoding or damaged media `invalidInput`; a
// load refused for lack of memory `outOfMemory`; anything else `engineFailed`.
std::optional<FeedbackErrorCode> feedbackErrorCode(const std::exception_ptr& error);

} // namespace qm
