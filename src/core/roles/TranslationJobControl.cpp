// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/roles/TranslationJobControl.h"

namespace qm {

bool TranslationJobControl::State::canRetry() const
{
    if (!last)
        return false;
    return lastFailureCategory != FailureCategory::input && lastFailureCategory != FailureCategory::access;
}

} // namespace qm
