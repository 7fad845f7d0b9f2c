// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace qm {

// How hard the machine is pressed, ordered: nominal < fair < serious < critical.
// Stored and encoded as the integers 0 to 3.
enum class LocalResourcePressure {
    nominal = 0,
    fair = 1,
    serious = 2,
    critical = 3,
};

inline int rawValue(LocalResourcePressure pressure)
{
    return static_cast<int>(pressure);
}

// Any integer outside 0 to 3 gives no value.
inline std::optional<LocalResourcePressure> localResourcePressureFromRawValue(long long raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return static_cast<LocalResourcePressure>(raw);
}

} // namespace qm
