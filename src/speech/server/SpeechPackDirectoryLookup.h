// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/SpeechModelPackManifest.h"

#include <QString>

namespace qm {

// Where a pinned speech pack is installed and verified on this computer.
class SpeechPackDirectoryLookup {
public:
    virtual ~SpeechPackDirectoryLookup() = default;

    // The pack's install directory; throws when it is not installed and
    // verified (the error's message is shown to the user). Never downloads.
    // May read the disk at length: never on the main thread.
    virtual QString installedVerifiedPackDirectory(const SpeechModelPackManifest::Artifact& artifact) const = 0;
};

} // namespace qm
