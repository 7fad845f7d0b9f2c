// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace qm {

// A translator's request or answer did not fit its token bounds: the signal to
// split the text and try again, never shown as a final failure.
class MLXOutputLimitError : public std::runtime_error {
public:
    MLXOutputLimitError()
        : std::runtime_error("The specialized translation reached its output limit.")
    {
    }
};

} // namespace qm
