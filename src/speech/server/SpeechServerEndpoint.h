// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QUrl>

namespace qm {

// Where the speech server's requests go: its root, and the secret that the
// server this application started was given at launch. Every request carries
// the secret, when there is one, as "Authorization: Bearer <secret>", so a
// server of this application answers only this application.
struct SpeechServerEndpoint {
    QUrl root;
    QByteArray bearerSecret;

    friend bool operator==(const SpeechServerEndpoint&, const SpeechServerEndpoint&) = default;
};

} // namespace qm
