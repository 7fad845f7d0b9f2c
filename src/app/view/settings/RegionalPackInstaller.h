// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/gigaam/GigaAMMultilingualMode.h"

#include <QString>

#include <functional>
#include <stop_token>

namespace qm {

// The optional regional file-recognition packs (the multilingual CTC models in
// two sizes) as the models pane reaches them: their sizes, whether each is
// installed, and installing one on the user's request.
class RegionalPackInstaller {
public:
    using Progress = std::function<void(const QString& message)>;

    virtual ~RegionalPackInstaller() = default;

    // Whether this build can install the pack at all: the repository and the
    // digest of every file are pinned. A pack without its pins fails before
    // any download, so it is never offered. Any thread, no disk.
    virtual bool isReleased(GigaAMMultilingualMode mode) const = 0;
    // The summed download size of the pack's pinned files. Any thread, no disk.
    virtual qint64 downloadBytes(GigaAMMultilingualMode mode) const = 0;
    // The machine's physical memory. Any thread, no disk.
    virtual quint64 physicalMemoryBytes() const = 0;
    // Whether the pack is installed and verified, without downloading or
    // loading anything. Reads the disk: worker thread only.
    virtual bool isReady(GigaAMMultilingualMode mode) = 0;
    // Downloads, verifies and loads the pack; true when it is loaded at the
    // end. `progress` may be called on any thread, also after this returned.
    // A stop of `token` abandons the installation. Blocks: worker thread only.
    virtual bool install(GigaAMMultilingualMode mode, const Progress& progress, std::stop_token token) = 0;
};

} // namespace qm
