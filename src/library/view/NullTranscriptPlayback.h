// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "library/view/TranscriptPlayback.h"

namespace qm {

// No audio player in this build: nothing is ever available, so the detail
// shows no player bar.
class NullTranscriptPlayback final : public NullRole<TranscriptPlayback> {
public:
    NullTranscriptPlayback() : NullRole(QStringLiteral("Transcript playback")) {}
    bool available() const override { return false; }
    bool isPlaying() const override { return false; }
    double currentTime() const override { return 0; }
    double duration() const override { return 0; }
    void load(const QString&) override {}
    void play() override { noteUse(); }
    void pause() override {}
    void seek(double) override { noteUse(); }
};

} // namespace qm
