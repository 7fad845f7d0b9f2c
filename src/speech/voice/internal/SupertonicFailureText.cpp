// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/internal/SupertonicFailureText.h"

#include "speech/gigaam/internal/GigaAMFailureText.h"
#include "speech/voice/AudioOutputUnavailableError.h"

namespace qm {

namespace {

// The description a failed speak shows.
QString supertonicFailureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AudioOutputUnavailableError& error) {
        return error.localizedDescription();
    } catch (...) {
        // The voice's own errors carry their description as their text; the
        // rest are shared with the other engines (catalog, installer,
        // coordinator ...).
        return gigaam::failureDescription(std::current_exception());
    }
}

} // namespace

CausedFailure supertonicCausedFailure(const std::exception_ptr& failure)
{
    return causedFailureOfWords(supertonicFailureText(failure));
}

} // namespace qm
