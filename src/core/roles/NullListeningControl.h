// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ListeningControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No Listen mode: never listening.
class NullListeningControl final : public NullRole<ListeningControl> {
public:
    NullListeningControl() : NullRole(QStringLiteral("Listen mode")) {}
    void attach() override { noteUse(); }
    // True is also the role's answer when the settings name no chord, so start-up does not take
    // the absent feature for a chord that failed to bind.
    bool registerHotkey() override { return noted(true); }
    bool isListening() override { return noted(false); }
    void toggle() override { noteUse(); }
    QString sourceLabel() override { return noted(QString()); }
    QString status() override { return noted(QString()); }
    // Stays empty, as the role requires before the first chunk; start, isStarting, clearTranscript
    // and isWaitingForOtherWork keep the role's own default bodies.
    QString transcriptText() const override { return {}; }
    void stop() override { noteUse(); }
};

} // namespace qm
