// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class ExportSaveDialog;
class HistoryStore;
class TranscriptPlayback;
class TranslationJobControl;

// What the subtitle editor reads and calls; every object outlives the
// editor. Main thread only.
struct SubtitleEditorEnvironment {
    // Required: where edits are saved and the item is looked up.
    HistoryStore* history = nullptr;
    // Translate-all; a null object (not part of the build) when null.
    TranslationJobControl* translation = nullptr;
    // Where exports go; the system's file dialog, drawn by the editor's
    // view, when null.
    ExportSaveDialog* saveDialog = nullptr;
    // The clip player; when null the editor plays through a media player of
    // its own, so that it never moves a player another view shows.
    TranscriptPlayback* playback = nullptr;
};

} // namespace qm
