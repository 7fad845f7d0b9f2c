// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// What runs a catalog model; raw values equal the case names. `system` is the
// platform's own speech recogniser, which needs no download.
enum class AdaptiveModelRuntime { coreMLWhisper, mlx, ollama, onnx, mlxAudioSidecar, system };

QString rawValue(AdaptiveModelRuntime runtime);
std::optional<AdaptiveModelRuntime> adaptiveModelRuntimeFromRaw(const QString& raw);

} // namespace qm
