// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One recognised word with its start and end, in seconds from the start of
// the samples that were recognised.
struct WordStamp {
    QString word;
    double start = 0;
    double end = 0;

    friend bool operator==(const WordStamp&, const WordStamp&) = default;
};

} // namespace qm
