// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/internal/ParakeetFailureText.h"

#include "speech/gigaam/internal/GigaAMFailureText.h"
#include "speech/parakeet/BatchAsrUnavailableError.h"
#include "speech/SpeechEngineError.h"

namespace qm::parakeet {

// Finds the text for a captured exception by rethrowing it and letting the catch clauses choose by
// type; a type not named here is passed on to the gigaam function. `failure` must hold an
// exception, because rethrowing a null pointer is undefined.
QString failureDescription(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SpeechEngineError& error) {
        return error.localizedDescription();
    } catch (const BatchAsrUnavailableError& error) {
        return error.localizedDescription();
    } catch (...) {
        // The errors the engines share (catalog, installer, coordinator ...).
        return gigaam::failureDescription(std::current_exception());
    }
}

} // namespace qm::parakeet
