#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace qm {

// Raw-value conversion for the enumerations whose raw values are their case
// names: `names` lists the cases in declaration order.
template <typename Enum, std::size_t N>
QString enumRawValue(Enum value, const std::array<const char*, N>& names)
{
    return QString::fromLatin1(names.at(static_cast<std::size_t>(value)));
}

// Exact match only; unknown text gives no value.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromRawValue(QStringView text, const std::array<const char*, N>& names)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1StringView(names[i]))
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

} // namespace qm
