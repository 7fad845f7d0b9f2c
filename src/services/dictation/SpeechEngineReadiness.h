// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"
#include "core/types/TranscriptionEngineKind.h"

#include <QString>

#include <functional>

namespace qm {

// What the speech engines can do now, as dictation and the voice trigger
// judge whether a recording can be transcribed at once. The inventory answers
// belong to the main thread; the service's answers may be read anywhere.
struct SpeechEngineReadiness {
    // A scan of the installed models has completed.
    std::function<bool()> hasVerifiedInventory = [] { return true; };
    // Scans (main thread) and calls `done` on the main thread when it ended.
    std::function<void(std::function<void()> done)> scanInventory = [](std::function<void()> done) { done(); };
    std::function<bool()> nemotronUsable = [] { return false; };
    std::function<bool()> ctcInstalled = [] { return false; };
    // Blocking: the speech server has its recognition model ready.
    std::function<bool()> qwenReady = [] { return false; };
    std::function<bool()> whisperReady = [] { return false; };
    std::function<bool()> isLoadingModel = [] { return false; };
    std::function<QString()> engineNote = [] { return QString(); };
    std::function<QString()> progressNote = [] { return QString(); };
    // Marks the service's last job as failed. Any thread.
    std::function<void()> markJobFailed = [] {};

    // Whether the inventory must be scanned before `engine` can be judged.
    static bool needsInventory(TranscriptionEngineKind engine, bool autoRoute, LanguageChoice language)
    {
        return engine == TranscriptionEngineKind::gigaamV3 || engine == TranscriptionEngineKind::nemotron35
            || (engine == TranscriptionEngineKind::whisper && autoRoute
                && (language == LanguageChoice::auto_ || language == LanguageChoice::ru));
    }
};

} // namespace qm
