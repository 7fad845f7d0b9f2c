// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/MediaPreparationError.h"
#include "services/media/PreparedMediaInput.h"

#include <QString>

#include <functional>
#include <stop_token>

namespace qm {

class LocalComputeCoordinator;

// Makes a local media file readable for the speech engines: used in place when
// it reads as audio; otherwise its first audio track copied, without
// re-encoding, into a temporary M4A file; otherwise decoded to a temporary
// 16 kHz mono 16-bit WAV file. The copy and the decoding run in process with
// the media libraries, under the compute permit (workload `documents`), and
// stop between packets when the token is stopped. Temporary files are named
// "quillmarsh-media-" + UUID in the application's private temporary folder.
// A file another program cuts, grows or writes to while it is copied or
// decoded fails the preparation with that cause and leaves no copy.
//
// (The original's search for a converter program in the application package,
// and its code-signing checks, have no counterpart: nothing outside the
// process is run.)
class MediaInputPreparer {
public:
    using PreparationError = MediaPreparationError;
    using StatusCallback = std::function<void(const QString&)>;

    // `coordinator` hands out the compute permit and outlives the preparer.
    explicit MediaInputPreparer(LocalComputeCoordinator& coordinator);

    // Throws PreparationError or CancellationError.
    PreparedMediaInput prepare(const QString& input, std::stop_token token, const StatusCallback& status = {}) const;

    static bool isReadableAudio(const QString& path);
    // The first audio track copied into a new temporary M4A file, under the permit.
    QString exportAudioTrack(const QString& input, std::stop_token token) const;
    // The input decoded into a new temporary 16 kHz mono WAV file, under the permit.
    QString convertToSpeechWav(const QString& input, std::stop_token token) const;

    // Called between the packets of a copy or conversion (tests stop or change
    // one midway with it).
    void setBetweenPacketsHook(std::function<void()> hook) { m_betweenPackets = std::move(hook); }

private:
    LocalComputeCoordinator& m_coordinator;
    std::function<void()> m_betweenPackets;
};

} // namespace qm
