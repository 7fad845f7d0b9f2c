// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <stop_token>

namespace qm {

// Makes a Whisper-family model ready, one preparation at a time: joins a
// running one for the same model, waits out one for another model, or returns
// at once when the model is ready. Never fails; the outcome is in the
// transcription status. Blocking: call it from a worker thread.
class WhisperModelLoader {
public:
    using NoteRelay = std::function<void(const QString&)>;

    virtual ~WhisperModelLoader() = default;

    virtual void loadModel(const QString& modelName, bool asUserChoice, bool allowDownload, NoteRelay noteRelay = {},
                           std::stop_token token = {}) = 0;
};

} // namespace qm
