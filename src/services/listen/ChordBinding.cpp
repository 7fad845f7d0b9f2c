// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ChordBinding.h"

#include "base/MainThread.h"
#include "core/types/HotkeyModifierMask.h"
#include "platform/desktop/GlobalChordHotkey.h"

#include <cstdint>

namespace qm {

bool bindSettingsChord(GlobalChordHotkey& hotkey, qint64 keyCode, qint64 modifierMask, std::function<void()> toggle)
{
    // A press hops through the event loop, so the chord's own handler never
    // waits for what the toggle starts.
    hotkey.onTrigger = [toggle = std::move(toggle)] { postToMainThread(toggle); };
    const std::uint32_t flags = carbonModifierFlags(modifierMask);
    const bool inRange = keyCode > 0 && keyCode <= static_cast<qint64>(UINT32_MAX);
    if (inRange && flags != 0)
        return hotkey.registerChord(static_cast<std::uint32_t>(keyCode), flags);
    hotkey.unregister();
    return true;
}

} // namespace qm
