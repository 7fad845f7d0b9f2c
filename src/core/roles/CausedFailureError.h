// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <stdexcept>
#include <utility>

namespace qm {

// The error a role's implementation throws for a failure whose cause it knows:
// the lower area that called the role cannot see the implementation's own
// error types, so the failure crosses over as its message and cause.
class CausedFailureError : public std::runtime_error {
public:
    explicit CausedFailureError(CausedFailure failure)
        : std::runtime_error(failure.message.toStdString()), m_failure(std::move(failure))
    {
    }
    const CausedFailure& failure() const { return m_failure; }

private:
    CausedFailure m_failure;
};

} // namespace qm
