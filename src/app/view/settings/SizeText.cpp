// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeText.h"

#include "core/Localization.h"

namespace qm {

QString sizeText(std::int64_t bytes)
{
    constexpr double gib = 1024.0 * 1024.0 * 1024.0;
    constexpr double mib = 1024.0 * 1024.0;
    // The unit follows the interface language ("ГБ" in Russian), as the rows
    // around the size write it.
    if (static_cast<double>(bytes) >= gib)
        return QString::asprintf("%.1f ", static_cast<double>(bytes) / gib) + localized(QStringLiteral("GB"));
    return QString::asprintf("%.0f ", static_cast<double>(bytes) / mib) + localized(QStringLiteral("MB"));
}

} // namespace qm
