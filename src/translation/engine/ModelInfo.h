// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::TranslationEngine {

// What the job controller publishes about the chosen model; the engine
// neither produces nor reads it.
struct ModelInfo {
    QString name;
    QString parameterSize;
    QString quantization;
    QString family;
    int contextLength = 0;
    qint64 sizeBytes = 0;

    bool operator==(const ModelInfo&) const = default;
};

} // namespace qm::TranslationEngine
