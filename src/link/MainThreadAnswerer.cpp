// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/MainThreadAnswerer.h"

#include "base/CancellationError.h"
#include "base/MainThreadWait.h"

#include <exception>
#include <optional>

namespace qm {

// Splits a reply between two threads: the main thread only starts it, and the calling worker
// blocks for the result, so the main thread stays free meanwhile.
iPhoneCompanion::Answerer mainThreadAnswerer(StartReply start)
{
    return [start = std::move(start)](const QString& system, const QString& prompt, const QStringList& images,
                                      std::stop_token stop) {
        std::optional<QFuture<QString>> reply;
        std::exception_ptr refused;
        runOnMainThreadAndWait([&] {
            try {
                reply = start(system, prompt, images, stop);
            } catch (...) {
                // Carried across so that it is thrown on the worker, not into the main thread's
                // event loop.
                refused = std::current_exception();
            }
        });
        if (refused)
            std::rethrow_exception(refused);
        // Still empty without an exception means `start` never ran.
        if (!reply)
            throw CancellationError();
        return reply->result();
    };
}

} // namespace qm
