// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkTextError.h"

namespace qm {

// An error of the phone task records and their queue store.
class QMTaskQueueError : public LinkTextError {
public:
    using LinkTextError::LinkTextError;
};

} // namespace qm
