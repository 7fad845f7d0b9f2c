// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveModelRuntime.h"

#include "base/EnumRawValues.h"

#include <array>

namespace qm {

namespace {
// Converts runtimes to and from their raw names through one table, matched by position, so a new
// enum case needs its name at the same place here.
constexpr std::array<const char*, 6> names{"coreMLWhisper", "mlx", "ollama", "onnx", "mlxAudioSidecar", "system"};
} // namespace

QString rawValue(AdaptiveModelRuntime runtime)
{
    return enumRawValue(runtime, names);
}

std::optional<AdaptiveModelRuntime> adaptiveModelRuntimeFromRaw(const QString& raw)
{
    return enumFromRawValue<AdaptiveModelRuntime>(raw, names);
}

} // namespace qm
