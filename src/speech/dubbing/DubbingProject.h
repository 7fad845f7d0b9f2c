// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/dubbing/DubbingCue.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// The folders and files of a dubbing: the engine folder (where the projects
// live), one project folder per source file name, and in it the cue sheet
// "cues.json", the reference index "refs.json", the folders "refs", "vc" and
// "out", and the helper's log "sidecar.log". The project folder is the only
// channel between the app and the dubbing helper besides its command line and
// progress lines. Stateless; any thread.
class DubbingProject {
public:
    static constexpr const char* cueSheetName = "cues.json";
    static constexpr const char* referenceIndexName = "refs.json";
    static constexpr const char* logName = "sidecar.log";
    // The source media the project was made from, for the helper's render
    // (the prepared audio it is given is temporary): {"media": path}.
    static constexpr const char* sourceName = "source.json";

    // "dubbing.engineDir" when set (trimmed, a file path), else "DubbingSidecar"
    // in the application's data folder (its current name first, then the two
    // earlier ones). Worked out on every call. Only projects live there:
    // nothing is ever run from this folder, since the helper that does the
    // voice work is installed beside the application itself.
    static QString engineDirectory();
    static QString projectsFolder(const QString& engineDirectory);
    // The source file's name without its last extension, spaces made "_", made
    // a safe single file name ("My Talk.final.mp4" gives "My_Talk.final"); none
    // for a name that is empty, "." or "..", which would name the projects
    // folder or the engine folder itself.
    static std::optional<QString> projectName(const QString& mediaPath);

    // Creates (or reuses) the project folder of the source, clears what an
    // earlier run of it left (refs.json and the folders refs, vc and out, so no
    // old line audio or voice is rendered again) and writes the cue sheet and
    // source.json.
    // Throws DubbingError or the file error.
    static QString createProject(const QString& engineDirectory, const QString& mediaPath,
                                 const std::vector<DubbingCue>& cues);
    // The media path source.json names; none when it is missing or unreadable.
    static std::optional<QString> sourceMedia(const QString& project);
    // Written compactly through the atomic writer: a reader sees the old or the
    // new sheet, never a partial one.
    static void writeCueSheet(const std::vector<DubbingCue>& cues, const QString& project);
    static QByteArray encodeCueSheet(const std::vector<DubbingCue>& cues);
    // Throws DubbingError for a missing or unreadable file, json::JsonError for bad content.
    static std::vector<DubbingCue> readCueSheet(const QString& project);
    static std::vector<DubbingCue> decodeCueSheet(const QByteArray& bytes);

    // "vc/007.wav" for idx 7 ("%03d.wav").
    static QString lineAudioPath(const QString& project, int idx);
    // Deletes the line audio of each idx; failures are ignored.
    static void forgetLineAudio(const QString& project, const std::vector<int>& indices);
    // Moves the reference excerpt of `oldLabel` to the file of `newLabel` and
    // deletes refs.json, so the helper rebuilds its index; failures are ignored
    // and do not stop the next step.
    static void renameReferenceVoice(const QString& project, const QString& oldLabel, const QString& newLabel);
    // Throws FileError (no write permission) unless the result may be moved to
    // the Trash: the project lies in the projects folder, the result is its
    // "out" folder and a folder, none of the three is a symbolic link, and the
    // prepared audio (when known) does not lie inside the result.
    static void checkResultDeletable(const QString& engineDirectory, const QString& project, const QString& result,
                                     const std::optional<QString>& preparedAudio);
};

} // namespace qm
