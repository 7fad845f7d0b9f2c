// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/CarriedFailureCause.h"

#include "core/CausedFailure.h"
#include "llm/MLXError.h"
#include "services/media/UserMessageError.h"

namespace qm {

std::optional<FailureCause> carriedFailureCause(const std::exception_ptr& failure, const QString& words)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const MLXError& error) {
        if (error.failureCause())
            return error.failureCause();
    } catch (...) {
    }
    if (const std::optional<FailureCause> carried = UserMessageError::causeOf(failure))
        return carried;
    return causedFailureOfWords(words).cause;
}

} // namespace qm
