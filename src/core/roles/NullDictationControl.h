// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/DictationControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No dictation: always idle, its actions do nothing.
class NullDictationControl final : public NullRole<DictationControl> {
public:
    NullDictationControl() : NullRole(QStringLiteral("Dictation")) {}
    void attach() override { noteUse(); }
    void start() override { noteUse(); }
    // The state is a constant, not a field, so a caller that reads it after start, toggle or
    // toggleFromUI still sees idle and must not wait for a recording to begin.
    State state() override { return noted(State::idle); }
    void toggle() override { noteUse(); }
    void requestAccessibility() override { noteUse(); }
    void toggleFromUI() override { noteUse(); }
    void cancelRecording() override { noteUse(); }
};

} // namespace qm
