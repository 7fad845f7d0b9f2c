#include "core/types/ThemeMode.h"

#include <array>

namespace qm {

namespace {
constexpr std::array<ThemeMode, 3> cases{ThemeMode::dark, ThemeMode::light, ThemeMode::system};
constexpr std::array<const char*, 3> raws{"dark", "light", "system"};
} // namespace

std::span<const ThemeMode> ThemeModes::allCases()
{
    return cases;
}

QString rawValue(ThemeMode mode)
{
    return QString::fromLatin1(raws[static_cast<std::size_t>(mode)]);
}

std::optional<ThemeMode> themeModeFromRaw(const QString& raw)
{
    for (std::size_t i = 0; i < raws.size(); ++i) {
        if (raw == QLatin1String(raws[i]))
            return cases[i];
    }
    return std::nullopt;
}

} // namespace qm
