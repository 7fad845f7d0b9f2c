// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeText.h"

namespace qm {

QString sizeText(std::int64_t bytes)
{
    constexpr double gib = 1024.0 * 1024.0 * 1024.0;
    constexpr double mib = 1024.0 * 1024.0;
    if (static_cast<double>(bytes) >= gib)
        return QString::asprintf("%.1f GB", static_cast<double>(bytes) / gib);
    return QString::asprintf("%.0f MB", static_cast<double>(bytes) / mib);
}

} // namespace qm
