// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace qm {

// Speaker detection as the Transcription pane sees it: whether the speaker
// models are being prepared or ready and what the last preparation said, the
// cancel of a preparation made for an older configuration, and a preparation
// that downloads the models when needed.
class SpeakerDetection {
public:
    struct State {
        bool preparing = false;
        bool ready = false;
        QString note; // empty when there is none
    };

    virtual ~SpeakerDetection() = default;
    // Main thread.
    virtual State state() const = 0;
    // Calls `changed` on the main thread, while `context` lives, whenever the state changes.
    virtual void observe(QObject* context, std::function<void()> changed) = 0;
    // Drops a preparation made for the old settings; any thread.
    virtual void cancelPrepare() = 0;
    // Prepares the models of the stored settings; blocks, so off the main
    // thread. The outcome is in state().
    virtual void prepareFromSettings() = 0;
};

} // namespace qm
