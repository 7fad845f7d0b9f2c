#include "core/types/HotkeyModifier.h"

#include <array>

namespace qm {

namespace {
constexpr std::array<HotkeyModifier, 5> cases{HotkeyModifier::rightCommand, HotkeyModifier::rightOption,
                                              HotkeyModifier::rightShift, HotkeyModifier::rightControl,
                                              HotkeyModifier::fn};
constexpr std::array<const char*, 5> raws{"rightCommand", "rightOption", "rightShift", "rightControl", "fn"};
} // namespace

std::span<const HotkeyModifier> HotkeyModifiers::allCases()
{
    return cases;
}

QString rawValue(HotkeyModifier modifier)
{
    return QString::fromLatin1(raws[static_cast<std::size_t>(modifier)]);
}

std::optional<HotkeyModifier> hotkeyModifierFromRaw(const QString& raw)
{
    for (std::size_t i = 0; i < raws.size(); ++i) {
        if (raw == QLatin1String(raws[i]))
            return cases[i];
    }
    return std::nullopt;
}

} // namespace qm
