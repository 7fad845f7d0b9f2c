// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/FailureDescription.h"

#include "platform/SystemAudioError.h"

namespace qm {

// Rethrows the exception to read it by type, so `failure` must not be null; what matches neither
// named type falls through to empty.
QString failureDescription(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SystemAudioError& error) {
        return error.description();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return {};
}

} // namespace qm
