// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LocalWorkSummary.h"

#include <algorithm>

namespace qm {

namespace {

// Boils the capability snapshots down to what the local work card shows. `of` does not filter, so
// its input should already have passed through `activeCapabilities`; it scans that list for two
// phases, derives the tone and keeps the list for the rows. The symbol and the footnote are later
// worked out from the two stored flags, with a need for memory ranking above a pause. All label
// functions return keys rather than finished text, so nothing here depends on the interface
// language.
bool isActive(LocalCapabilityPhase phase)
{
    switch (phase) {
    case LocalCapabilityPhase::notReady:
    case LocalCapabilityPhase::ready: return false;
    case LocalCapabilityPhase::preparing:
    case LocalCapabilityPhase::waiting:
    case LocalCapabilityPhase::working:
    case LocalCapabilityPhase::pausedForSystem:
    case LocalCapabilityPhase::needsMemory: return true;
    }
    // Reached only by a value that has no case above, which then counts as idle and gets no row.
    return false;
}

bool anyIn(const std::vector<LocalCapabilitySnapshot>& capabilities, LocalCapabilityPhase phase)
{
    return std::any_of(capabilities.begin(), capabilities.end(),
                       [phase](const LocalCapabilitySnapshot& c) { return c.phase == phase; });
}

} // namespace

std::vector<LocalCapabilitySnapshot> LocalWorkSummary::activeCapabilities(const std::vector<LocalCapabilitySnapshot>& all)
{
    std::vector<LocalCapabilitySnapshot> active;
    std::copy_if(all.begin(), all.end(), std::back_inserter(active),
                 [](const LocalCapabilitySnapshot& c) { return isActive(c.phase); });
    return active;
}

LocalWorkSummary LocalWorkSummary::of(std::vector<LocalCapabilitySnapshot> active)
{
    LocalWorkSummary summary;
    // Both scans have to come before the list is moved into the summary below. With one capability
    // paused and another needing memory, both flags end up true and the tone is Danger.
    summary.needsMemory = anyIn(active, LocalCapabilityPhase::needsMemory);
    summary.paused = anyIn(active, LocalCapabilityPhase::pausedForSystem);
    summary.tone = summary.needsMemory ? QuillmarshStatusTone::Danger
                   : summary.paused    ? QuillmarshStatusTone::Warning
                                       : QuillmarshStatusTone::Information;
    summary.active = std::move(active);
    return summary;
}

QString LocalWorkSummary::symbol() const
{
    return needsMemory ? QStringLiteral("memorychip.fill") : QStringLiteral("cpu");
}

QString LocalWorkSummary::footnoteKey() const
{
    // When both flags are set only the memory text is given, in line with the Danger tone; with
    // neither set the key is empty.
    if (needsMemory)
        return QStringLiteral("Close a heavy app or choose a lighter quality level.");
    if (paused)
        return QStringLiteral("Quillmarsh paused background work to protect this computer.");
    return {};
}

QString LocalWorkSummary::capabilityLabelKey(LocalCapability capability)
{
    switch (capability) {
    case LocalCapability::speech: return QStringLiteral("Transcription");
    case LocalCapability::localAI: return QStringLiteral("Local AI");
    case LocalCapability::voice: return QStringLiteral("Voice");
    case LocalCapability::speakers: return QStringLiteral("Speaker detection");
    case LocalCapability::documents: return QStringLiteral("Documents");
    case LocalCapability::search: return QStringLiteral("Search");
    }
    return {};
}

QString LocalWorkSummary::phaseLabelKey(LocalCapabilityPhase phase)
{
    switch (phase) {
    case LocalCapabilityPhase::preparing: return QStringLiteral("Preparing");
    case LocalCapabilityPhase::waiting: return QStringLiteral("Waiting");
    case LocalCapabilityPhase::working: return QStringLiteral("Working");
    case LocalCapabilityPhase::pausedForSystem: return QStringLiteral("Paused to protect this computer");
    case LocalCapabilityPhase::needsMemory: return QStringLiteral("Needs free memory");
    // `activeCapabilities` drops these two phases, so rows built from its result never ask for
    // their text; asked anyway, they give an empty key.
    case LocalCapabilityPhase::notReady:
    case LocalCapabilityPhase::ready: break;
    }
    return {};
}

} // namespace qm
