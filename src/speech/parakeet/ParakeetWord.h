// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One recognised word and where it lies in the recording, in seconds.
struct ParakeetWord {
    QString text;
    double start = 0;
    double end = 0;

    friend bool operator==(const ParakeetWord&, const ParakeetWord&) = default;
};

} // namespace qm
