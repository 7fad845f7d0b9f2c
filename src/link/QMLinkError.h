// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkTextError.h"

namespace qm {

// The link's own error: a message check, sealing, sending, the keyring, or a
// failure of the answer engine meant for the phone's user.
class QMLinkError : public LinkTextError {
public:
    using LinkTextError::LinkTextError;
};

} // namespace qm
