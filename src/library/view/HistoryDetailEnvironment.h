// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class HistoryStore;
class LibraryEditingState;
class UserDefaults;

// What the transcript detail reads and calls. Higher areas (read-aloud,
// playback, revealing a file, the save dialog) are reached only through the
// interfaces declared beside this file; the application's wiring fills them,
// tests give fakes. Every object outlives the detail. Main thread only.
struct HistoryDetailEnvironment {
    HistoryStore* history = nullptr;
    LibraryEditingState* editing = nullptr;
    UserDefaults* defaults = nullptr;
    // --- action bar, exports and player: begin
    // Unset members stand for features the build does not have: a null object
    // answers (never speaking, no readable file, nothing to play), except the
    // save dialog, whose default is the system's file dialog drawn by the bar.
    // (Each `class` here also declares the interface in this namespace.)
    class TranscriptReadAloud* readAloud = nullptr;
    class TranscriptFileReveal* transcriptFiles = nullptr;
    class ExportSaveDialog* saveDialog = nullptr;
    class TranscriptPlayback* playback = nullptr;
    // --- action bar, exports and player: end
};

} // namespace qm
