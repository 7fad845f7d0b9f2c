// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// What the record pane asks of the main window, which holds the pane's state.
class RecordPaneWindow {
public:
    virtual ~RecordPaneWindow() = default;
    // Presents the application-audio picker sheet.
    virtual void openAppAudioPicker() = 0;
};

} // namespace qm
