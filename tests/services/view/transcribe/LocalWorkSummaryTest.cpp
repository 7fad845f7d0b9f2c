// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LocalWorkSummary.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Phase = LocalCapabilityPhase;

// Checks how a list of local capabilities and their phases becomes one status summary. The first
// test filters out idle capabilities with activeCapabilities; the second hands lists of busy ones
// to LocalWorkSummary::of and reads the tone, symbol and footnote. The helper below builds the
// snapshots for both, with the last two fields zero throughout, so only capability and phase tell
// them apart.
LocalCapabilitySnapshot capability(LocalCapability which, Phase phase)
{
    return {which, phase, 0, 0};
}

// Idle capabilities are dropped; the rest keep the coordinator's order.
TEST(LocalWorkSummaryTest, KeepsOnlyBusyCapabilitiesInTheGivenOrder)
{
    // Of the six phases here only ready and notReady count as idle; waiting and needsMemory are
    // busy although no work is running.
    const std::vector<LocalCapabilitySnapshot> all = {
        capability(LocalCapability::speech, Phase::working),    capability(LocalCapability::localAI, Phase::ready),
        capability(LocalCapability::voice, Phase::notReady),    capability(LocalCapability::speakers, Phase::preparing),
        capability(LocalCapability::documents, Phase::waiting), capability(LocalCapability::search, Phase::needsMemory),
    };
    // Entries 1 (ready) and 2 (notReady) drop out, and the rest must stay in input order because
    // the vectors are compared element by element.
    const std::vector<LocalCapabilitySnapshot> expected = {all[0], all[3], all[4], all[5]};
    EXPECT_EQ(LocalWorkSummary::activeCapabilities(all), expected);
    EXPECT_TRUE(LocalWorkSummary::activeCapabilities({capability(LocalCapability::speech, Phase::ready),
                                                      capability(LocalCapability::voice, Phase::notReady)})
                    .empty());
}

// The worst phase decides the tone, the symbol and the one footnote.
TEST(LocalWorkSummaryTest, TheWorstPhaseDecidesToneSymbolAndFootnote)
{
    struct Case {
        const char* name;
        std::vector<LocalCapabilitySnapshot> active;
        QuillmarshStatusTone tone;
        const char* symbol;
        QString footnote;
    };
    const QString memory = QStringLiteral("Close a heavy app or choose a lighter quality level.");
    const QString paused = QStringLiteral("Quillmarsh paused background work to protect this computer.");
    // Together the cases rank the phases: needsMemory beats pausedForSystem, which beats working.
    // In the first case the paused footnote gives way to the memory one; the last case has nothing
    // to warn about, so its footnote is empty.
    const std::vector<Case> cases = {
        {"needs memory with paused",
         {capability(LocalCapability::speech, Phase::needsMemory),
          capability(LocalCapability::localAI, Phase::pausedForSystem)},
         QuillmarshStatusTone::Danger, "memorychip.fill", memory},
        {"paused and working",
         {capability(LocalCapability::speech, Phase::working), capability(LocalCapability::voice, Phase::pausedForSystem)},
         QuillmarshStatusTone::Warning, "cpu", paused},
        {"only working, waiting and preparing",
         {capability(LocalCapability::speech, Phase::working), capability(LocalCapability::voice, Phase::waiting),
          capability(LocalCapability::search, Phase::preparing)},
         QuillmarshStatusTone::Information, "cpu", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocalWorkSummary summary = LocalWorkSummary::of(c.active);
        EXPECT_EQ(summary.tone, c.tone);
        EXPECT_EQ(summary.symbol(), QString::fromLatin1(c.symbol));
        EXPECT_EQ(summary.footnoteKey(), c.footnote);
        // The summary keeps the whole list in its order, not just the capability that decided the
        // tone.
        EXPECT_EQ(summary.active, c.active);
    }
}

} // namespace
} // namespace qm
