// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stop_token>

namespace qm {

// The three transcription entries the main window's jobs call. Each blocks
// until its work is done, so the window calls them on a worker thread only.
// The running application passes them to the transcription service; tests
// may put in their own.
class JobTranscriber {
public:
    virtual ~JobTranscriber() = default;

    // Transcribes one local file into the library, publishing the saved
    // transcript as the latest one; true when a transcript was saved.
    virtual bool transcribeMedia(const QString& mediaPath, std::stop_token token) = 0;
    // Fetches a web link's media and transcribes it the same way.
    virtual bool transcribeLink(const QString& link, std::stop_token token) = 0;
    // Writes the latest result as subtitles beside the media file.
    virtual void exportSRT(const QString& mediaPath) = 0;
};

} // namespace qm
