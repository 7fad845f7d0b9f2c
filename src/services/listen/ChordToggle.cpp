// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ChordToggle.h"

#include "platform/desktop/GlobalChordHotkey.h"
#include "services/listen/ChordBinding.h"

namespace qm {

// Owns the hotkey, which may be null, and leaves the binding itself to `bindSettingsChord`.
ChordToggle::ChordToggle(std::unique_ptr<GlobalChordHotkey> hotkey) : m_hotkey(std::move(hotkey)) {}

ChordToggle::~ChordToggle()
{
    if (m_hotkey)
        m_hotkey->onTrigger = {};
}

bool ChordToggle::bind(qint64 keyCode, qint64 modifierMask, std::function<void()> toggle)
{
    // The null test comes first, so without a hotkey nothing is dereferenced and the answer is
    // false.
    return m_hotkey && bindSettingsChord(*m_hotkey, keyCode, modifierMask, std::move(toggle));
}

} // namespace qm
