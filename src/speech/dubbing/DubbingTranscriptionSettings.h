// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

class UserDefaults;

// The three transcription settings a dubbing puts in place while it
// transcribes (the Whisper-family engine, speaker detection on, the chosen
// speaker count), and the user's own values, kept in the snapshot
// "dubbing.settingsSnapshot" until they are put back, so a run that never
// ends (the app killed) is undone by the settings store at its next start.
// Any thread: the settings store hears every write.
class DubbingTranscriptionSettings {
public:
    struct Values {
        QString engine; // a raw value that names an engine kind
        bool diarization = false;
        qint64 speakerCount = 0;
        friend bool operator==(const Values&, const Values&) = default;
    };

    // Keeps the user's values and puts the dubbing ones in place. A snapshot
    // already stored is the user's truth (the settings in force may be an
    // earlier dub's): it is kept, never overwritten, and its values are the
    // ones returned.
    static Values override(UserDefaults& defaults, qint64 speakerCount);
    // Puts `kept` back and removes the snapshot.
    static void restore(UserDefaults& defaults, const Values& kept);
};

} // namespace qm
