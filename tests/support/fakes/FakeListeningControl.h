// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ListeningControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Plays the listening controller from fields the test sets. The getters return them unrecorded,
// and the commands are recorded without changing them: `toggle` leaves `listening` as it was, and
// `clearTranscript` leaves `transcript` in place.
class FakeListeningControl final : public ListeningControl, public CallRecorder {
public:
    explicit FakeListeningControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("listening", journal) {}
    bool listening = false;
    QString source;
    QString statusLine;
    QString transcript;
    bool waiting = false;

    void attach() override { record("attach"); }
    bool hotkeyBound = true;
    bool registerHotkey() override
    {
        // The attempt is recorded whatever the outcome; a test sets `hotkeyBound` to false to play
        // a hotkey that could not be registered.
        record("registerHotkey");
        return hotkeyBound;
    }
    bool isListening() override { return listening; }
    void toggle() override { record("toggle"); }
    QString sourceLabel() override { return source; }
    QString status() override { return statusLine; }
    QString transcriptText() const override { return transcript; }
    void stop() override { record("stop"); }
    void clearTranscript() override { record("clearTranscript"); }
    bool isWaitingForOtherWork() const override { return waiting; }
};

} // namespace qm::test
