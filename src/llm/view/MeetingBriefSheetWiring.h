// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MeetingAssistant;
class SpeechSynthesizerControl;
class UserDefaults;

// Makes the meeting brief sheet's view model over `assistant` (kept as long as
// the assistant) and hands the assistant the sheet, so that the transcript
// detail presents it. `speech` may be null: the sheet then reads nothing aloud.
// Registers the sheet's QML module. Main thread.
void wireMeetingBriefSheet(MeetingAssistant& assistant, SpeechSynthesizerControl* speech, UserDefaults& defaults);

} // namespace qm
