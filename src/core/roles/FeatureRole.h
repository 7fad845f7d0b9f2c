// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The base of every role a lower subsystem calls in a higher one. The higher
// subsystem implements the role; until it is part of the build, a null object
// stands in and names the feature it stands for, so start-up can say honestly
// which of its work was skipped.
class FeatureRole {
public:
    virtual ~FeatureRole() = default;

    // The feature's name when this object stands in for one the build does not
    // have; empty for a real implementation.
    virtual QString missingFeature() const { return {}; }
    bool isPartOfBuild() const { return missingFeature().isEmpty(); }
};

} // namespace qm
