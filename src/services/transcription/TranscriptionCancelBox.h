// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

namespace qm {

// The cancellation flag of one transcription job. Engine callbacks poll it at
// every decoding window from their own threads, so it is a plain lock-guarded
// Boolean: no hop to the main thread, no wait.
class TranscriptionCancelBox {
public:
    bool flag() const
    {
        std::lock_guard lock(m_lock);
        return m_flag;
    }
    void setFlag(bool value)
    {
        std::lock_guard lock(m_lock);
        m_flag = value;
    }

private:
    mutable std::mutex m_lock;
    bool m_flag = false;
};

} // namespace qm
