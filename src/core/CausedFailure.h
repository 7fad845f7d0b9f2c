// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QString>

#include <optional>

namespace qm {

// A failure as a surface receives it: the failing part's message, and the
// cause when the part knew it, so the surface names the cause from it rather
// than from the message's words.
struct CausedFailure {
    QString message;
    std::optional<FailureCause> cause;

    friend bool operator==(const CausedFailure&, const CausedFailure&) = default;
};

} // namespace qm
