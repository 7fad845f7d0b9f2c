// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"

namespace qm {

// The slots of the models pane that run one job at a time: one per model role,
// the regional recognition packs (one slot for both sizes) and the speech
// server's setup panel.
enum class ModelsPaneJob { speechRecognition, languageModel, textToSpeech, regionalPack, speechServer };

inline constexpr int modelsPaneJobCount = 5;

constexpr ModelsPaneJob paneJobFor(AdaptiveModelRole role)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return ModelsPaneJob::speechRecognition;
    case AdaptiveModelRole::languageModel: return ModelsPaneJob::languageModel;
    case AdaptiveModelRole::textToSpeech: return ModelsPaneJob::textToSpeech;
    }
    return ModelsPaneJob::speechRecognition;
}

} // namespace qm
