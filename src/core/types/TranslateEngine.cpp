// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/TranslateEngine.h"

#include "base/EnumRawValues.h"

#include <array>

namespace qm {

namespace {
constexpr std::array<const char*, 2> names{"apple", "builtin"};
constexpr auto cases = enumCases<TranslateEngine>(names);
} // namespace

std::span<const TranslateEngine> TranslateEngines::allCases()
{
    return cases;
}

QString rawValue(TranslateEngine engine)
{
    return enumRawValue(engine, names);
}

std::optional<TranslateEngine> translateEngineFromRaw(const QString& raw)
{
    return enumFromRawValue<TranslateEngine>(raw, names);
}

} // namespace qm
