// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/CausedFailureOf.h"

#include "services/media/UserMessageError.h"

namespace qm {

CausedFailure causedFailureOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UserMessageError& error) {
        return {error.message(), error.failureCause()};
    } catch (const std::exception& error) {
        // Words from outside (a library's, a server's): the one place they are read.
        return causedFailureOfWords(QString::fromUtf8(error.what()));
    } catch (...) {
        return {};
    }
}

} // namespace qm
