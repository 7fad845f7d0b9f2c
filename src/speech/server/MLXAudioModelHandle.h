// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm {

// A model the speech server holds: the server's root and the model's
// identifier exactly as the server listed it.
struct MLXAudioModelHandle {
    QUrl server;
    QString modelID;

    friend bool operator==(const MLXAudioModelHandle&, const MLXAudioModelHandle&) = default;
};

} // namespace qm
