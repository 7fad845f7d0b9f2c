// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/DownloadCenterProgress.h"

#include "base/MainThread.h"
#include "models/ModelDownloadCenter.h"

#include <algorithm>
#include <cmath>

namespace qm {

DownloadCenterProgress::DownloadCenterProgress(ModelDownloadCenter& center, QString itemID)
    : m_center(&center), m_itemID(std::move(itemID))
{
}

void DownloadCenterProgress::report(double fraction)
{
    fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    const int percent = int(std::floor(fraction * 100.0));
    if (m_shared->percent.exchange(percent) == percent)
        return;
    m_shared->latest = fraction;
    if (m_shared->waiting.exchange(true))
        return;
    postToMainThread([shared = m_shared, center = m_center, id = m_itemID] {
        // Cleared before the fraction is read: a report arriving meanwhile
        // posts again rather than being lost.
        shared->waiting = false;
        if (center)
            center->update(id, shared->latest.load(), QString());
    });
}

} // namespace qm
