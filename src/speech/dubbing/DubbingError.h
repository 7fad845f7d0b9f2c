// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CodedError.h"

namespace qm {

// A failure the dubbing pipeline makes itself, in the error domain
// "DubbingService": −1 for its own failures, −2 for a translated cue sheet that
// lacks a line, and the exit status for a helper run that failed. The
// description is English and is shown only when technical detail may be.
class DubbingError : public CodedError {
public:
    static constexpr const char* domain = "DubbingService";
    static constexpr int ownFailure = -1;
    static constexpr int incompleteTranslation = -2;

    using CodedError::CodedError;
};

} // namespace qm
