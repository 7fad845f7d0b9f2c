// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/ResourceArithmetic.h"

#include "base/Json.h"

namespace qm::resources {

// Carries unsigned 64-bit amounts through JSON: integers up to 2^63 − 1, doubles above, with the
// reader trying the integer form first.
QJsonValue bytesToJson(std::uint64_t bytes)
{
    if (bytes <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return QJsonValue(static_cast<qint64>(bytes));
    return QJsonValue(static_cast<double>(bytes));
}

std::optional<std::uint64_t> bytesFromJson(const QJsonObject& object, const QString& key)
{
    if (const auto exact = json::uint64Value(object, key))
        return exact;
    const auto number = json::doubleValue(object, key);
    constexpr double signedLimit = 9223372036854775808.0; // 2^63
    constexpr double unsignedLimit = 18446744073709551616.0; // 2^64
    if (!number || *number < signedLimit || *number > unsignedLimit)
        return std::nullopt;
    // The largest amount, 2^64 − 1, becomes 2^64 as a double; casting that back would be
    // undefined, so it maps to `maximumBytes`.
    return *number >= unsignedLimit ? maximumBytes : static_cast<std::uint64_t>(*number);
}

} // namespace qm::resources
