// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalCapabilitySnapshot.h"
#include "ui/QuillmarshStatusTone.h"

#include <QString>

#include <vector>

namespace qm {

// The local work card's reading of the capabilities that are doing or waiting
// for something: its tone, header symbol and footnote, and the texts of each
// row. The texts are English interface-string keys; the card looks them up.
struct LocalWorkSummary {
    // The capabilities in the given order, keeping those that prepare, wait,
    // work, are paused to protect the computer or need memory (not the idle).
    static std::vector<LocalCapabilitySnapshot> activeCapabilities(const std::vector<LocalCapabilitySnapshot>& all);
    static LocalWorkSummary of(std::vector<LocalCapabilitySnapshot> active);

    static QString capabilityLabelKey(LocalCapability capability);
    static QString phaseLabelKey(LocalCapabilityPhase phase);

    std::vector<LocalCapabilitySnapshot> active;
    bool needsMemory = false;
    bool paused = false;
    // Danger when some capability needs memory, else warning when some is
    // paused, else information.
    QuillmarshStatusTone tone = QuillmarshStatusTone::Information;
    QString symbol() const;
    // Empty when there is no footnote.
    QString footnoteKey() const;
};

} // namespace qm
