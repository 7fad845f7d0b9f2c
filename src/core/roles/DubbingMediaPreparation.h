// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// The media preparer as dubbing reaches it: a local audio or video file made
// readable as audio for transcription. Blocking: call it from a worker thread.
class DubbingMediaPreparation : public FeatureRole {
public:
    struct Prepared {
        QString url;                        // the audio to transcribe
        QString originalURL;                // the file given
        std::optional<QString> temporaryURL; // a converted file that `cleanup` removes
    };
    using StatusCallback = std::function<void(const QString& englishKey)>;

    // Throws with the failure's description when the media can be neither read
    // nor converted (a CausedFailureError where the cause is known);
    // CancellationError once `stop` is requested.
    virtual Prepared prepare(const QString& mediaPath, const StatusCallback& status, std::stop_token stop) = 0;
    // Deletes the prepared temporary file, if there is one; errors are ignored.
    virtual void cleanup(const Prepared& prepared) = 0;
};

} // namespace qm
