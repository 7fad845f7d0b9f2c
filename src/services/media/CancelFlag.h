// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <stop_token>

namespace qm::YtDlpProvisioner {

// The cancel request of one helper download, set by the download row's cancel
// action on the main thread and read by the download on its worker. Setting it
// also stops the transfer's stop token, so a download waiting for bytes that
// do not come ends at once instead of at the next piece of data.
class CancelFlag {
public:
    void cancel();
    bool isSet() const;
    std::stop_token token() const { return m_stop.get_token(); }

private:
    mutable std::mutex m_lock;
    bool m_value = false;
    std::stop_source m_stop;
};

} // namespace qm::YtDlpProvisioner
