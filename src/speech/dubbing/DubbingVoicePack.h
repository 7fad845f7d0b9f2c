// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace qm {

// The installed local neural voice as the dubbing helper is told it: the
// folder of its graphs and configuration, and the folder of its style files.
struct DubbingVoicePack {
    QString onnxDirectory;
    QString stylesDirectory;
    // The memory the voice needs at its peak in the helper's process, on top
    // of the helper's own.
    std::uint64_t peakBytes = 0;
};

} // namespace qm
