// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/BoxedOptional.h"

#include <QHashFunctions>

#include <optional>
#include <vector>

namespace qm::library {

// Hashes of the optional and list fields of the records, so that a record's
// hash covers the same fields as its equality.
template <typename T>
size_t hashOf(const std::optional<T>& value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

template <typename T>
size_t hashOf(const BoxedOptional<T>& value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

template <typename T>
size_t hashOf(const std::vector<T>& values, size_t seed)
{
    return qHashRange(values.begin(), values.end(), seed);
}

template <typename T>
size_t hashOf(const std::optional<std::vector<T>>& values, size_t seed)
{
    return values ? hashOf(*values, qHashMulti(seed, true)) : qHashMulti(seed, false);
}

} // namespace qm::library
