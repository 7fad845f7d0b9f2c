// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The decoder's recurrent state for one recognition, made fresh each time and
// handed back to the manager that made it.
class BatchAsrDecoderState {
public:
    virtual ~BatchAsrDecoderState() = default;
};

} // namespace qm
