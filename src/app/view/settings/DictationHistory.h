// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The dictations the library keeps, as the General pane counts and removes
// them when the user stops keeping dictations. Main thread.
class DictationHistory {
public:
    virtual ~DictationHistory() = default;
    virtual int dictationCount() const = 0;
    // Removes every dictation, with the library's undo offer.
    virtual void purgeDictations() = 0;
};

} // namespace qm
