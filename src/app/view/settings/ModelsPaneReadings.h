// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace qm {

// What the models pane reads about the engines it cannot observe: files on
// disk, loaded models and the local speech server's state. Every call only
// reads; none installs, loads, starts or configures anything (a refresh must
// never change a server it happens to reach). Unless a call says otherwise it
// may block and runs on a worker thread.
class ModelsPaneReadings {
public:
    // The local speech server's files: its private runtime and the two packs
    // the settings select.
    struct SpeechServerFiles {
        bool runtimeReady = false;
        bool recognitionPackDownloaded = false;
        bool voicePackDownloaded = false;
    };
    // What the running speech server reports of itself, read from its status
    // alone.
    struct SpeechServerReadiness {
        bool recognitionReady = false;
        bool voiceReady = false;
    };

    virtual ~ModelsPaneReadings() = default;

    // `largeRecognition` / `largeVoice`: the large packs instead of the compact ones.
    virtual SpeechServerFiles speechServerFiles(bool largeRecognition, bool largeVoice) = 0;
    virtual SpeechServerReadiness speechServerReadiness() = 0;
    // Main thread: the streaming engine holds its models in memory now.
    virtual bool isStreamingEngineLoaded() = 0;
    // The streaming engine's model files are all present and verify.
    virtual bool streamingEngineFilesVerified() = 0;
    // A regional file-recognition pack (the large one, or the compact one) is
    // installed and verified.
    virtual bool isRegionalPackInstalled(bool large) = 0;
    // The operating system's figure of physical memory.
    virtual quint64 physicalMemoryBytes() = 0;
};

} // namespace qm
