// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/SystemAskBarChord.h"

#include "base/MainThread.h"
#include "core/Localization.h"
#include "platform/desktop/GlobalChordHotkey.h"

namespace qm {

SystemAskBarChord::SystemAskBarChord() : m_hotkey(std::make_unique<GlobalChordHotkey>())
{
    m_hotkey->description = localized(QStringLiteral("Open the Ask panel"));
    // A press hops through the event loop, so the chord's own handler never
    // waits for the panel to be built.
    m_hotkey->onTrigger = [this] {
        postToMainThread([trigger = onTrigger] {
            if (trigger)
                trigger();
        });
    };
}

SystemAskBarChord::~SystemAskBarChord() = default;

bool SystemAskBarChord::registerChord(std::uint32_t keyCode, std::uint32_t modifiers)
{
    return m_hotkey->registerChord(keyCode, modifiers);
}

void SystemAskBarChord::unregister()
{
    m_hotkey->unregister();
}

} // namespace qm
