// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/UserMessageError.h"

namespace qm {

// Why local media could not be made readable (`MediaInputPreparer::PreparationError`).
class MediaPreparationError : public UserMessageError {
public:
    using UserMessageError::UserMessageError;
};

} // namespace qm
