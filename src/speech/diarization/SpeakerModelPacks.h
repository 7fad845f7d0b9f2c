// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// Where the speaker models of the two diarization back ends come from: each
// has one pinned pack in the regional model store.
class SpeakerModelPacks {
public:
    enum class Pack { offline, compact };
    // Completed and total bytes of an install.
    using Progress = std::function<void(qint64 completed, qint64 total)>;

    virtual ~SpeakerModelPacks() = default;
    // The installed folder of the pack, or none when it is not installed.
    // Throws when the lookup itself fails.
    virtual std::optional<QString> installedFolder(Pack pack) = 0;
    // Installs the pack and returns its folder. Blocking; throws the
    // installer's error or CancellationError.
    virtual QString install(Pack pack, const Progress& progress, std::stop_token token) = 0;
    // The bytes an install of the pack fetches, 0 when nothing is released.
    // Reads the manifest: not on the main thread.
    virtual qint64 downloadBytes(Pack) { return 0; }
};

} // namespace qm
