// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

namespace qm {

class Clock;
class ExportSaveDialog;
class HistoryStore;
class LibraryEditingState;
class MeetingBriefControl;
class SpeechSynthesizerControl;
class TranscriptFileReveal;
class TranscriptPlayback;
class TranscriptTranslation;
class UserDefaults;
class WebLinkOpener;

// What the transcript detail reads and calls. Higher areas are reached only
// through roles: read-aloud through its role in core, playback, revealing a
// file and the save dialog through the interfaces declared beside this file;
// the application's wiring fills them, tests give fakes. Every object
// outlives the detail. Main thread only.
struct HistoryDetailEnvironment {
    HistoryStore* history = nullptr;
    LibraryEditingState* editing = nullptr;
    UserDefaults* defaults = nullptr;
    // The clock of the wait before find hits are counted (required).
    Clock* clock = nullptr;
    // Opens a video's page in the browser; a null object when null.
    WebLinkOpener* webLinks = nullptr;
    // Stopped when the meeting brief sheet closes; a null object when null.
    MeetingBriefControl* meetingBrief = nullptr;
    // The dubbing sheet's QML component, drawn by the area that dubs (a popup
    // with `present(path)` and a `dismissed` signal); empty when the build has
    // none, and the detail shows its placeholder instead.
    QUrl dubbingSheet;
    // --- action bar, exports and player: begin
    // Unset members stand for features the build does not have: a null object
    // answers (never speaking, no readable file, nothing to play), except the
    // save dialog, whose default is the system's file dialog drawn by the bar.
    SpeechSynthesizerControl* readAloud = nullptr;
    TranscriptFileReveal* transcriptFiles = nullptr;
    ExportSaveDialog* saveDialog = nullptr;
    TranscriptPlayback* playback = nullptr;
    // The Translate menu's inline card; none: the menu is not shown.
    TranscriptTranslation* translation = nullptr;
    // --- action bar, exports and player: end
};

} // namespace qm
