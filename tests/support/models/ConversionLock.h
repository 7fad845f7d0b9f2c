// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileLock.h"
#include "support/models/RealModelCache.h"

#include <QFileInfo>

#include <chrono>
#include <optional>

namespace qm::test {

// The lock a run holds while it makes a converted model file in the cache, so
// that runs side by side never write the same file. Each conversion moves its
// file into place only when whole, so a file already there is complete.
class ConversionLock {
public:
    explicit ConversionLock(const QString& output) : m_lock(output + u".flock"_qs)
    {
        if (m_lock.tryLock(std::chrono::minutes(30)) != FileLock::Result::taken)
            m_ready = RealModelFetch{std::nullopt, u"another run holds "_qs + m_lock.path(), true};
        else if (QFileInfo::exists(output))
            m_ready = RealModelFetch{output, {}, false};
    }

    // What to answer at once: the file already made, or the refusal when
    // another run held the lock too long; none when the file is to be made.
    const std::optional<RealModelFetch>& ready() const { return m_ready; }

private:
    FileLock m_lock;
    std::optional<RealModelFetch> m_ready;
};

} // namespace qm::test
