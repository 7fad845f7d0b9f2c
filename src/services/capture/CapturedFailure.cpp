// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/CapturedFailure.h"

#include "platform/SystemAudioError.h"
#include "services/media/CausedFailureOf.h"

namespace qm {

// Rethrows the stored exception to learn its type, which an exception_ptr does not tell by itself.
// Null is answered first with an empty failure, because rethrowing a null pointer is undefined.
CausedFailure capturedFailureOf(const std::exception_ptr& failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const SystemAudioError& error) {
        if (error.code() == SystemAudioError::soundServerUnreachable)
            return {error.description(), FailureCause::noSoundServer};
        return causedFailureOfWords(error.description());
    } catch (...) {
        return causedFailureOf(failure);
    }
}

} // namespace qm
