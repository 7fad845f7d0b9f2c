// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SpeechModelInventory.h"

#include <QMap>
#include <QStringList>

namespace qm::test {

// An inventory and catalog the test fills; `publish` tells the observers.
class FakeSpeechModelInventory final : public SpeechModelInventory {
public:
    bool hasVerifiedInventory() const override { return verified; }
    bool isInstalledAtLastScan(const QString& modelID) const override { return installed.contains(modelID); }
    std::optional<SpeechCatalogEntry> speechEntry(const QString& preferenceValue) const override
    {
        const auto entry = catalog.constFind(preferenceValue);
        return entry == catalog.constEnd() ? std::nullopt : std::optional(*entry);
    }
    void publish() { emit changed(); }

    bool verified = false;
    QStringList installed;
    QMap<QString, SpeechCatalogEntry> catalog;
};

} // namespace qm::test
