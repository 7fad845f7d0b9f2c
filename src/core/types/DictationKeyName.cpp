// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/DictationKeyName.h"

#include "core/Localization.h"
#include "core/types/HotkeyModifier.h"

namespace qm {

QString dictationKeyName(const QString& rawModifier)
{
    // The stored names are the original platform's keys; the keys in the same
    // places on a PC keyboard are the ones a Linux user presses.
    switch (hotkeyModifierFromRaw(rawModifier).value_or(HotkeyModifier::rightCommand)) {
    case HotkeyModifier::rightOption:
        return localized(QStringLiteral("Right Alt"));
    case HotkeyModifier::rightShift:
        return localized(QStringLiteral("Right Shift"));
    case HotkeyModifier::rightControl:
        return localized(QStringLiteral("Right Ctrl"));
    case HotkeyModifier::fn:
        return localized(QStringLiteral("Fn"));
    case HotkeyModifier::rightCommand:
        break;
    }
    return localized(QStringLiteral("Right Super"));
}

} // namespace qm
