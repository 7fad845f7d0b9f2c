// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/AdaptiveSpeechModelInventory.h"

#include "models/adaptive/AdaptiveModelID.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/AdaptiveSetupController.h"

namespace qm {

// Answers questions about speech models from the setup controller and the static catalog, keeping
// no copy, so each call reads the current state. The controller is held by reference and must
// outlive this object; its `inventoryChanged` is passed on as `changed`.
AdaptiveSpeechModelInventory::AdaptiveSpeechModelInventory(AdaptiveSetupController& controller, QObject* parent)
    : SpeechModelInventory(parent), m_controller(controller)
{
    connect(&m_controller, &AdaptiveSetupController::inventoryChanged, this, &SpeechModelInventory::changed);
}

bool AdaptiveSpeechModelInventory::hasVerifiedInventory() const
{
    return m_controller.hasVerifiedInventory();
}

bool AdaptiveSpeechModelInventory::isInstalledAtLastScan(const QString& modelID) const
{
    // A string that maps to no model ID gives no value; the test before `&&` then returns false
    // without dereferencing it.
    const std::optional<AdaptiveModelID> id = adaptiveModelIDFromRaw(modelID);
    return id && m_controller.installedModelIDsAtLastScan().contains(*id);
}

std::optional<SpeechCatalogEntry> AdaptiveSpeechModelInventory::speechEntry(const QString& preferenceValue) const
{
    for (const AdaptiveModelSpec& spec : AdaptiveModelSpec::catalog()) {
        // Both tests are needed: the role keeps out a model of another kind that has the same
        // preference value.
        if (spec.role == AdaptiveModelRole::speechRecognition && spec.preferenceValue == preferenceValue)
            // Already in the interface language; the sheet's lookup of it finds
            // no other rendering and keeps it.
            return SpeechCatalogEntry{spec.displayName, subtitle(spec.id)};
    }
    return std::nullopt;
}

} // namespace qm
