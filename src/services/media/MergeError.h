// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/UserMessageError.h"

namespace qm {

// Why downloaded picture and sound could not be joined (`MediaMerger::MergeError`).
class MergeError : public UserMessageError {
public:
    using UserMessageError::UserMessageError;
};

} // namespace qm
