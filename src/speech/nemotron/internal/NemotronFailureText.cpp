// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/internal/NemotronFailureText.h"

#include "speech/gigaam/internal/GigaAMFailureText.h"
#include "speech/nemotron/StreamingAsrError.h"

namespace qm::nemotron {

QString failureDescription(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const StreamingAsrError& error) {
        return error.localizedDescription();
    } catch (...) {
        // The engines share the other failure types.
        return gigaam::failureDescription(std::current_exception());
    }
}

} // namespace qm::nemotron
