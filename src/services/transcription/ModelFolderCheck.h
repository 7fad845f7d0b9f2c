// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace qm {

// What a Whisper model folder holds: everything, or a list of missing
// required files.
struct ModelFolderCheck {
    enum class Kind { complete, missingFiles };
    Kind kind = Kind::complete;
    QStringList missing; // relative to the folder, in the required order

    bool operator==(const ModelFolderCheck&) const = default;
};

} // namespace qm
