// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "services/view/transcribe/SpeechModelInventory.h"

namespace qm {

// Stands in while the adaptive model setup is not part of the build: nothing
// verified, nothing installed, an empty catalog, so the sheet names the
// engine family's fallback. Logs once when first asked.
class NullSpeechModelInventory final : public NullRole<SpeechModelInventory> {
public:
    NullSpeechModelInventory() : NullRole(QStringLiteral("The adaptive model catalog")) {}

    bool hasVerifiedInventory() const override { return noted(false); }
    bool isInstalledAtLastScan(const QString&) const override { return noted(false); }
    std::optional<SpeechCatalogEntry> speechEntry(const QString&) const override
    {
        return noted(std::optional<SpeechCatalogEntry>());
    }
};

} // namespace qm
