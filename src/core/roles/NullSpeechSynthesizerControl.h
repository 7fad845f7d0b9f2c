// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/SpeechSynthesizerControl.h"

namespace qm {

// No read-aloud: never speaking, nothing is read, nothing needs stopping.
class NullSpeechSynthesizerControl final : public NullRole<SpeechSynthesizerControl> {
public:
    NullSpeechSynthesizerControl() : NullRole(QStringLiteral("Read aloud")) {}
    State state() const override { return {}; }
    void speak(const QString&, const std::optional<QString>&) override { noteUse(); }
    void stop() override { noteUse(); }
};

} // namespace qm
