// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The installed local neural voice as the dubbing helper is told it: the
// folder of its graphs and configuration, and the folder of its style files.
struct DubbingVoicePack {
    QString onnxDirectory;
    QString stylesDirectory;
};

} // namespace qm
