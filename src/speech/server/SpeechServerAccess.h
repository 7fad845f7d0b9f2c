// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"

#include <QByteArray>
#include <QUrl>

#include <memory>
#include <stop_token>

namespace qm {

class UseLease;

// What the speech server client asks of the server's one owner (its manager):
// the client never starts, stops or configures the server itself. Every call
// may block (the owner serialises its work on the main thread), so the client
// makes them from its worker, never from the main thread.
class SpeechServerAccess {
public:
    virtual ~SpeechServerAccess() = default;

    // A use lease on the server at `server` for one request. The owner checks
    // first that the program answering there is one it may send the user's
    // data to; it throws its failure otherwise (nothing is then sent).
    virtual std::shared_ptr<UseLease> acquireUse(const QUrl& server, LocalComputeCoordinator::Workload workload,
                                                 std::stop_token token) = 0;
    // Under the owner's lifecycle lock: forgets `server` when it is the
    // external server the owner adopted and it stopped answering.
    virtual void releaseExternalServer(const QUrl& server) = 0;
    // The launch secret of the server this application started at `server`;
    // empty for any other server.
    virtual QByteArray bearerSecret(const QUrl& server) const = 0;
};

} // namespace qm
