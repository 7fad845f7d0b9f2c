// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/HotkeyNames.h"

#include "core/Localization.h"
#include "core/types/HotkeyKeyChoice.h"
#include "core/types/HotkeyModifierMask.h"

#include <QStringList>

namespace qm::HotkeyNames {

// Builds the text by testing the mask against a fixed table and adding the key's label last. The
// order of the table rows sets the order in the text, and a mask of 0 gives the label alone,
// without a "+".
QString chordText(std::int64_t keyCode, std::int64_t modifierMask)
{
    struct Name {
        std::int64_t bit;
        const char* name;
    };
    static constexpr Name names[] = {{HotkeyModifierMask::control, "Ctrl"},
                                     {HotkeyModifierMask::option, "Alt"},
                                     {HotkeyModifierMask::shift, "Shift"},
                                     {HotkeyModifierMask::command, "Super"}};
    QStringList parts;
    // Mask bits outside the table are skipped and leave no trace in the text.
    for (const Name& name : names)
        if (modifierMask & name.bit)
            parts.append(QString::fromLatin1(name.name));
    parts.append(keyCodeDisplayName(keyCode));
    return parts.join(QLatin1Char('+'));
}

} // namespace qm::HotkeyNames
