// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JsonFields.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

namespace qm::resources {

inline constexpr std::uint64_t maximumBytes = std::numeric_limits<std::uint64_t>::max();

// Byte amounts never wrap: a sum beyond 64 bits stays at the largest value, which
// is over every budget but the largest.
constexpr std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > maximumBytes - b ? maximumBytes : a + b;
}

// a − b, or 0 when b is larger.
constexpr std::uint64_t subtractingToZero(std::uint64_t a, std::uint64_t b)
{
    return a > b ? a - b : 0;
}

// p percent of x in exact integer arithmetic that cannot overflow for p ≤ 100.
constexpr std::uint64_t percentOf(std::uint64_t x, std::uint64_t p)
{
    return (x / 100) * p + ((x % 100) * p) / 100;
}

// JSON numbers are exact only up to the signed 64-bit range; a larger amount
// (only ever a saturated sum) is written as a floating-point number and read
// back as the largest value.
QJsonValue bytesToJson(std::uint64_t bytes);
std::optional<std::uint64_t> bytesFromJson(const QJsonObject& object, const QString& key);

// A required byte amount of a record's fromJson: a missing or mistyped key is
// the JSON field reader's error naming the key.
inline std::uint64_t requireBytes(const QJsonObject& object, const char* key)
{
    const QString name = QString::fromLatin1(key);
    const auto value = bytesFromJson(object, name);
    if (!value) {
        json::requireValue(object, name);
        json::throwFieldError(name, "is not a byte count");
    }
    return *value;
}

} // namespace qm::resources
