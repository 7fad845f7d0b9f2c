// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/DownloadStage.h"

#include <mutex>

namespace qm::MediaDownloader {

// The track a video download is writing now, set by the output reader and
// read when a progress text is made.
class StageBox {
public:
    explicit StageBox(DownloadStage initial) : m_storage(initial) {}
    void set(DownloadStage stage)
    {
        const std::lock_guard guard(m_lock);
        m_storage = stage;
    }
    DownloadStage get() const
    {
        const std::lock_guard guard(m_lock);
        return m_storage;
    }

private:
    mutable std::mutex m_lock;
    DownloadStage m_storage;
};

} // namespace qm::MediaDownloader
