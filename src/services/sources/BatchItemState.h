// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Where one video of a channel batch stands. `progress` matters only while
// downloading: the fraction done (0…1), negative when unknown.
struct BatchItemState {
    enum class Kind { downloading, queued, transcribing, done, failed, skipped };

    Kind kind = Kind::queued;
    double progress = -1;

    static BatchItemState downloading(double fraction) { return {Kind::downloading, fraction}; }
    static BatchItemState of(Kind kind) { return {kind, -1}; }

    friend bool operator==(const BatchItemState&, const BatchItemState&) = default;
};

} // namespace qm
