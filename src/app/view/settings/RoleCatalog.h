// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogEntry.h"
#include "core/settings/AdaptiveModelRole.h"
#include "models/adaptive/MacHardwareSnapshot.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

class AdaptiveEngineAvailability;
struct AdaptiveModelSpec;

// What the role pickers' lists depend on besides the role.
struct RoleCatalogInputs {
    bool showModelNames = false;        // "ui.showModelNames"
    QString qwenASRMode;                // "speech.qwen.asrMode"
    QString qwenTTSMode;                // "speech.qwen.ttsMode"
    bool qwenASRReady = false;          // the speech server serves recognition
    bool qwenTTSReady = false;          // the speech server serves the voice
    std::optional<MacHardwareSnapshot> hardware; // the adaptive setup's last scan
    // Which engines run on this computer; none: every engine does.
    const AdaptiveEngineAvailability* engines = nullptr;
    // Why the streaming recogniser cannot run here; none when it can.
    std::optional<QString> liveSpeechUnavailable;
};

// The choosable models of a role, in the order the picker lists them. An
// entry whose engine cannot run on this computer carries the reason in its
// detail and cannot be chosen. The system recogniser is offered only when it
// can run. Texts in the interface language. Main thread; no side effects.
std::vector<CatalogEntry> catalogEntries(AdaptiveModelRole role, const RoleCatalogInputs& inputs);

// One language model of the catalogue as a picker entry: sized by its
// installed bytes, judged against the hardware scan with the catalogue's
// fixed disk margin (every model fits without a scan, unless its engine does
// not run here).
CatalogEntry languageModelEntry(const AdaptiveModelSpec& model, const RoleCatalogInputs& inputs);

} // namespace qm
