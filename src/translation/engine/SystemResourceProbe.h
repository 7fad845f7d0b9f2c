// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace qm {

// What the context-window rule needs to know about the machine: whether it
// is hot or saving power, and how much memory it has. Thread-safe.
class SystemResourceProbe {
public:
    virtual ~SystemResourceProbe() = default;
    // A serious or critical thermal state.
    virtual bool isThermallyConstrained() const = 0;
    // The power-profiles daemon runs the "power-saver" profile.
    virtual bool isPowerSaving() const = 0;
    virtual quint64 physicalMemoryBytes() const = 0;

    // The machine's own probe: /proc for memory, the power-profiles daemon on
    // the system bus for the power profile; Linux reports no thermal state
    // that the rule could read, so it reads as not constrained.
    static const SystemResourceProbe& system();
};

// A probe whose answers a test sets.
class InMemorySystemResourceProbe final : public SystemResourceProbe {
public:
    bool thermallyConstrained = false;
    bool powerSaving = false;
    quint64 memoryBytes = 16ull << 30;

    bool isThermallyConstrained() const override { return thermallyConstrained; }
    bool isPowerSaving() const override { return powerSaving; }
    quint64 physicalMemoryBytes() const override { return memoryBytes; }
};

} // namespace qm
