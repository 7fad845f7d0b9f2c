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
};

} // namespace qm
