// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

namespace qm {

// One time marker of a text: where its match begins (UTF-16) and its time in
// seconds; only a subtitle cue line has an end.
struct TimeMetadata {
    qsizetype offset = 0;
    double start = 0;
    std::optional<double> end;

    friend bool operator==(const TimeMetadata&, const TimeMetadata&) = default;
};

} // namespace qm
