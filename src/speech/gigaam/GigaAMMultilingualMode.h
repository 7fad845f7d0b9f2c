// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace qm {

// Which multilingual CTC model the engine runs; no value (an empty optional)
// selects the Russian model. The raw value is the case name, as the setting
// "transcribe.gigaamMultilingualMode" stores it.
enum class GigaAMMultilingualMode { compact220M, maximum600M };

namespace GigaAMMultilingualModes {
// Every mode, in declaration order.
std::span<const GigaAMMultilingualMode> allCases();
} // namespace GigaAMMultilingualModes

QString rawValue(GigaAMMultilingualMode mode);
// Exact, case-sensitive: "Maximum600M" gives no value.
std::optional<GigaAMMultilingualMode> gigaAMMultilingualModeFromRaw(const QString& raw);
// The summed size of the mode's own pinned model files.
qint64 downloadBytes(GigaAMMultilingualMode mode);

// The physical memory the maximum model needs (24 GiB): on a computer with
// less it is neither used nor offered as installed, whatever files are present.
inline constexpr quint64 maximumModelMemoryBytes = quint64(24) << 30;

} // namespace qm
