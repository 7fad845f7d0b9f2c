// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The engines' published state that the role statuses read; main thread,
// no waiting. Filled by the pane's role preparation service.
struct RoleEngineReadings {
    bool whisperReady = false;            // the Whisper-family engine has a model ready
    QString whisperModel;                 // the name of that model
    std::optional<QString> loadedLanguageModel; // the stored id of the loaded built-in model
    bool voiceLoaded = false;             // the neural voice is ready or speaking
    bool nemotronReady = false;           // the streaming recogniser's models are installed
    bool qwenASRDownloaded = false;
    bool qwenASRReady = false;
    bool qwenTTSDownloaded = false;
    bool qwenTTSReady = false;
};

} // namespace qm
