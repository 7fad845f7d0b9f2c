// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Where a compiled model runs.
struct BatchAsrModelConfiguration {
    // The platform's raw values: 0 is the CPU alone, 3 the CPU with the Neural Engine.
    enum class ComputeUnits { cpuOnly = 0, cpuAndNeuralEngine = 3 };

    ComputeUnits computeUnits = ComputeUnits::cpuOnly;
    bool allowLowPrecisionAccumulationOnGPU = false;

    static BatchAsrModelConfiguration cpu() { return {ComputeUnits::cpuOnly, false}; }
    static BatchAsrModelConfiguration neuralEngine() { return {ComputeUnits::cpuAndNeuralEngine, true}; }

    friend bool operator==(const BatchAsrModelConfiguration&, const BatchAsrModelConfiguration&) = default;
};

} // namespace qm
