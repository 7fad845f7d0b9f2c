// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace qm {

// Raw-value conversion for the enumerations stored as text. `names` is the
// enumeration's table: the raw value of every case, in declaration order, for
// an enumeration whose cases are 0, 1, 2, ... (the default numbering).
//
//   constexpr std::array<const char*, 2> engineNames{"apple", "builtin"};
//   enumRawValue(TranslateEngine::builtIn, engineNames)       -> "builtin"
//   enumFromRawValue<TranslateEngine>(u"apple", engineNames)  -> apple
//   enumCases<TranslateEngine>(engineNames)                   -> {apple, builtIn}
template <typename Enum, std::size_t N>
QString enumRawValue(Enum value, const std::array<const char*, N>& names)
{
    return QString::fromLatin1(names.at(static_cast<std::size_t>(value)));
}

// Exact, case-sensitive match only; unknown text gives no value.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromRawValue(QStringView text, const std::array<const char*, N>& names)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1StringView(names[i]))
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

// Every case of the table, in declaration order.
template <typename Enum, std::size_t N>
constexpr std::array<Enum, N> enumCases(const std::array<const char*, N>&)
{
    std::array<Enum, N> cases{};
    for (std::size_t i = 0; i < N; ++i)
        cases[i] = static_cast<Enum>(i);
    return cases;
}

} // namespace qm
