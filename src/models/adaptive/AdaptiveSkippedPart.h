// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"

#include <QString>

#include <exception>

namespace qm {

// A part of the package the last install left out although it was selected,
// and why, so the end of the first run names it instead of calling the whole
// package ready. Only the voice is skipped this way: any other part that
// cannot be installed fails the run.
struct AdaptiveSkippedPart {
    enum class Cause {
        termsNotAccepted, // the voice's licence was not accepted
        installFailed,    // it could not be downloaded or did not pass its checks
    };

    AdaptiveModelRole role = AdaptiveModelRole::textToSpeech;
    Cause cause = Cause::installFailed;
    // The failure's own sentence, which technical names show.
    QString reason;

    bool operator==(const AdaptiveSkippedPart&) const = default;

    // The sentence that names the part, its reason and what stands in for
    // it, in the interface language.
    QString sentence() const;

    // The cause a failure to prepare a part names: a licence not yet
    // accepted carries its own failure code.
    static Cause causeOf(const std::exception_ptr& failure);
};

} // namespace qm
