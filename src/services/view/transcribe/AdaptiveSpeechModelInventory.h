// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SpeechModelInventory.h"

namespace qm {

class AdaptiveSetupController;

// The job setup sheet's inventory over the adaptive model setup: its verified
// scan and its compiled-in catalog, so the sheet names the Whisper model that
// is set ("Whisper Small · 216 MB") instead of the family's fallback.
// `changed` follows the controller's inventory. Main thread only.
class AdaptiveSpeechModelInventory final : public SpeechModelInventory {
    Q_OBJECT

public:
    explicit AdaptiveSpeechModelInventory(AdaptiveSetupController& controller, QObject* parent = nullptr);

    bool hasVerifiedInventory() const override;
    bool isInstalledAtLastScan(const QString& modelID) const override;
    std::optional<SpeechCatalogEntry> speechEntry(const QString& preferenceValue) const override;

private:
    AdaptiveSetupController& m_controller;
};

} // namespace qm
