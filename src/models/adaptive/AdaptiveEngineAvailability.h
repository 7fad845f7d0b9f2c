// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

struct AdaptiveModelSpec;

// Whether a catalog model's engine can run on this computer at all, before
// memory or disk are looked at. Any thread.
class AdaptiveEngineAvailability {
public:
    virtual ~AdaptiveEngineAvailability() = default;
    // None when the engine runs here; otherwise why not, as the key of an
    // interface string (English), which views look up when they show it.
    virtual std::optional<QString> unavailableReason(const AdaptiveModelSpec& model) const = 0;
};

// Every engine runs: the catalog judged on hardware alone.
class AllEnginesAvailable final : public AdaptiveEngineAvailability {
public:
    std::optional<QString> unavailableReason(const AdaptiveModelSpec&) const override { return std::nullopt; }
};

} // namespace qm
