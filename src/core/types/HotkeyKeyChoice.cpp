// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/HotkeyKeyChoice.h"

#include "core/Localization.h"
#include "core/types/HotkeyModifierMask.h"

#include <array>

namespace qm {

namespace {

// Turns a stored key code and modifier mask into the text of a shortcut, using one table that also
// supplies the keys to pick from. The table's order is the order callers see, and it is not sorted
// by code, so lookups scan it from the start.
constexpr std::array<HotkeyKeyChoice, 24> choices{{
    {49, u"Space"}, {36, u"Enter"}, {48, u"Tab"}, {53, u"Esc"}, {37, u"L"},  {46, u"M"},
    {45, u"N"},     {35, u"P"},      {32, u"U"},      {8, u"C"},    {15, u"R"},  {4, u"H"},
    {38, u"J"},     {40, u"K"},      {14, u"E"},      {17, u"T"},   {122, u"F1"}, {120, u"F2"},
    {99, u"F3"},    {118, u"F4"},    {96, u"F5"},     {97, u"F6"},  {98, u"F7"}, {100, u"F8"},
}};

} // namespace

QString HotkeyKeyChoice::labelText() const
{
    return localizedFromDefaults(QString::fromUtf16(label));
}

std::span<const HotkeyKeyChoice> hotkeyKeyChoices()
{
    // The span views the constant table, which lives as long as the program, so callers may keep
    // it.
    return choices;
}

QString keyCodeDisplayName(std::int64_t keyCode)
{
    for (const HotkeyKeyChoice& choice : choices) {
        if (choice.keyCode == keyCode)
            return choice.labelText();
    }
    return QStringLiteral("key#") + QString::number(keyCode);
}

QString chordDisplayName(std::int64_t keyCode, std::int64_t modifierMask)
{
    QStringList parts;
    // Modifiers come before the key. With mask 0 the loop adds nothing, so code 49 gives the label
    // of "Space" alone, with no "+".
    for (const QString& name : modifierNames(modifierMask))
        parts.append(localizedFromDefaults(name));
    parts.append(keyCodeDisplayName(keyCode));
    return parts.join(QLatin1Char('+'));
}

} // namespace qm
